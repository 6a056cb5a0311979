// The loop checks of the selector's serial layer: the codec boards' module links in
// pairs, one link on its own, and the one-shot echo check.
#include <cmath>
#include <cstdint>
#include <string>

#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "console/screen_draw.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "platform/random.h"
#include "sdi_io/link_checks.h"
#include "sdi_io/settings.h"
#include "sdi_io/zulp_menus.h"

namespace {

// Every block is this many bytes, and LkBlockErrors reads a link only when exactly this many wait
// on it.
constexpr int kLkBlock = 100;
constexpr int kLkBaud = 320000;
constexpr int kLkSettleMs = 10;
constexpr int kLkWaitTimeout = 100;
constexpr int kLkFailed = 1000;  // the error count of a block that did not come whole
constexpr int kLkModules = 8;
constexpr int kLkGroupSeed = 8;
constexpr int kLkGoodFg = 10, kLkBadFg = 12, kLkTitleFg = 15;
constexpr int kEchoFirst = 33, kEchoCount = 127, kEchoBaud = 115200, kEchoSettleMs = 100, kEchoTimeout = 20;

// Timer seconds are turned into rounded milliseconds and masked to 16 bits, so the seed is 0 to
// 65535; for example, 12.3456 s gives 12346.
int LkSeed() { return int(std::llround(plat::Timer() * 1000.0) & 0xFFFF); }

// Reseeding before drawing makes the block depend on the seed value alone, so the sender and the
// checker each rebuild the same bytes with no block passed between them.
std::string LkBlock(int seedValue) {
  plat::Randomize(seedValue);
  std::string block;
  for (int k = 0; k < kLkBlock; ++k) block += char(int(std::floor(plat::Rnd() * 256.0)));
  return block;
}

// The bytes of the link counted against the block of the seed value: the differences, or
// kLkFailed (nothing read) unless exactly one block waits.
int LkBlockErrors(int Sx, int seedValue, int waiting) {
  // A short or overlong receive count is scored as a failure without reading, so no partial block
  // is ever compared.
  if (waiting != kLkBlock) return kLkFailed;
  std::string got;
  int error = 0;
  Zulp_ComWait(Sx, 1, kLkBlock, kLkWaitTimeout, got, error);
  const std::string want = LkBlock(seedValue);
  int errors = 0;
  // A byte missing from the read counts as an error too, so a read that comes back short adds one
  // for each absent byte.
  for (size_t k = 0; k < want.size(); ++k)
    if (k >= got.size() || got[k] != want[k]) ++errors;
  return errors;
}

// Module i counts only when it is within gModMax and bit i of gModAct is set; gModAct 0x23 gives
// modules 0, 1 and 5.
bool LkPresent(int i) { return i <= G.gModMax && (G.gModAct >> i & 1) != 0; }
// Only modules 1 and 5 carry a second group (g 1).
int LkGroups(int i) { return i == 1 || i == 5 ? 2 : 1; }
// Sx is masked with 0xF2, keeping bits 1 and 4 to 7, and the module goes into bit 8 on and the
// group into bit 12; Sx 0x1003, module 5, group 1 gives 0x02 | 0x500 | 0x1000 = 0x1502.
int LkLink(int Sx, int i, int g) { return (Sx & 0xF2) | i << 8 | g << 12; }

// A key ends the check: taken, the screen cleared, the cursor home.
bool LkKeyEnds() {
  if (plat::Inkey().empty()) return false;
  ClrScr();
  plat::Scr().Locate(1, 1);
  return true;
}

void LkAt(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

void LkCount(int fg, const std::string& text) {
  plat::Scr().SetFg(fg);
  plat::Scr().Print(text);
  plat::Scr().SetFg(7);
}

std::string LkBits(int word) {
  std::string bits;
  // The five bits are written with bit 4, the group-1 flag, first and module bits 3 to 0 after it;
  // 0x13 reads "10011".
  for (int b = 4; b >= 0; --b) bits += (word >> b & 1) != 0 ? '1' : '0';
  return bits;
}

}  // namespace

// Every present link is initialised (group 0) or reset (group 1) before any block goes out, so no
// block is sent while a later link is still being set up; each link then sends the block of i +
// seed + 8g.
void Zulp_LinkSend(int Sx, int seed) {
  for (int i = 0; i < kLkModules; ++i) {
    if (!LkPresent(i)) continue;
    Zulp_ComIni(LkLink(Sx, i, 0), kLkBaud);
    if (LkGroups(i) == 2) Zulp_ComReset(LkLink(Sx, i, 1));
  }
  for (int i = 0; i < kLkModules; ++i) {
    if (!LkPresent(i)) continue;
    for (int g = 0; g < LkGroups(i); ++g) Zulp_ComPrint(LkLink(Sx, i, g), 1, LkBlock(i + seed + kLkGroupSeed * g));
  }
}

void Zulp_LinkCheck(int Sx, int seed, int& N4m1, int& N4m2) {
  int words[2] = {0, 0};
  for (int i = 0; i < kLkModules; ++i) {
    if (!LkPresent(i)) continue;
    for (int g = 0; g < LkGroups(i); ++g) {
      const int link = LkLink(Sx, i, g);
      // Group 0 of module i expects the block its partner i^1 sent (pairs 0-1, 2-3, 4-5, 6-7), and
      // group 1 expects its own; with seed 100, module 2 expects 103 and module 5's group 1
      // expects 113.
      const int seedValue = g == 0 ? (i ^ 1) + seed : i + seed + kLkGroupSeed;
      // A clean link sets bit i&3 in word i>>2, so modules 0-3 land in N4m1 and 4-7 in N4m2; a
      // group-1 link sets bit 4 instead, module 1's in N4m1 and module 5's in N4m2.
      if (LkBlockErrors(link, seedValue, Zulp_ComLoc(link)) == 0) words[i >> 2] |= g == 0 ? 1 << (i & 3) : 1 << 4;
    }
  }
  // Absent modules and failed links leave their bits 0, so an all-zero word means no clean link.
  N4m1 = words[0];
  N4m2 = words[1];
}

void Zulp_ChkLinkMenu(int& Sx) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Check TULP link (N4M-1 only -> loop AB, CD, MM)");
  s.PrintLine(std::string(48, '-'));
  for (int n = 0;; ++n) {
    LkAt(1, 60, StrT(n));
    if (LkKeyEnds()) return;
    const int seed = LkSeed();
    // Blanks behind it, as in the single-link loop: a shorter seed leaves no digit of the
    // one before.
    LkAt(4, 1, " Seed Nbr: " + StrT(seed) + std::string(7, ' '));
    Zulp_LinkSend(Sx, seed);
    // The fixed pause comes between sending and checking, so the receive counts are read only
    // after it.
    plat::SleepFixed(kLkSettleMs);
    int N4m1 = 0, N4m2 = 0;
    Zulp_LinkCheck(Sx, seed, N4m1, N4m2);
    LkAt(8, 1, " N4m-1: " + LkBits(N4m1));
    LkAt(10, 1, " N4m-2: " + LkBits(N4m2));
  }
}

void Zulp_ChkLoop(int& Sx) {
  int ok = 1;
  TQ27m_ChkSelx(Sx, ok);
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.SetFg(kLkTitleFg);
  s.PrintLine("Check RX-TX Loop on TULP link          Sx = 0x" + Hex(uint32_t(Sx) & 0xFFFF, 4));
  s.PrintLine(std::string(30, '-'));
  s.SetFg(7);
  int failed = 0;
  for (int n = 0;; ++n) {
    LkAt(4, 1, " Nit: " + StrT(n));
    if (LkKeyEnds()) return;
    const int seed = LkSeed();
    LkAt(6, 1, " Seed Nbr: " + StrT(seed) + std::string(7, ' '));
    // The link is initialised again on every pass, before the block is printed on it.
    Zulp_ComIni(Sx, kLkBaud);
    Zulp_ComPrint(Sx, 1, LkBlock(seed));
    plat::SleepFixed(kLkSettleMs);
    // The count is read once and serves both the ComLoc display colour and LkBlockErrors.
    const int waiting = Zulp_ComLoc(Sx);
    LkAt(8, 1, " ComLoc: ");
    const int errors = LkBlockErrors(Sx, seed, waiting);
    LkCount(waiting == kLkBlock ? kLkGoodFg : kLkBadFg, StrZ(waiting, 4));
    // This counts failing passes, not bytes; a pass with a wrong count adds one here, although its
    // error field shows kLkFailed.
    if (errors > 0) ++failed;
    LkAt(10, 1, " Nbr of Error: ");
    LkCount(errors > 0 ? kLkBadFg : kLkGoodFg, StrZ(errors, 4));
    LkAt(12, 1, " Total Nbr of Error: ");
    LkCount(failed > 0 ? kLkBadFg : kLkGoodFg, StrZ(failed, 6));
  }
}

void Zulp_EchoTest(int Sx) {
  std::string text;
  // The text holds the 127 character codes 33 to 159.
  for (int c = kEchoFirst; c < kEchoFirst + kEchoCount; ++c) text += char(c);
  Zulp_ComIni(Sx, kEchoBaud);
  Zulp_ComPrint(Sx, 0, text);
  plat::SleepFixed(kEchoSettleMs);
  plat::Screen& s = plat::Scr();
  // The count waiting is shown before the read takes the bytes.
  s.PrintLine(StrT(Zulp_ComLoc(Sx)));
  std::string back;
  int error = 0;
  Zulp_ComWait(Sx, 1, kEchoCount, kEchoTimeout, back, error);
  // "All OK" needs the echo to match exactly; a shorter read fails too.
  s.PrintLine(back == text ? "All OK" : "Not OK");
}
