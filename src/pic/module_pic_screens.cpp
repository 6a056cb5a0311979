/*
 * Positioned, coloured output for the PIC monitors, built on PicPrintAt, which moves the cursor
 * and sets only the foreground. A monitor draws DrawPicMonitorHead once, then on each refresh
 * fills the rows under its labels with ShowPicRails, ShowPicFlags and ShowPicErrStatus. The rail
 * colours come from PicRailCheck, and the error row needs a working ModPicLink, since it sends its
 * query and waits for the answer.
 */
#include "pic/module_pic_screens.h"

#include "base/numtext.h"
#include "base/text.h"
#include "console/screen_draw.h"
#include "pic/module_pic_cmds.h"
#include "pic/module_pic_monitor.h"
#include "platform/io.h"

namespace {

constexpr int kErrStatusQuery = 0x43;

}  // namespace

void PicPrintAt(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.SetFg(fg);
  s.Print(text);
}

plat::KeyCode PicMenuKey(const plat::KeyCode& key) { return key.size() == 1 ? UCase(key) : key; }

void PicToggleLoop(const ModPicLink& link, int powerBase) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Toggle ON/OFF");
  s.PrintLine("--------------");
  s.NewLine();
  for (;;) {
    link.Send(PicCmd3(powerBase));
    plat::SleepFixed(500);
    // Each step adds to the base: with base 0x30 the commands are 0x30, then 0x32, 0x36, 0x3E and
    // 0x4E.
    for (int step : {2, 6, 14, 30}) link.Send(PicCmd3(powerBase + step));
    plat::SleepFixed(500);
    s.Print(".");
    if (!plat::Inkey().empty()) return;
  }
}

void DrawPicMonitorHead(const std::string& keys, const std::string& railNames, const std::string& versionLabels) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.SetFg(10);
  s.PrintLine("Voltage monitoring:");
  s.PrintLine("--------------------");
  PicPrintAt(1, 29, 11, keys);
  PicPrintAt(4, 1, 15, railNames);
  PicPrintAt(10, 1, 15, " EnVIO    EnVCore  RunCY    RunFPGA  RunHPS   RunDDR   RunPSU   En0V95");
  PicPrintAt(16, 1, 15, versionLabels);
  PicPrintAt(22, 1, 15, " Pon               TimoWD            ErrType           PSU_id");
  s.SetFg(7);
}

void ShowPicRails(int row, int col, const std::array<int, 7>& readings, bool check, int en0v95) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  for (int i = 0; i < 7; ++i) {
    // A 10-bit reading scaled to 5 V: 205 gives 1.001 V, 1023 gives 4.995 V.
    const double volts = readings[size_t(i)] * 5.0 / 1024.0;
    int fg = 14;
    if (check) {
      int result = -1;
      PicRailCheck(volts, i, 1, en0v95, result);
      fg = result < 0 ? 14 : result == 0 ? 12 : 10;
    }
    s.SetFg(fg);
    s.Print(StrReal(float(volts), 1, 3, "0") + "    ");
  }
}

void ShowPicFlags(int row, int col, int flags) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.SetFg(14);
  // Bit 7 is printed first, so 0x81 gives 1 0 0 0 0 0 0 1, one nine-character cell under each
  // label.
  for (int bit = 7; bit >= 0; --bit) s.Print(std::string((flags >> bit & 1) ? "1" : "0") + "        ");
}

void ShowPicErrStatus(const ModPicLink& link) {
  static const char* const kErrType[] = {"0-Ok          ", "1-Rising Under", "2-Rising Over ", "3-Operate Over"};
  static const char* const kPsuId[] = {"0-No error", "1-Vcore   ", "2-0V95    ", "3-VGX     ",
                                       "4-VDDR    ", "5-1V8     ", "6-3V0     "};
  link.Send(PicCmd3(kErrStatusQuery));
  std::string answer;
  int error = 0;
  link.Rcv(1, kPicAnswerMs, answer, 0, error);
  const int b = AnswerByte(answer, 0);
  // Bit 7 is Pon, bit 6 TimoWD, bits 5-4 the ErrType index (always within its four names) and bits
  // 3-0 the PSU_id. For example, 0x52 shows 0, 1, "1-Rising Under" and "2-0V95". A PSU_id above 6
  // leaves its column as it was.
  const int timo = b >> 6 & 1, type = b >> 4 & 3, psu = b & 0x0F;
  PicPrintAt(24, 2, 14, (b >> 7 & 1) ? "1" : "0");
  PicPrintAt(24, 20, timo ? 12 : 10, timo ? "1" : "0");
  PicPrintAt(24, 38, type ? 12 : 10, kErrType[type]);
  if (psu < 7) PicPrintAt(24, 56, psu ? 12 : 10, kPsuId[psu]);
}
