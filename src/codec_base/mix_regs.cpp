/*
 * Writes the mix and wipe registers of one channel. Each routine computes the block address from
 * G.gTq27nRegC0 and the channel.
 */
#include "codec_base/mix_regs.h"

#include <cstdint>

#include "access/codec_mbx_cmds.h"
#include "codec_base/settings.h"

namespace {

constexpr int32_t kMixChannelStep = 0x800;
constexpr int32_t kMixData = 0x00, kMixIndex = 0x04, kMixColour = 0x08, kMixCtrl = 0x2C, kMixLevel = 0x30,
                  kMixWipe = 0x34;
constexpr int kMixEntries = 64;
constexpr uint32_t kMixLoad = 0x80;
constexpr uint32_t kMixFirst = 0, kMixLast = 0x200, kMixMiddle = 0x100;

// Channel 1 with base B gives B + 0x800.
int32_t MixBlock(int channel) { return G.gTq27nRegC0 + channel * kMixChannelStep; }

}  // namespace

void Tq27n_SetMixLut(int& channel) {
  const int32_t m = MixBlock(channel);
  for (int i = 0; i < kMixEntries; ++i) {
    // Each entry's index goes in with bit 0x80 set, before its data is written.
    VWr32(m + kMixIndex, kMixLoad + uint32_t(i));
    VWr32(m + kMixData, i == 0 ? kMixFirst : i == kMixEntries - 1 ? kMixLast : kMixMiddle);
  }
}

void Tq27n_SetMixLevel(int& channel, int& k) { VWr32(MixBlock(channel) + kMixLevel, uint32_t(k)); }

void Tq27n_SetMixCtrl(int& channel, int& enW, int& enVW, int& enRef, int& y, int& u, int& v) {
  const int32_t m = MixBlock(channel);
  // Y = 0x40, U = 0x200 and V = 0x200 pack to 0x04080200. EnW = 1 with EnRef = 1 gives a control
  // value of 0x14.
  VWr32(m + kMixColour, uint32_t(y) << 20 | uint32_t(u) << 10 | uint32_t(v));
  VWr32(m + kMixCtrl, uint32_t(enW * 4 + enVW * 8 + enRef * 16));
}

void Tq27n_SetWipePos(int& channel, int& p) { VWr32(MixBlock(channel) + kMixWipe, uint32_t(p)); }
