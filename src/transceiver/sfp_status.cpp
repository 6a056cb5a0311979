// "SFP Status N4m": the live screen of the codec modules' SFP loop test.
#include "transceiver/sfp_status.h"

#include <array>
#include <cmath>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "fpga_module/id_eeprom.h"
#include "fpga_module/temp_sensor.h"
#include "fpga_module/tq27m_indirect.h"
#include "pic/sdi_app_cmds.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "transceiver/gx_link_lanes.h"
#include "transceiver/n4m_tst_ip.h"
#include "transceiver/settings.h"

namespace {

// Passes cycle 0 to 15. The board report is fetched and shown on pass 0, temperatures on pass 8
// and the key hint on pass 12.
constexpr int kSfpModules = 8, kSfpPasses = 16, kSfpReportPass = 0, kSfpTempPass = 8, kSfpHintPass = 12;
constexpr int kSfpGreen = 10, kSfpRed = 12, kSfpYellow = 14, kSfpWhite = 15, kSfpGrey = 7;
// Parameter number passed to Rd_Emphasis for each lane's HiR value.
constexpr int kSfpHiR = 9;
constexpr int32_t kSfpCoreClear = 0x480;
// Offsets from G.GxIpCore0. The second SFP's core sits kSfpCoreStep (0x40) further on.
constexpr int32_t kSfpCoreCrc = 0x0C, kSfpCoreOvf = 0x10, kSfpCorePktEr = 0x14, kSfpCorePktOk = 0x18,
                  kSfpCoreCtl = 0x20, kSfpCoreStatus = 0x3C, kSfpCoreStep = 0x40;
constexpr int kSfpTempCalTag = 0xDA01, kSfpTempInfSize = 24, kSfpTempCalAt = 256;
// Starting minimum above any expected reading, so the first reading replaces it.
constexpr int kSfpTempStart = 100;
constexpr const char* kSfpRowTitles[] = {"Tmp/Sn", "Md/Sfp", "CRC Er", "OVF Er", "PKT Er",
                                         "PKT Ok", "GpCfLk", "TulpTx", "TulpRx"};

// Kept for the whole run: the test's start and each module's temperature extremes,
// serial number text, temperature calibration, receive mode of its lanes and last link
// report.
struct SfpStatusState {
  // The clock starts on the first call and runs across later calls until Z or a state reset.
  bool started = false;
  double start = 0;
  std::array<int, kSfpModules> minTemp{}, maxTemp{};
  std::array<std::string, kSfpModules> serial;
  std::array<int, kSfpModules> tempRef{}, tempCal{};
  std::array<std::array<int, 2>, kSfpModules> hir{};
  // Sixteen words per module: eight per SFP, transmit side at 8k and receive side at 8k + 4.
  std::array<std::array<int32_t, 16>, kSfpModules> report{};
  SfpStatusState() { minTemp.fill(kSfpTempStart); }
};
SfpStatusState gSfpStatus;
void ResetSfpStatus() { gSfpStatus = SfpStatusState{}; }
Q3M_STATE_RESET(ResetSfpStatus);

// What one call keeps between its passes.
struct SfpPass {
  int Sx, mask;
  int pass = 0;
  // reset clears both cores' counters on the next pass only. clean stays true while every error
  // count in a pass is zero, and C resets only then.
  bool reset = false, redraw = true, clean = true;
};

bool SfpShown(const SfpPass& p, int m) {
  // A module needs its presence bit in G.gTulpPresence and must be taken by the mask.
  return (G.gTulpPresence >> m & 1) && LinkModuleTaken(m, p.mask);
}

// Four modules per block, 18 columns apart from column 9. For example, module 5 is at column 27 of
// the block at row 14.
int SfpCol(int m) { return 18 * (m % 4) + 9; }
int SfpBlock(int m) { return m < 4 ? 4 : 14; }

std::string SfpElapsed() {
  // Prints days, then hh:mm:ss. For example, 90061 seconds shows "01 01:01:01".
  const int64_t s = int64_t(plat::Timer() - gSfpStatus.start);
  return StrZ(int32_t(s / 86400), 2) + " " + StrZ(int32_t(s / 3600 % 24), 2) + ":" + StrZ(int32_t(s / 60 % 60), 2) +
         ":" + StrZ(int32_t(s % 60), 2);
}

void SfpRedraw(SfpPass& p) {
  for (int m = 0; m <= LinkLastModule(); ++m) {
    if (!SfpShown(p, m)) continue;
    // HiR values are read only on a redraw and shown from this cache on every pass.
    for (int k = 0; k < 2; ++k) Rd_Emphasis(LinkModSx(p.Sx, m), kLinkLanes[size_t(k)], kSfpHiR, gSfpStatus.hir[size_t(m)][size_t(k)]);
  }
  ClrScr();
  plat::Scr().PrintLine("SFP Status N4m                                           Test Time:");
  plat::Scr().PrintLine("---------------");
  plat::Scr().ShowCursor(false);
  p.redraw = false;
}

// Percent of full scale, rounded, at most 99.
int SfpPercent(int code, int full) {
  // Rounds half up. For example, code 32 of 63 gives 50.79 + 0.5, which floors to 51.
  const int v = int(std::floor(double(code) / full * 100 + 0.5));
  return v > 99 ? 99 : v;
}

// One side of the SDI I/O board's report: flags, eye width and height codes, code byte.
void SfpReportSide(int row, int col, const int32_t* side, bool receive) {
  const std::string code = HexByte(side[3]);
  // side[0] bit 0 clear on the receive side shows "XX XX", and bit 1 clear on either side shows
  // "-- --". Otherwise width over 63 and height over 160 are shown as percentages, green when
  // above 40 and 25.
  if (receive && !(side[0] & 1)) {
    PrintAt(row, col, kSfpRed, "XX XX " + code);
    return;
  }
  if (!(side[0] & 2)) {
    PrintAt(row, col, kSfpRed, "-- -- " + code);
    return;
  }
  const int w = SfpPercent(side[1] & 0xFF, 63), h = SfpPercent(side[2] & 0xFF, 160);
  PrintAt(row, col, w > 40 && h > 25 ? kSfpGreen : kSfpRed, StrZ(w, 2) + " " + StrZ(h, 2) + " " + code);
}

int SfpHiRColour(int cfg, int hir) {
  // Green only for the HiR value paired with configuration 0x71 (1) or 0x72 and 0x50 (0).
  // Otherwise yellow.
  const bool good = (cfg == 0x71 && hir == 1) || (cfg == 0x72 && hir == 0) || (cfg == 0x50 && hir == 0);
  return good ? kSfpGreen : kSfpYellow;
}

int SfpCfgColour(int cfg) {
  if (cfg == 0x71) return kSfpGreen;
  return cfg == 0x50 || cfg == 0x72 ? kSfpWhite : kSfpRed;
}

void SfpErrorCount(int row, int col, int32_t value, SfpPass& p) {
  // Any non-zero error count marks the pass unclean, so C will not reset it.
  if (value != 0) p.clean = false;
  PrintAt(row, col, value == 0 ? kSfpGreen : kSfpRed, Hex(uint32_t(value), 8));
}

void SfpTemperature(int sx, int m, int row) {
  SfpStatusState& s = gSfpStatus;
  const size_t i = size_t(m);
  int temp = 0;
  std::string text;
  TQ27m_RdTempCalStr(sx, s.tempRef[i], s.tempCal[i], temp, text);
  PrintAt(row, SfpCol(m), temp < 10 || temp > 60 ? kSfpRed : kSfpGreen, text + "\xF8");
  // Extremes are kept for the whole run and reset only by Z, which restarts them at 100 and 0.
  if (temp < s.minTemp[i]) s.minTemp[i] = temp;
  if (temp > s.maxTemp[i]) s.maxTemp[i] = temp;
  plat::Scr().SetFg(kSfpWhite);
  plat::Scr().Print(" " + StrZ(s.minTemp[i], 2) + "-" + StrZ(s.maxTemp[i], 2) + " " + s.serial[i]);
}

void SfpModule(SfpPass& p, int m, bool titles) {
  const int sx = LinkModSx(p.Sx, m), B = SfpBlock(m);
  if (titles)
    for (int r = 0; r < 9; ++r) PrintAt(B + r, 2, kSfpWhite, kSfpRowTitles[r]);
  const int32_t core1 = G.GxIpCore0;
  // Writes the clear value to both cores' control registers before reading, so this pass already
  // shows the counters after the clear.
  if (p.reset) {
    Tq27m_Wr32(sx, core1 + kSfpCoreCtl, kSfpCoreClear);
    Tq27m_Wr32(sx, core1 + kSfpCoreStep + kSfpCoreCtl, kSfpCoreClear);
  }
  std::array<std::array<int32_t, 5>, 2> c{};
  const int32_t regs[] = {kSfpCoreCrc, kSfpCoreOvf, kSfpCorePktEr, kSfpCorePktOk, kSfpCoreStatus};
  for (int k = 0; k < 2; ++k)
    for (int r = 0; r < 5; ++r) Tq27m_Rd32(sx, core1 + kSfpCoreStep * k + regs[r], c[size_t(k)][size_t(r)]);
  const int32_t pass = TQ27m_RdInd(sx, kIndSfpPass), cfg = TQ27m_RdInd(sx, kIndLinkCfg);
  std::array<int32_t, 16>& report = gSfpStatus.report[size_t(m)];
  // The board report is refreshed and shown only on pass 0. Other passes leave rows B+7 and B+8 as
  // last drawn.
  if (p.pass == kSfpReportPass) Zulp_RCmd_QuaInfo(sx, report);
  for (int k = 0; k < 2; ++k) {
    const int col = SfpCol(m) + 9 * k;
    const auto& v = c[size_t(k)];
    // For example, module 2 and k 1 give "3/C-SFP2".
    PrintAt(B + 1, col, kSfpWhite, Hex(uint32_t(m + 1)) + "/" + char('A' + m) + "-SFP" + StrT(k + 1));
    for (int r = 0; r < 3; ++r) SfpErrorCount(B + 2 + r, col, v[size_t(r)], p);
    // The good-packet count is red when zero, the reverse of the error rows.
    PrintAt(B + 5, col, v[3] == 0 ? kSfpRed : kSfpGreen, Hex(uint32_t(v[3]), 8));
    const int hir = gSfpStatus.hir[size_t(m)][size_t(k)];
    // Row B+6 holds the HiR digit, the pass digit, the configuration byte and the core status
    // byte.
    PrintAt(B + 6, col, SfpHiRColour(cfg, hir), Hex(uint32_t(hir) & 0xF, 1));
    PrintAt(B + 6, col + 1, kSfpGreen, Hex(uint32_t(pass) & 0xF, 1));
    PrintAt(B + 6, col + 2, SfpCfgColour(cfg), " " + HexByte(cfg));
    PrintAt(B + 6, col + 6, v[4] == 0 ? kSfpRed : kSfpGreen, HexByte(v[4]));
    if (p.pass == kSfpReportPass) {
      SfpReportSide(B + 7, col, &report[size_t(8 * k)], false);
      SfpReportSide(B + 8, col, &report[size_t(8 * k + 4)], true);
    }
  }
  if (p.pass == kSfpTempPass) SfpTemperature(sx, m, B);
}

void SfpRestart() {
  SfpStatusState& s = gSfpStatus;
  s.minTemp.fill(kSfpTempStart);
  s.maxTemp.fill(0);
  s.start = plat::Timer();
}

// Brings the links up through the test menu (10G, 12.5G preset 1 or 2) on every module.
void SfpBringUp(int Sx, int mode) {
  // Mask 0xFF asks the test menu for every module.
  int mask = 0xFF, iniMode = mode;
  Zulp_N4m_TstIP(Sx, mask, iniMode);
}

}  // namespace

void N4m_SfpStatus(int Sx, int, int moduleMask) {
  SfpStatusState& s = gSfpStatus;
  if (!s.started) {
    s.started = true;
    s.start = plat::Timer();
  }
  // Any minimum left at 0 is set back to the starting 100.
  for (int& t : s.minTemp)
    if (t == 0) t = kSfpTempStart;
  SfpPass p{Sx, moduleMask};
  // Serial and calibration are read for every module taken by the mask, before the presence check
  // the display applies.
  for (int m = 0; m <= LinkLastModule(); ++m) {
    if (!LinkModuleTaken(m, moduleMask)) continue;
    const int sx = LinkModSx(Sx, m);
    int serial = 0, ok = 0;
    std::string name, info, mac, error;
    TQ27m_ChkEeprInfo(sx, serial, name, info, mac, error, ok);
    s.serial[size_t(m)] = ok == 1 ? StrZ(serial, 5) : "xxxxx";
    TQ27m_GetTempCal(sx, kSfpTempCalTag, kSfpTempInfSize, kSfpTempCalAt, s.tempRef[size_t(m)], s.tempCal[size_t(m)],
                     ok);
  }
  for (;;) {
    if (p.redraw) SfpRedraw(p);
    PrintAt(1, 69, kSfpGreen, SfpElapsed());
    if (p.pass == kSfpHintPass) {
      const std::string hint = "<Z>ReSta  <C>ResCnt  <F1>10G  <F2>13GPr1  <F3>13GPr2  <Y>Eyes  <I>Tx2110";
      PrintAt(24, 2, kSfpGrey, hint);
      for (size_t open = hint.find('<'); open != std::string::npos; open = hint.find('<', open + 1))
        PrintAt(24, 2 + int(open), kSfpYellow, hint.substr(open, hint.find('>', open) - open + 1));
    }
    p.clean = true;
    // Row titles are printed once per block, by its first shown module.
    bool titles[2] = {true, true};
    for (int m = 0; m <= LinkLastModule(); ++m) {
      if (!SfpShown(p, m)) continue;
      SfpModule(p, m, titles[m / 4]);
      titles[m / 4] = false;
    }
    plat::Scr().SetFg(kSfpGrey);
    // A requested counter clear therefore applies to one pass only.
    p.reset = false;
    plat::SleepKey(30);
    const plat::KeyCode key = plat::Inkey();
    const std::string up = UCase(key);
    if (up == "Z") {
      SfpRestart();
      p.reset = p.redraw = true;
    } else if (up == "C") {
      // C clears the counters only when the last pass showed no errors.
      if (p.clean) p.reset = true;
    } else if (up == "I") {
      TQ27m_N4m1719_IpIni(Sx, 0xFF);
      p.redraw = true;
    } else if (key == KeyF1 || key == KeyF2 || key == KeyF3) {
      SfpBringUp(Sx, key == KeyF1 ? kTstIp10G : key == KeyF2 ? kTstIp12G5Pr1 : kTstIp12G5Pr2);
      p.redraw = true;
    } else if (up == "Y") {
      N4m_EyesAllMod(Sx, moduleMask);
      p.redraw = true;
    } else if (key == KeyEsc || key == KeyF9) {
      plat::Scr().ShowCursor(true);
      return;
    }
    p.pass = (p.pass + 1) % kSfpPasses;
  }
}
