/*
 * Runs an interactive timing screen over the level meters: each pass of the loop in
 * AdjJ3mN3mPllPhase reads and prints the six audio link phases, folds them into a running average,
 * shows the codec modules' status nibbles, refreshes the meters and then handles one key.
 * LinkScreen carries every value that must survive between passes: the PLL step counts, the phase
 * settings, the two toggles and the averaging sums. LinkKey changes that state and writes the
 * matching audio or codec registers, while AverageLinkPhases may rewrite Phi by itself when auto
 * is on.
 */
#include "audio/link_phase.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "access/audio_cmds.h"
#include "access/codec_regs.h"
#include "audio/audio_data.h"
#include "audio/cod_reg_byte.h"
#include "audio/level_meters.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kLinkUnknown = -1000;  // a PLL count before its first reset
constexpr int kLinkRegPhi = 43, kLinkRegPho = 44, kLinkRegPass = 45;
constexpr int kLinkPllUp = 0x35, kLinkPllDown = 0x25, kLinkPllReset = 0x80;
constexpr int kLinkPhoMax = 7, kLinkPhiMax = 35, kLinkCodPhoMax = 15;
constexpr uint32_t kLinkCodStatus = 0x1462, kLinkCodPll = 0x1463, kLinkCodPho = 0x1465, kLinkCodSetting = 0x1466;
constexpr int kLinkCodPllUp = 4, kLinkCodPllDown = 0;
constexpr int kLinkAverageCol = 97;

// The phase fields start at -1, and the first press of either key of a pair sets 0, since -1 - 1
// and -1 + 1 both clamp to 0.
struct LinkScreen {
  int checkMode, playGroups;
  int d, half, period;  // D, C and E
  int j3mPll = kLinkUnknown, pho = -1, phi = -1, autoPhi = 0;
  int codPll = kLinkUnknown, codPho = -1;
  int toggle = 0, codToggle = 0;
  int64_t sum = 0;
  int samples = 0, passes = 0, reference = 0;
};

bool CodecGen3() { return G.gEnN4M != 1; }

void LinkPrint(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// The register form of Phi: (Phi div 6) x 16 + Phi mod 6.
int PhiReg(int phi) { return phi / 6 * 16 + phi % 6; }

// Phi 14 goes out as 2 x 16 + 2 = 34 (0x22).
void WritePhi(const LinkScreen& l) { AudWrReg(kLinkRegPhi, PhiReg(l.phi)); }

// The largest integer not above a / b (b > 0).
int64_t LinkFloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Each reading more than half a period from the reference moves by one period, so with period 24
// and reference 23 a reading of 1 counts as 25; the pair averages (48 + 1) / 2 = 24, which wraps
// to 0 rather than the 12 a plain mean gives.
void AverageLinkPhases(LinkScreen& l, const std::array<int, kAudLinkPhases>& phases) {
  for (int p : phases) {
    if (l.samples == 0) l.reference = p;
    if (p > l.reference + l.half) p -= l.period;
    if (p < l.reference - l.half) p += l.period;
    l.sum += p;
    ++l.samples;
  }
  if (++l.passes < kLinkAveragePasses) return;
  // Adding half the sample count before the floor division rounds to the nearest integer, also
  // when the folded sum is negative.
  int average = int(LinkFloorDiv(l.sum + l.samples / 2, l.samples));
  if (average < 0) average += l.period;
  if (average >= l.period) average -= l.period;
  LinkPrint(1, kLinkAverageCol, StrZ(average, 2));
  // With period 12 an average below 5 is lifted by 12, so auto Phi lies in 8 to 19; with period 24
  // it lies in 10 to 33, inside the 0 to 35 the keys allow.
  if (l.autoPhi) {
    if (l.d == 1) {
      if (average < 5) average += 12;
      l.phi = average + 3;
    } else {
      l.phi = average + 10;
    }
    WritePhi(l);
  }
  l.sum = 0;
  l.samples = 0;
  l.passes = 0;
}

void ShowJ3mRow(LinkScreen& l) {
  AudWrReg(kLinkRegPass, l.toggle);
  l.toggle = 1 - l.toggle;
  std::array<int, kAudLinkPhases> phases{};
  for (int i = 0; i < kAudLinkPhases; ++i) AudRdReg(kAudRegLinkPhase + i, phases[size_t(i)]);
  std::string row = " J3M: ";
  for (int p : phases) row += StrZ(p, 2) + " ";
  LinkPrint(1, 1, row);
  AverageLinkPhases(l, phases);
  LinkPrint(1, 26, "<Lf><Rg>< > Pll:" + (l.j3mPll == kLinkUnknown ? std::string("????") : StrZS(l.j3mPll, 3)));
  LinkPrint(1, 48, "<K><L> Pho:" + (l.pho == -1 ? std::string("?") : Hex(uint32_t(l.pho))));
  LinkPrint(1, 62, "<O><P><A> Phi:" + (l.phi == -1 ? std::string("??") : StrZ(l.phi, 2)));
}

void ShowN3mRow(LinkScreen& l) {
  std::string row = " N3M: ";
  l.codToggle = 1 - l.codToggle;
  for (int m = 0; m < G.gNCodV; ++m) {
    int v = 0;
    if (CodecGen3()) {
      // The written setting flips each pass between 32 x d and 32 x d + 64; on generation 4
      // nothing is written and every module shows 0.
      WrCod(kLinkCodSetting, 32 * l.d + 64 * l.codToggle, m);
      v = RdCodByte(kLinkCodStatus, m);
    }
    row += Hex(uint32_t(v >> 4), 1) + "  ";
  }
  LinkPrint(2, 1, row);
  LinkPrint(2, 26, "<Up><Dn><R> Pll:" + (l.codPll == kLinkUnknown ? std::string("????") : StrZS(l.codPll, 3)));
  LinkPrint(2, 48, "<+><-> Pho:" + (l.codPho == -1 ? std::string("?") : StrZ(l.codPho, 2)));
  LinkPrint(2, 62, (l.autoPhi ? std::string("       A      ") : std::string(14, ' ')) +
                       (l.phi == -1 ? std::string("??") : HexByte(PhiReg(l.phi))));
}

// A write of a codec register to every module, on generation 3 only.
void CodLinkWrite(uint32_t reg, int value) {
  if (!CodecGen3()) return;
  for (int m = 0; m < G.gNCodV; ++m) WrCod(reg, value, m);
}

// The key's action; false when it leaves.
bool LinkKey(LinkScreen& l, const plat::KeyCode& key) {
  if (key == "Q" || key == KeyEsc) return false;
  if (key == KeyLeft || key == KeyRight) {
    // Steps before the first reset are ignored, so the count always measures from a reset.
    if (l.j3mPll == kLinkUnknown) return true;
    const bool up = key == KeyLeft;
    l.j3mPll += up ? 1 : -1;
    AudWrReg(kAudRegPll, up ? kLinkPllUp : kLinkPllDown);
  } else if (key == " ") {
    l.j3mPll = 0;
    AudWrReg(kAudRegPll, kLinkPllReset);
    AudWrReg(kAudRegPll, 0);
  } else if (key == "K" || key == "L") {
    l.pho = std::clamp(l.pho + (key == "L" ? 1 : -1), 0, kLinkPhoMax);
    AudWrReg(kLinkRegPho, l.pho);
  } else if (key == "P" || key == "O") {
    // A manual step turns auto off, else the next completed average would overwrite the chosen
    // Phi.
    l.autoPhi = 0;
    l.phi = std::clamp(l.phi + (key == "P" ? 1 : -1), 0, kLinkPhiMax);
    WritePhi(l);
  } else if (key == KeyUp || key == KeyDown) {
    if (l.codPll == kLinkUnknown) return true;
    const bool up = key == KeyUp;
    l.codPll += up ? 1 : -1;
    CodLinkWrite(kLinkCodPll, up ? kLinkCodPllUp : kLinkCodPllDown);
  } else if (key == "R") {
    l.codPll = 0;
    CodLinkWrite(kLinkCodPll, 1);
    CodLinkWrite(kLinkCodPll, 0);
  } else if (key == "-" || key == "+") {
    l.codPho = std::clamp(l.codPho + (key == "+" ? 1 : -1), 0, kLinkCodPhoMax);
    CodLinkWrite(kLinkCodPho, l.codPho);
  } else if (key == "A") {
    l.autoPhi = 1 - l.autoPhi;
  }
  return true;
}

}  // namespace

void AdjJ3mN3mPllPhase(int& checkMode, int& playGroups) {
  LinkScreen l{.checkMode = checkMode, .playGroups = playGroups, .d = 0, .half = 12, .period = 24};
  if (G.gZove_lnk_Mode > 1) l.d = 1, l.half = 6, l.period = 12;
  int result = 0;
  ClrScr();
  ShowAudLevelMeters(1, l.checkMode, l.playGroups, result);
  for (;;) {
    ShowJ3mRow(l);
    ShowN3mRow(l);
    ShowAudLevelMeters(0, l.checkMode, l.playGroups, result);
    // No pause: the register accesses and the meters pace the passes.
    const plat::KeyCode key = UCase(plat::Inkey());
    if (!key.empty() && !LinkKey(l, key)) return;
  }
}
