/*
 * Helpers for the codec channels of the selected module, shared by the codec test menus: register
 * address arithmetic per channel, the buffer address writers, the status wait, the raw read and
 * write keys, the host transfer list set-up, the buffer verify loop and the UHD split words. Every
 * register access goes to the module selected last. So a caller that switches modules with VSelMod
 * must do so before calling, and the wait reads the status of that module. A channel of -1 makes
 * the buffer and split writers run over channels 0 to 3.
 */
#include "codec_base/codec_test.h"

#include <array>
#include <vector>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/video_setup.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/codbuf.h"
#include "codec_base/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Strides: 0x89000 between channels in the real-time loops, 0x800000 otherwise. The second buffer
// of a Dbl pair lies 0x400000 above the first.
constexpr uint32_t kCodStrideLoop = 0x89000, kCodStrideBuf = 0x800000, kCodSecondBuf = 0x400000;
constexpr int kCodChannels = 4;
constexpr int kVerifyMost = 1024;
// Bit 31 selects a list in the control word, +1 follows with the entry, +0x100 picks list 1. Bit
// 31 written to the size word closes a list.
constexpr uint32_t kXferSelect = 0x80000000u, kXferClose = 0x80000000u, kXferList1 = 0x100;

// The channels a step addresses one by one: 0 to 3 for all, else the one chosen.
int FirstChannel(int channel) { return channel == kCodAllChannels ? 0 : channel; }
// With -1 the writers loop over c = 0 to 3; with any other channel they run once.
int LastChannel(int channel) { return channel == kCodAllChannels ? kCodChannels - 1 : channel; }

void WriteBufPair(int c, uint32_t first, uint32_t second) {
  VWr32(CodBufReg(c, kCodBufFirst), first);
  VWr32(CodBufReg(c, kCodBufSecond), second);
}

// Reads the codec buffer at the address and lists every byte that differs from the
// pattern; the count of mismatches.
int VerifyPart(uint32_t address, const std::vector<int32_t>& pattern) {
  std::vector<int32_t> got(pattern.size());
  const int n = int(pattern.size());
  CodBuf_RdBlk(0, n, address, got);
  int errors = 0;
  plat::Screen& s = plat::Scr();
  for (int i = 0; i < n; ++i) {
    if (got[size_t(i)] == pattern[size_t(i)]) continue;
    ++errors;
    // Each mismatch prints as index:read-expected in hex, for example "01A:1B-9B ".
    s.Print(Hex(uint32_t(i), 3) + ":" + Hex(uint32_t(got[size_t(i)]), 2) + "-" + Hex(uint32_t(pattern[size_t(i)]), 2) +
            " ");
  }
  return errors;
}

}  // namespace

// The address is the group base plus channel x 0x800 plus the register: CodModeReg(1, kCodQpZone)
// is gTq27nCodReg3 + 0x824.
int32_t CodCtlReg(int channel, int32_t reg) { return G.gTq27nCodReg + CodChOffset(channel) + reg; }
int32_t CodBufReg(int channel, int32_t reg) { return G.gTq27nCodReg2 + CodChOffset(channel) + reg; }
int32_t CodModeReg(int channel, int32_t reg) { return G.gTq27nCodReg3 + CodChOffset(channel) + reg; }

// Bits 5 and 4 of the word: 0x30 gives 3, 0x25 gives 2. Masking with 3 keeps the index of
// CodUhdLabel within 0 to 3.
int CodUhdFlag(int standardWord) { return standardWord >> 4 & 3; }

std::string CodUhdLabel(int standardWord) {
  static constexpr std::array<const char*, 4> kLabels = {"OFF   ", "4K SQ ", "??????", "4K 2SI"};
  return kLabels[size_t(CodUhdFlag(standardWord))];
}

void Tq27n_SetCodBufSpl(int channel, int uhd, uint32_t base, int loop) {
  // Loop 1 always takes 0x89000. Otherwise UHD on gives stride 0, so all channels share the
  // address. Example, UHD off, base 0x400000, channel 2: 0x1400000 in both registers.
  const uint32_t stride = loop == 1 ? kCodStrideLoop : uhd != 0 ? 0 : kCodStrideBuf;
  for (int c = FirstChannel(channel); c <= LastChannel(channel); ++c) {
    const uint32_t address = base + uint32_t(c) * stride;
    WriteBufPair(c, address, address);
  }
}

void Tq27n_SetCodBufDbl(int channel, uint32_t base, int loop) {
  // Loop 0 takes 0x800000, any other value 0x89000: channel 1, loop 1, base 0x40000000 gives
  // 0x40089000 and 0x40489000.
  const uint32_t stride = loop == 0 ? kCodStrideBuf : kCodStrideLoop;
  for (int c = FirstChannel(channel); c <= LastChannel(channel); ++c) {
    const uint32_t address = base + uint32_t(c) * stride;
    WriteBufPair(c, address, address + kCodSecondBuf);
  }
}

bool CodWaitDone() {
  const double start = plat::Timer();
  for (;;) {
    // Polls without sleeping.
    const uint32_t status = VRd32(CodModeReg(0, kCodMode));
    if (status == kCodStatusDone) return true;
    if (!plat::Inkey().empty()) return false;
    double waited = plat::Timer() - start;
    if (waited < 0) waited += 86400;  // the seconds timer restarts at midnight
    if (waited >= kCodStatusLimitS) {
      ErrMsg("Codec status time out: 0x" + Hex(status, 8));
      return false;
    }
  }
}

void CodIniG(int module, int direction, int standardWord, int reference, int lines, int pixels) {
  if (G.nMod != module) VSelMod(module);
  IniG(module, direction, standardWord, reference, lines, pixels);
}

void CodSelectModuleKey() {
  const plat::KeyCode key = UCase(MenuKeyPressed());
  // The second character of the key code, counted from F1's, is the module number.
  VSelMod(uint8_t(key[1]) - uint8_t(KeyF1.View()[1]));
}

void CodWriteFpga32() {
  const std::string address = plat::Input("Write add (hexa)");
  if (Trim(address).empty()) return;
  const std::string data = plat::Input("Data for write (hexa)");
  if (Trim(data).empty()) return;
  VWr32(ValHex(address), uint32_t(ValHex(data)));
}

void CodReadFpga32(std::string& lastRead) {
  const std::string address = plat::Input("Read add (hexa)");
  if (Trim(address).empty()) return;
  // Without an address, lastRead keeps its old text.
  lastRead = Hex(VRd32(ValHex(address)), 8);
}

std::string CodPollKey() { return UCase(plat::Inkey()); }

void CodXferLists(int32_t base, uint32_t address0, uint32_t address1, uint32_t size) {
  const int32_t control = base, address = base + 4, sizeWord = base + 8;
  // Each list is selected, given its address and size, stepped with +1, then closed through the
  // size word; a control word of 0 ends the set-up.
  VWr32(control, kXferSelect);
  VWr32(address, address0);
  VWr32(sizeWord, size);
  VWr32(control, kXferSelect + 1);
  VWr32(sizeWord, kXferClose);
  VWr32(control, kXferSelect + kXferList1);
  VWr32(address, address1);
  VWr32(sizeWord, size);
  VWr32(control, kXferSelect + kXferList1 + 1);
  VWr32(sizeWord, kXferClose);
  VWr32(control, 0);
}

void CodBuf_LoopVerify(uint32_t& address) {
  ClrScr();
  const int32_t n = InputNum("n=");
  if (n < 1 || n > kVerifyMost) {
    ErrMsg("CodBuf_LoopVerify - n out of range (1 to 1024): " + StrT(n));
    return;
  }
  // For n = 200, a[130] = 2 and b[130] = 0x82. Pattern B is written right after the n bytes of A.
  std::vector<int32_t> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    a[size_t(i)] = i & 0x7F;
    b[size_t(i)] = (i & 0x7F) | 0x80;
  }
  CodBuf_WrBlk(0, n, address, a);
  CodBuf_WrBlk(0, n, address + uint32_t(n), b);
  plat::Screen& s = plat::Scr();
  s.PrintLine("Loop Verify - Press any key to exit");
  int32_t passes = 0, total = 0;
  for (;;) {
    ++passes;
    s.Print("A");
    int errors = VerifyPart(address, a);
    s.Print("B");
    errors += VerifyPart(address + uint32_t(n), b);
    total += errors;
    s.PrintLine(StrS(passes) + " " + StrS(total));
    // A pass with mismatches waits for a key so the list can be read; the Inkey check after it
    // then ends the loop only on a further key.
    if (errors > 0) PressAnyKey();
    if (!plat::Inkey().empty()) return;
  }
}

void CodUhdSplit(int channel, int uhd, uint32_t v) {
  static constexpr std::array<uint32_t, kCodChannels> kSplit = {0x00, 0x21, 0x43, 0x65};
  // With one channel, or with the UHD mode off, only one register is written; for channel -1 that
  // is the one at offset -0x800. Example: v = 0x100 with all channels and UHD on gives channel 3
  // the value 0x165.
  if (channel != kCodAllChannels || uhd == 0) {
    VWr32(CodCtlReg(channel, kCodCtlSplit), v);
    return;
  }
  for (int c = 0; c < kCodChannels; ++c) VWr32(CodCtlReg(c, kCodCtlSplit), v + kSplit[size_t(c)]);
}
