// The picture memory compares that log their differences.
#include "buffers/buf_compare.h"

#include <span>
#include <string>
#include <vector>

#include "access/audio_cmds.h"
#include "access/host_buffer.h"
#include "base/numtext.h"
#include "buffers/settings.h"
#include "platform/io.h"
#include "console/keycodes.h"
#include "platform/paths.h"
#include "platform/screen.h"

namespace {

constexpr int kCmpStep = 8;       // bursts a step
constexpr int kBurstWords = 32;   // 128 bytes

// One difference line: "Wrad:  aaaaaaaa.ww->dddddddd     Rdad:  ...".
std::string DiffLine(uint32_t first, uint32_t second, int word, int32_t a, int32_t b) {
  // Addresses count bursts and words count within a burst. Word 70 is burst 2, word 6, so the line
  // shows first + 2 ".06".
  const uint32_t burst = uint32_t(word / kBurstWords);
  // The mask works because kBurstWords is a power of two.
  const int inBurst = word & (kBurstWords - 1);
  return "Wrad:  " + Hex(first + burst, 8) + "." + Hex(uint32_t(inBurst), 2) + "->" + Hex(uint32_t(a), 8) +
         "     Rdad:  " + Hex(second + burst, 8) + "." + Hex(uint32_t(inBurst), 2) + "->" + Hex(uint32_t(b), 8);
}

// Reads count bursts of both stretches into the two shared buffers.
void ReadBoth(uint32_t first, uint32_t second, int count) {
  RdHbuf(first, count, std::span<int32_t>(G.gHbufWrBuf.Data(), G.gHbufWrBuf.Size()));
  RdHbuf(second, count, std::span<int32_t>(G.gHbufRdBuf.Data(), G.gHbufRdBuf.Size()));
}

// Compares the words of count bursts; each difference counts, the first lineLimit get a
// line of their own.
void CompareRead(uint32_t first, uint32_t second, int count, int lineLimit, int& nerr,
                 std::vector<std::string>& lines, bool show) {
  // Each buffer must hold at least count * 32 words.
  for (int i = 0; i < count * kBurstWords; ++i) {
    const int32_t a = G.gHbufWrBuf(i), b = G.gHbufRdBuf(i);
    if (a == b) continue;
    ++nerr;
    // nerr keeps counting after the limit, so the summary reports every difference.
    if (nerr > lineLimit) continue;
    lines.push_back(DiffLine(first, second, i, a, b));
    if (show) plat::Scr().PrintLine(lines.back());
  }
}

}  // namespace

void ChkBufQ(int& first, int& second, int& length, int& failed, int& lineLimit) {
  const char* kLog = "ChkBufQ.log";
  std::vector<std::string> lines;
  int nerr = 0;
  // length counts bursts, and the last step may be shorter: a length of 20 reads 8, 8 and 4.
  for (int offset = 0; offset < length; offset += kCmpStep) {
    const int n = length - offset < kCmpStep ? length - offset : kCmpStep;
    const uint32_t a = uint32_t(first + offset), b = uint32_t(second + offset);
    ReadBoth(a, b, n);
    CompareRead(a, b, n, lineLimit, nerr, lines, false);
  }
  // With no difference, failed is 0 and no summary is printed or logged.
  if (nerr == 0) {
    failed = 0;
    if (!lines.empty()) plat::AppendLines(kLog, lines);
    return;
  }
  // The summary goes to both the screen and the log.
  const std::string summary = "Nerr:" + StrS(nerr) + " " + plat::DateText() + " " + plat::TimeText();
  plat::Scr().PrintLine(summary);
  lines.push_back(summary);
  plat::AppendLines(kLog, lines);
  failed = 1;
}

void ChkBuf1(int& first, int& second, int& length, int& result, int& lineLimit) {
  const char* kLog = "ChkBuf1.log";
  plat::Screen& s = plat::Scr();
  result = 0;
  int nerr = 0;
  // Only whole steps are compared. A length of 20 checks offsets 0 and 8, and bursts 16 to 19 are
  // not checked.
  for (int offset = 0; offset <= length - kCmpStep; offset += kCmpStep) {
    const uint32_t a = uint32_t(first + offset), b = uint32_t(second + offset);
    int reply = 0;
    // Only a non-zero reply from CmpBuf makes this step read both stretches and list their words.
    CmpBuf(a, b, kCmpStep, reply);
    if (reply != 0) {
      std::vector<std::string> lines;
      // The heading with time and date is written before the first differing step only.
      if (result == 0) {
        s.PrintLine("");
        lines = {" ", "----------------------------- " + plat::TimeText() + "  " + plat::DateText(), " "};
        for (const std::string& l : lines) s.PrintLine(l);
      }
      result = 1;
      ReadBoth(a, b, kCmpStep);
      CompareRead(a, b, kCmpStep, lineLimit, nerr, lines, true);
      // Each differing step appends its own lines, so the log grows step by step.
      plat::AppendLines(kLog, lines);
    }
    // Esc is read after every step. It gives result 2 and leaves out the Nerr tail.
    if (plat::Inkey() == KeyEsc) {
      result = 2;
      return;
    }
  }
  if (nerr == 0) return;
  const std::vector<std::string> tail = {" ", "Nerr:" + StrS(nerr), " "};
  for (const std::string& l : tail) s.PrintLine(l);
  plat::AppendLines(kLog, tail);
}

void DumpHbuf0(int&) {
  plat::Screen& s = plat::Scr();
  // Eight lines of eight words show the first 64 words, which are bursts 0 and 1. A burst fills
  // four lines, so only its first line carries the burst number.
  RdHbuf(0, 4, std::span<int32_t>(G.gHbufRdBuf.Data(), G.gHbufRdBuf.Size()));
  for (int line = 0; line < 8; ++line) {
    // Uses screen rows 5 to 12, column 1.
    s.Locate(5 + line, 1);
    std::string text = line % 4 == 0 ? Hex(uint32_t(line / 4), 8) : std::string(8, ' ');
    for (int w = 0; w < 8; ++w) text += " " + Hex(uint32_t(G.gHbufRdBuf(line * 8 + w)), 8);
    s.Print(text);
  }
}
