/*
 * Holds the prompts and register writes that the video screens share: a hexadecimal line answer,
 * the test-point selection, a free 32-bit write and one channel's delay line.
 */
#include "codec_base/video_tools.h"

#include <cstdint>
#include <string>

#include "access/codec_mbx_cmds.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/video_channel_regs.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr uint32_t kTpSelect = 0x1004;
constexpr uint32_t kTpBlocks[] = {0x1830, 0x117C, 0x1003};
constexpr int32_t kTpVidBuf = 0x223C;
constexpr uint32_t kTpVitf = 0x187C;

}  // namespace

bool VidAskHex(const char* prompt, int32_t& value) {
  const std::string answer = Trim(plat::Input(prompt));
  if (answer.empty()) return false;
  value = ValHex(answer);
  return true;
}

void Tq27n_SelTestPoint() {
  ClrScr();
  // SelTP is written before the block prompt, so an empty block answer still leaves it set.
  VWr8(kTpSelect, int(ValLng(plat::Input("SelTP"))));
  int32_t block = 0;
  if (!VidAskHex("SelTP G/VCNT/GLK/VIDBUF (hexa)", block)) return;
  for (uint32_t reg : kTpBlocks) VWr8(reg, block);
  VWr32(kTpVidBuf, uint32_t(block));
  int32_t vitf = 0;
  // The result is ignored: an empty answer leaves vitf at 0, and that 0 is written.
  VidAskHex("SelTP_VITF (hexa)", vitf);
  VWr8(kTpVitf, vitf);
}

void VidAskWr32() {
  plat::Scr().NewLine();
  int32_t address = 0, data = 0;
  // Because of the short-circuit, an empty address skips the data prompt.
  if (!VidAskHex("Write add (hexa)", address) || !VidAskHex("Data for write (hexa)", data)) return;
  VWr32(address, uint32_t(data));
}

std::string VidDelayLine(int module, int channel) {
  VWr8(VidChReg(channel, kVidChLatch), 0);
  const uint32_t word = VRd32(int32_t(VidChReg(channel, kVidChDelay)));
  // The low 16 bits are the delay and bits 16 to 23 are the buffer. For example, word 0x00120100
  // gives delay 256 and Buf "12".
  return "nMod=" + Hex(uint32_t(module)) + " Ch=" + std::to_string(channel) + "  Delay:" +
         StrZ(int32_t(word & 0xFFFF), 6) + "  Buf:" + Hex(word >> 16 & 0xFF, 2);
}
