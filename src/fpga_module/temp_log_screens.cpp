// The screens of the temperature logs: the histories as the FPGAs hold them, the records
// of the module ID EEPROMs, and the hidden record check of the main menu (temp_logs.h,
// fpga_module_menus.h).
#include <array>
#include <cstdint>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/id_eeprom_records.h"
#include "fpga_module/settings.h"
#include "fpga_module/temp_logs.h"
#include "fpga_module/temp_sensor.h"
#include "platform/io.h"

namespace {

constexpr int kLogModules = 8;
constexpr int kTempCalTag = 0xDA01, kTempCalAt = 256;

// The shared history array of point p (0 Temp0 to 3 Temp16S).
int HistoryCode(int p, int m) {
  // Any p of 3 or more gives Temp16S; callers pass 0 to 3.
  switch (p) {
    case 0: return G.gTempHist0(m);
    case 1: return G.gTempHist3S(m);
    case 2: return G.gTempHist8S(m);
    default: return G.gTempHist16S(m);
  }
}

// Both record screens, each until a key.
void ShowBothTempRecords() {
  // Each record screen clears the screen, so the key wait keeps the primary records readable
  // before the secondary ones replace them.
  for (int n = 1; n <= 2; ++n) {
    N4m_ShowTempLogEepr(n);
    PressAnyKey();
  }
}

}  // namespace

void N4m_ShowTempHistFpga(int Sx, int level) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Get N4M History Temperature data:");
  s.NewLine();
  int32_t ErPat = 0, NotRdyPat = 0;
  // The wait fills the shared history arrays and both patterns. On later runs of it, the patterns
  // keep the zeros set just above.
  N4m_WaitTempHistDat(Sx, level, ErPat, NotRdyPat);
  s.NewLine();
  s.PrintLine("ErPattern: " + Hex(uint32_t(ErPat), 8));
  s.PrintLine("NotRdyPat: " + Hex(uint32_t(NotRdyPat), 8));
  s.NewLine();
  // Level 2 shows Temp0 and Temp3S, level 4 and above shows all four, and a level below 1 shows no
  // codes.
  const int points = level < 4 ? level : 4;
  for (int m = 0; m < kLogModules; ++m) {
    std::string line = "Module " + StrT(m + 1) + ": ";
    // Presence is checked first, then the module's bit in ErPat, then in NotRdyPat. For example,
    // ErPat 0x4 marks m = 2, printed as Module 3.
    if (!CodecModulePresent(m)) {
      line += "Not Present";
    } else if (ErPat >> m & 1) {
      line += "No Temp Log Info";
    } else {
      line += (NotRdyPat >> m & 1) ? "Not Rdy " : "All Rdy ";
      // The codes come from the shared arrays filled by the wait, as three hexadecimal digits, not
      // read again from the module.
      for (int p = 0; p < points; ++p) line += Hex(uint32_t(HistoryCode(p, m)), 3) + " ";
    }
    s.PrintLine(line);
  }
}

void N4m_ShowTempLogEepr(int n) {
  // Records are read here through the codec path, while the save to "TempLogInfo.dat" uses the pc
  // path.
  int Sx = kSxPathCodec, ok = 0;
  TQ27m_ChkSelx(Sx, ok);
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Get N4M History Temperature Data #" + StrT(n) + " from EEPR:");
  s.NewLine();
  const int address = n == 1 ? 256 : 280;
  for (int m = 0; m < kLogModules; ++m) {
    std::string line = "Mod" + StrT(m + 1) + ": ";
    // Console colours: 14 for not present, 12 for a record read with non-zero status, 10 for a
    // sound read. Colour 7 is restored after each line.
    int fg = 14;
    if (CodecModulePresent(m)) {
      int status = 0;
      line += TempRecordLine(CodecModuleSx(Sx, m), address, true, status);
      fg = status != 0 ? 12 : 10;
    } else {
      line += "Not Present";
    }
    s.SetFg(fg);
    s.PrintLine(line);
    s.SetFg(7);
  }
}

void N4m_ChkTempLogAll() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  // Absent modules keep 0 in both arrays, the uncalibrated pair.
  std::array<int, kLogModules> refs{}, cals{};
  for (int m = 0; m < kLogModules; ++m) {
    if (!CodecModulePresent(m)) continue;
    int ok = 0;
    // This reads the primary record's pair. ok is not looked at, so a record failing the check
    // prints 0 and 0.
    TQ27m_GetTempCal(CodecModuleSx(kSxPathPc, m), kTempCalTag, kTempInfSize, kTempCalAt, refs[size_t(m)],
                     cals[size_t(m)], ok);
    s.Print(StrS(refs[size_t(m)]));
    s.NextZone();
    s.PrintLine(StrS(cals[size_t(m)]));
  }
  s.NewLine();
  for (int m = 0; m < kLogModules; ++m) {
    if (!CodecModulePresent(m)) continue;
    const int Sx = CodecModuleSx(kSxPathPc, m);
    int temp = 0;
    std::string text;
    // The left column is the sensor with the zero pair, that is uncalibrated; the right column is
    // the sensor read again with the module's pair.
    TQ27m_RdTempCalStr(Sx, 0, 0, temp, text);
    s.Print(text);
    s.NextZone();
    int32_t code = 0;
    Tq27m_Rd32(Sx, G.GxTemp, code);
    s.PrintLine(TempCalStr(TempCalFromCode(code, refs[size_t(m)], cals[size_t(m)])));
  }
  s.NewLine();
  // The lines above stay until a key: the record screens clear the screen.
  PressAnyKey();
  ShowBothTempRecords();

  plat::KeyCode key;
  MsgLineWait(24, 12, 15, "Write dummy data [N]", key, 0);
  // Only "Y" writes; any other key goes straight on to the record screens.
  if (key == "Y") {
    // One stamp, taken once, serves every dummy record of this run.
    const int64_t date = plat::LocalEpochSeconds();
    for (int m = 0; m < kLogModules; ++m) {
      if (!CodecModulePresent(m)) continue;
      for (int n = 1; n <= 2; ++n) WriteDummyTempRecord(CodecModuleSx(kSxPathPc, m), n, date);
    }
  }
  s.NewLine();
  // The record screens are shown again so that any dummy records just written appear.
  ShowBothTempRecords();
}
