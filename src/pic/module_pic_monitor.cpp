#include "pic/module_pic_monitor.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/codec_mbx_files.h"
#include "access/window.h"
#include "pic/settings.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/screen_draw.h"
#include "fpga_module/temp_sensor.h"
#include "pic/module_pic_cmds.h"
#include "pic/module_pic_screens.h"
#include "pic/module_pic_uart.h"
#include "platform/io.h"

namespace {

constexpr int kShortAnswerMs = 100;
constexpr int kSensorReg = 0x1068;
// The reply slot of a module that has answered the broadcast version request: the
// command with bit 7 set, acknowledged with 0.
constexpr int kVersionAnswered = 0x90;

// Whether the module's firmware answers: the version request goes to every module at
// once, then the module's reply slot must hold the answer mark.
bool ModuleFirmwareAnswers(int module) {
  VSelMod(kVSelBoard);
  G.gNmmPageCache = -1;
  VRdVersion();
  plat::SleepFixed(10);
  VSelMod(module);
  VSetAddInc(G.gVMbxRdBase);
  const int mark = PortRd8(G.gSelModPort);
  const int ack = PortRd8(G.gSelModPort);
  return mark == kVersionAnswered && ack == 0;
}

// Row 18, columns 56 and 70: the module's temperature history and sensor.
void ShowModuleTemp(int module) {
  if (!ModuleFirmwareAnswers(module)) {
    PicPrintAt(18, 56, 14, "-- -- -- --");
    PicPrintAt(18, 70, 14, "--");
    return;
  }
  const int Sx = module * 256;
  int t0 = 0, t3s = 0, t8s = 0, t16s = 0, temp = 0;
  std::string log;
  TQ27m_TempLogStr(Sx, t0, t3s, t8s, t16s, log);
  PicPrintAt(18, 56, 14, log);
  TQ27m_RdTemp(Sx, temp);
  PicPrintAt(18, 70, temp < 10 || temp > 60 ? 12 : 10, StrZ(temp, 2));
}

}  // namespace

void PicRailCheck(double volts, int rail, int mode, int en0v95, int& result) {
  static const double kNominal[] = {0.90, 0.95, 1.03, 1.35, 1.8, 3.0, 5.0};
  constexpr double kTolerance = 1.025;
  result = -1;
  if (rail < 0 || rail > 6) return;
  if (mode < 0 && rail != 6) return;
  if (mode != 0 || rail == 6) {
    const double nominal = rail == 0 && en0v95 == 1 ? 0.95 : kNominal[rail];
    result = nominal / kTolerance < volts && volts < nominal * kTolerance ? 1 : 0;
  } else {
    result = volts >= 0 && volts < 0.05 ? 1 : 0;
  }
}

// The monitor's module (which F1 to F8 change), the power-command base and whether the
// temperatures show.
struct ModPicMonitorState {
  int& powerBase;
  int& module;
  int tempFlag;
};

namespace {

constexpr KeyConst kMonitorModuleKeys[] = {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8};

void ShowModPicStatus(const ModPicMonitorState& m) {
  plat::Screen& s = plat::Scr();
  int flags = 0;
  std::array<int, 7> readings{};
  std::string bl, app;
  TQ27n_PicGetStatus(flags, readings, bl, app);
  ShowPicFlags(12, 2, flags);
  ShowPicRails(6, 2, readings, true, flags & 1);
  PicPrintAt(18, 2, 14, bl);
  PicPrintAt(18, 20, 14, app);
  PicPrintAt(18, 38, 14, Hex(uint32_t(G.nMod + 1), 1));
  s.NewLine();
  s.NewLine();
  s.SetFg(7);
  ShowPicErrStatus(CodecPicLink());
  if (m.tempFlag == 1) ShowModuleTemp(m.module);
  s.SetFg(7);
}

// An absent module selects the next present one: the monitor takes the one selected.
void SelectMonitorModule(ModPicMonitorState& m) {
  for (int n = 0; n < 8; ++n)
    if (MenuKeyPressed() == kMonitorModuleKeys[n]) VSelMod(n);
  m.module = G.nMod;
}

// The PIC command of the key, upper-cased as the PIC keys are; other keys send nothing.
void ModPicKeyCmd(ModPicMonitorState& m) { TQ27n_PicKeyCmd(PicMenuKey(MenuKeyPressed()), m.powerBase); }

constexpr MenuKey<ModPicMonitorState> kModPicMonitorKeys[] = {
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(SelectMonitorModule, st), MenuNext::kStay},
    {{}, MENU_CALL(ModPicKeyCmd, st), MenuNext::kStay},
};

// The head, drawn once, then the module's status every 200 ms.
constexpr Menu<ModPicMonitorState> kModPicMonitor{
    .keys = kModPicMonitorKeys,
    .clear = MenuClear::kNone,
    .head =
        [](ModPicMonitorState&) {
          DrawPicMonitorHead("<0> <1> <2> <3> <4> <5> <E> <X> <Y> <F1-F8> <Q>",
                             " Vcore    0V95     VGX      VDDR     1V8      3V0      5V0",
                             " BL_Version        uC_Version        Module            Temp 0/3S/8S/16S/RT");
        },
    .refresh = [](ModPicMonitorState& m) { ShowModPicStatus(m); },
    .refreshMs = 200,
};

}  // namespace

void TQ27n_VoltMonitor(int& powerBase, int& module, int tempFlag) {
  TQ27n_PicUartReset();
  ModPicMonitorState m{powerBase, module, tempFlag};
  RunMenu(kModPicMonitor, m);
}

std::span<const MenuKey<ModPicMonitorState>> ModPicMonitorKeys() { return kModPicMonitorKeys; }

void TQ27n_VoltMonitorShort() {
  const int remembered = G.nMod;
  std::vector<int> present;
  for (int n = 0; n <= G.gModMax; ++n) {
    if (VSelMod(n) != 0) continue;
    TQ27n_PicUartReset();
    present.push_back(n);
  }

  ClrScr();
  PicPrintAt(1, 1, 10, "TQ27N Module Voltage monitoring:");
  PicPrintAt(3, 1, 15, "    Vcore    0V95     VGX      VDDR     1V8      3V0      5V0      Temp");
  PicPrintAt(14, 1, 15, "    EnVIO    EnVCore  RunCY    RunFPGA  RunHPS   RunDDR   RunPSU   En0V95");
  for (size_t k = 0; k < present.size(); ++k) {
    const std::string number = Hex(uint32_t(present[k] + 1), 1);
    PicPrintAt(5 + int(k), 2, 15, number);
    PicPrintAt(16 + int(k), 2, 15, number);
  }

  plat::Screen& s = plat::Scr();
  bool done = false;
  while (!done) {
    // Nothing to read: the pass still waits for the key that ends the monitor.
    if (present.empty()) {
      plat::SleepKey(100);
      done = !plat::Inkey().empty();
    }
    for (size_t k = 0; k < present.size() && !done; ++k) {
      const int row = int(k);
      VSelMod(present[k]);
      PicSendStr(PicCmd3(kPicStatusQuery));
      std::string answer;
      int error = 0;
      PicRcv(kModPicStatusLen, kShortAnswerMs, answer, 0, error);
      const int flags = error != 0 ? 0 : AnswerByte(answer, 14);
      const std::array<int, 7> readings = error != 0 ? std::array<int, 7>{} : ModPicReadings(answer);
      ShowPicFlags(16 + row, 5, flags);
      ShowPicRails(5 + row, 5, readings, true, flags & 1);
      const int64_t code = VRd32(kSensorReg);
      const int degrees = int(((code * 704) >> 10) - 273);
      PicPrintAt(5 + row, 68, degrees > 50 ? 12 : 10, StrZ(degrees, 2));
      s.NewLine();
      s.SetFg(7);
      done = !plat::Inkey().empty();
    }
  }
  VSelMod(remembered);
  s.SetFg(7);
  s.Locate(1, 1);
}
