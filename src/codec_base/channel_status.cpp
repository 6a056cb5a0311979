/*
 * Draws two status blocks of the selected module. For each video channel it reads the status word,
 * writes 1 to the channel's take register and adds the error fields to counters that this file
 * keeps across calls. For the two stream-core links it reads all ten counter words before printing
 * any of them. Both blocks end with the foreground set back to grey.
 */
#include "codec_base/channel_status.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "access/codec_mbx_cmds.h"
#include "base/numtext.h"
#include "codec_base/video_channel_regs.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

// Shared by every caller and every module, as the screens that show them expect.
std::array<int, kVidChannels> gChErrCrc{}, gChErrVideo{};

void ResetChErrCounts() {
  gChErrCrc = {};
  gChErrVideo = {};
}
Q3M_STATE_RESET(ResetChErrCounts);

constexpr int kStatGood = 10, kStatBad = 12, kStatDim = 7;

constexpr int kLinks = 2;
constexpr uint32_t kLinkBase = 0x130C, kLinkStep = 0x40;
constexpr uint32_t kLinkGoodWord = 0x0C;  // good packets: should count
constexpr uint32_t kLinkControl = 0x14;
constexpr uint32_t kLinkClear = 0x480;
constexpr int kLinkWords = 5, kLinkColumnStep = 12;

}  // namespace

void Tq27n_DisChErr(int row, int col, int clear) {
  if (clear == 1) ResetChErrCounts();
  for (int c = 0; c < kVidChannels; ++c) {
    const uint32_t status = VRd32(int32_t(VidChReg(c, kVidChStatus)));
    VWr8(VidChReg(c, kVidChTake), 1);
    int& crc = gChErrCrc[size_t(c)];
    int& video = gChErrVideo[size_t(c)];
    // Bits 14-8 add to the CRC count and bit 15 adds one video error. For example, status 0x8501
    // shows video, adds 5 CRC errors and adds 1 video error.
    crc = std::min(kVidCrcMost, crc + int(status >> 8 & 0x7F));
    video = std::min(kVidErrMost, video + int(status >> 15 & 1));
    const bool present = (status & 1) != 0;
    PrintAt(row + c, col, present ? kStatGood : kStatBad, present ? "1" : "0");
    PrintAt(row + c, col + 5, !present ? kStatDim : video ? kStatBad : kStatGood, StrZ(video, 2));
    PrintAt(row + c, col + 11, !present ? kStatDim : crc ? kStatBad : kStatGood, StrZ(crc, 3));
  }
  plat::Scr().SetFg(kStatDim);
}

void Tq27n_DisLinkStat(int row, int col, int clear) {
  // Clearing writes 0x480 to the control word at offset 0x14 of each link block, which is 0x1320
  // for link 0 and 0x1360 for link 1.
  if (clear == 1)
    for (int l = 0; l < kLinks; ++l) VWr32(int32_t(kLinkBase + kLinkStep * uint32_t(l) + kLinkControl), kLinkClear);
  std::array<std::array<uint32_t, kLinkWords>, kLinks> words{};
  for (int l = 0; l < kLinks; ++l)
    for (int w = 0; w < kLinkWords; ++w)
      words[size_t(l)][size_t(w)] = VRd32(int32_t(kLinkBase + kLinkStep * uint32_t(l) + 4 * uint32_t(w)));
  for (int l = 0; l < kLinks; ++l)
    for (int w = 0; w < kLinkWords; ++w) {
      const uint32_t v = words[size_t(l)][size_t(w)];
      const bool good = uint32_t(4 * w) == kLinkGoodWord ? v != 0 : v == 0;
      PrintAt(row + w, col + l * kLinkColumnStep, good ? kStatGood : kStatBad, Hex(v, 8));
    }
  plat::Scr().SetFg(kStatDim);
}
