// The checks of the low-resolution picture menu: register read-back, audio grab, the
// stamp monitor and the synchronisation capture.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "access/codec_mbx_cmds.h"
#include "access/genlock_waits.h"
#include "access/window.h"
#include "base/numtext.h"
#include "codec_base/low_res_menu.h"
#include "console/msgline.h"
#include "console/param_io.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "platform/io.h"

namespace {

// Polling is bounded, so each wait ends even if the hardware never changes.
constexpr int kLrWaitReads = 10001;
constexpr int kLrGrabPasses = 17;
constexpr int kLrGrabWords = 7191;
constexpr int kLrMismatchMax = 9;
constexpr int32_t kLrFieldCounter = 0x114C;
// Index-port address and the index that reads the genlock line counter.
constexpr int kLrGlkPort = 0x300, kLrGlkVcnt = 1;
constexpr int kLrStampBuffers = 8;
constexpr const char* kLrSyncFile = "LRsync.txt";

void LrTitle(const std::string& text) {
  ClrScr();
  plat::Scr().PrintLine(text);
}

struct LrStamp {
  uint32_t s = 0, c = 0;
};

// One step of the synchronisation capture.
struct LrSyncStep {
  // field is bit 7 of the genlock port and count is bits 0 to 6, shown times 4.
  int field = 0, count = 0;
  uint32_t fcnt = 0;
  std::array<LrStamp, kLrStampBuffers> stamps{};
};

// Used both for raw stamps and for differences, hence the signed 64-bit arguments.
std::string LrStampText(int k, int64_t sTop, int64_t sLow, int64_t cHigh, int64_t cLow) {
  return Hex(uint32_t(k)) + ":" + StrZ(int32_t(sTop), 3) + "." + StrZ(int32_t(sLow), 8) + "." + StrZ(int32_t(cHigh), 5) +
         "." + StrZ(int32_t(cLow), 5) + "  ";
}

std::string LrStepHead(int i, const LrSyncStep& st) {
  return StrZ(i, 2) + " F" + std::to_string(st.field) + " L" + StrZ(st.count * 4, 3) + " FCNT:" +
         StrZ(int32_t(st.fcnt & 0xFFFF), 8) + "  ";
}

void LrWriteSync(const std::vector<LrSyncStep>& steps) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string line = LrStepHead(int(i), steps[i]);
    for (int k = 0; k < kLrStampBuffers; ++k) {
      const LrStamp& p = steps[i].stamps[size_t(k)];
      // s splits into its top 8 bits and low 24 bits, and c into two 16-bit halves.
      line += LrStampText(k, p.s >> 24, p.s & 0xFFFFFF, p.c >> 16, p.c & 0xFFFF);
    }
    lines.push_back(line);
  }
  // Two blank lines separate the raw table from the table of differences.
  lines.insert(lines.end(), 2, "");
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string line = LrStepHead(int(i), steps[i]);
    // From buffer 1, each entry is the difference from the buffer before, so each line has seven
    // entries.
    for (int k = 1; k < kLrStampBuffers; ++k) {
      const LrStamp& p = steps[i].stamps[size_t(k)];
      const LrStamp& q = steps[i].stamps[size_t(k - 1)];
      line += LrStampText(k, int64_t(p.s >> 24) - int64_t(q.s >> 24), int64_t(p.s & 0xFFFFFF) - int64_t(q.s & 0xFFFFFF),
                          int64_t(p.c >> 16) - int64_t(q.c >> 16), int64_t(p.c & 0xFFFF) - int64_t(q.c & 0xFFFF));
    }
    lines.push_back(line);
  }
  lines.insert(lines.end(), 2, "");
  ReplaceTextFile("LrSyncCapture", kLrSyncFile, lines);
}

}  // namespace

void LrCheckRegs() {
  LrTitle("Check read back register");
  static constexpr uint32_t kPattern[4] = {0xF234567F, 0xF5AABBCF, 0xFEFC123F, 0xF122334F};
  // Writes four patterns to the registers one to four steps past kLrBlockAll, then prints their
  // read-back for comparison by eye.
  for (int c = 0; c < 4; ++c) VWr32(kLrBlockAll + kLrBlockStep * (c + 1), kPattern[c]);
  for (int c = 0; c < 4; ++c) plat::Scr().PrintLine(Hex(VRd32(kLrBlockAll + kLrBlockStep * (c + 1)), 8));
  PressAnyKey();
}

void LrGrabAudio(bool bits32, int& audioMode, uint32_t& pictAddr) {
  plat::Screen& s = plat::Scr();
  // The caller keeps audioMode (2 for 32-bit, 0 for 16-bit) for the stamp monitor and the sync
  // capture.
  audioMode = bits32 ? 2 : 0;
  // size is the sample count that ends the passes, and step is the expected difference between
  // consecutive words.
  const int64_t size = bits32 ? 0x2000 : 0x4000;
  const uint32_t step = bits32 ? 0x100 : 0x20002;
  LrTitle(bits32 ? "Grab Audio: 32-bit per Sample" : "Grab Audio: 16-bit per Sample");
  VWr32(kLrAudioCtl, uint32_t(audioMode) + 0x80000001u);
  // The capture restarts at the next field: its counter goes back below what it was.
  const uint32_t first = VRd32(kLrAudioCapture);
  // Waits for the counter to drop below its first value, for at most 10001 reads.
  for (int i = 0; i < kLrWaitReads && VRd32(kLrAudioCapture) >= first; ++i) {
  }
  int64_t previous = -1;
  for (int pass = 0; pass < kLrGrabPasses; ++pass) {
    // Each pass waits for the sample count to change, then prints the pass, the count and the
    // increase. It stops within 1000 of size or after 17 passes.
    int64_t count = previous;
    for (int i = 0; i < kLrWaitReads && count == previous; ++i) count = VRd32(kLrAudioSamples);
    if (count != previous) {
      s.PrintLine(std::to_string(pass) + " " + std::to_string(count) + " " + std::to_string(count - previous));
      previous = count;
    }
    if (previous > size - 1000) break;
  }
  s.NewLine();
  VWr32(kLrAudioCtl, uint32_t(audioMode));
  uint32_t reference = VRd32Ext(kLrAudioBase);
  int mismatches = 0;
  // Each word is compared with the previous one plus step, and the actual word becomes the next
  // reference, so one bad word costs two mismatches and then lines up again. Printing stops at 9
  // mismatches.
  for (int k = 1; k < kLrGrabWords; ++k) {
    const uint32_t address = kLrAudioBase + uint32_t(4 * k);
    const uint32_t word = VRd32Ext(address);
    if (word != reference + step) {
      s.PrintLine(Hex(address, 8) + ":" + Hex(word, 8) + "-" + Hex(reference, 8));
      if (++mismatches == kLrMismatchMax) break;
    }
    reference = word;
  }
  pictAddr = kLrAudioBase;
  PressAnyKey();
}

void LrStampMonitor(int audioMode) {
  plat::Screen& s = plat::Scr();
  LrTitle("Check video sync data in HPS Memory");
  VWr32(kLrAudioCtl, uint32_t(audioMode) + 0x80000001u);
  const uint32_t sAt = kLrPictBase + kLrStampS, cAt = kLrPictBase + kLrStampC;
  // Two reads that agree: the stamp is not being written.
  const uint32_t firstRead = VRd32Ext(sAt);
  while (VRd32Ext(sAt) != firstRead) {
  }
  int64_t sTop = firstRead >> 24, sLow = firstRead & 0xFFFFFF;
  uint32_t sWord = firstRead, cWord = VRd32Ext(cAt);
  int64_t cHigh = cWord >> 16, cLow = cWord & 0xFFFF;
  while (plat::Inkey().empty()) {
    const uint32_t next = VRd32Ext(sAt);
    if (next == sWord) continue;
    const uint32_t c = VRd32Ext(cAt);
    int64_t nTop = next >> 24, nLow = next & 0xFFFFFF, nHigh = c >> 16;
    const int64_t nCLow = c & 0xFFFF;
    // Undoes a wrap when the old value was in the upper half and the new one in the lower half,
    // e.g. top 0xFF then 0x01 becomes 0x101, a difference of 2. The low 16 bits of c are not
    // unwrapped.
    if (sTop > 0x80 && nTop < 0x80) nTop += 0x100;
    if (sLow > 0x800000 && nLow < 0x800000) nLow += 0x1000000;
    if (cHigh > 0x8000 && nHigh < 0x8000) nHigh += 0x10000;
    s.PrintLine(StrZ(int32_t(nTop), 3) + " " + StrZ(int32_t(nLow), 8) + " " + StrZ(int32_t(nHigh), 5) + " " +
                StrZ(int32_t(nCLow), 5) + "    " + StrZ(int32_t(nTop - sTop), 3) + " " +
                StrZ(int32_t(nLow - sLow), 6) + " " + StrZ(int32_t(nHigh - cHigh), 5) + " " +
                StrZ(int32_t(nCLow - cLow), 5));
    sWord = next;
    // The baseline takes the raw fields, not the unwrapped ones, so each difference spans one
    // change only.
    sTop = next >> 24, sLow = next & 0xFFFFFF, cHigh = c >> 16, cLow = nCLow;
  }
  PressAnyKey();
}

void LrSyncCapture(int& mode, int32_t base, int audioMode) {
  plat::Screen& s = plat::Scr();
  // Bit 2 of mode picks 15 or 7 capture steps, and bit 0 is cleared in the caller's variable. Bit
  // 0 is set to start the capture and cleared again at step n.
  const int n = (mode & 4) ? 15 : 7;
  mode &= 0xFE;
  // Start on a frame whose counter's low four bits are all set.
  for (int i = 0; i < 17; ++i) {
    Glk_WaitVcntFld(1, 10);
    if ((VRd32(kLrFieldCounter) & 0xF) == 0xF) break;
  }
  VWr32(kLrAudioCtl, uint32_t(audioMode) + 1);
  VWr32(base, uint32_t(mode | 1));
  s.PrintLine("Start");
  Glk_WaitVcntAny(60);
  // n + 3 steps, so three steps are taken after the stop write at step n.
  std::vector<LrSyncStep> steps(size_t(n + 3));
  for (int i = 0; i <= n + 2; ++i) {
    LrSyncStep& st = steps[size_t(i)];
    Glk_WaitVcntAny(50);
    st.fcnt = VRd32(kLrFieldCounter);
    if (i == n) VWr32(base, uint32_t(mode));
    // Writes the index, then reads the line counter through the same port.
    PortIdxWr8(kLrGlkPort, kLrGlkVcnt);
    const int r = PortRd8(kLrGlkPort);
    st.count = r & 0x7F;
    st.field = r >> 7 & 1;
    for (int k = 0; k < kLrStampBuffers; ++k) {
      const uint32_t at = kLrPictBase + uint32_t(k) * kLrPictStep;
      st.stamps[size_t(k)] = {VRd32Ext(at + kLrStampS), VRd32Ext(at + kLrStampC)};
    }
    // The first step should be field 0 with an even counter. Otherwise the counter is set to all
    // ones, a warning is printed and the capture goes on after a pause.
    if (i == 0 && !(st.field == 0 && (st.fcnt & 1) == 0)) {
      Glk_WaitVcntFld(1, 10);
      VWr32(kLrFieldCounter, 0xFFFFFFFF);
      s.NewLine();
      s.PrintLine("Invalid phase for fcnt/fld !!");
      plat::SleepFixed(1000);
    }
    s.PrintLine("> F" + Hex(uint32_t(st.field)) + " L" + StrZ(st.count * 4, 3) + " FCNT:" +
                StrZ(int32_t(st.fcnt & 0xFFFF), 8));
  }
  LrWriteSync(steps);
  ViewTxtFile(kLrSyncFile);
}

void LrLoopSamples() {
  LrTitle("Loop Read Audio ");
  int64_t previous = -1;
  while (plat::Inkey().empty()) {
    // The first difference printed is count + 1, since previous starts at -1.
    const int64_t count = VRd32(kLrAudioSamples);
    if (count == previous) continue;
    plat::Scr().Print(std::to_string(count - previous) + " ");
    previous = count;
  }
  PressAnyKey();
}

void LrLoopRestart() {
  LrTitle("Loop Res Audio");
  while (plat::Inkey().empty()) {
    // Repeats the restart write until a key is pressed.
    VWr32(kLrAudioCtl, 0x80000003u);
    plat::SleepKey(50);
  }
  PressAnyKey();
}
