#include "app/startup.h"

#include <cctype>

#include "access/window.h"
#include "access/quit_prg.h"
#include "app/settings.h"
#include "app/production_flow.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/param_file.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kGenlockStd = 0x16;  // the output standard a fresh genlock board gets with "/AGLK"
constexpr int kHintMs = 1500;

bool Has(const std::string& cmd, const char* sw) { return cmd.find(sw) != std::string::npos; }

// The settings folder, or the program folder when it is not there.
void ChooseSettingsFolder() {
  if (plat::ChDir(G.gParamPth)) return;
  plat::KeyCode key;
  MsgLineWait(24, 4, 15, G.gParamPth + " Path Not Found -> Exe Path used", key, 1000);
  G.gParamPth = plat::ExePath();
}

// The hint, for up to 1.5 s (a key ends it early and stays waiting).
void ShowStartHint() {
  MsgLine(kMsgSaveShow, 24, 2, 15, "<F9> for Param Menu  <F8> Reset Menu  <F7> Pic Menu <F6> Res+Boot");
  plat::SleepKey(kHintMs);
  MsgLine(kMsgClear, 24, 2, 15, "");
}

// The action of a start-up key; the pending key comes back cleared where the action
// stands for it.
void StartKey(plat::KeyCode& pending, const StartCalls& c) {
  if (pending == KeyF9) {
    GetParam(G.gParamPth, G.gParamFin);
    int changed = 0;
    c.paramMenu(changed);
    SaveParam(G.gParamPth, G.gParamFin, 1);
  } else if (pending == KeyF8) {
    c.getConf(1, 1);
    c.resetMenu();
    pending.clear();
  } else if (pending == KeyF7) {
    c.n4mDetect();
    c.picMenu();
    pending.clear();
  } else if (pending == KeyF6) {
    c.isaResetWaitBoot(0, 0);
    c.chkGlk(0, 6);
    c.getConf(0, 0);
    c.bootUnit(1);
  }
}

}  // namespace

std::string CommandLine(int argc, const char* const* argv) {
  std::string cmd;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmd += ' ';
    cmd += argv[i];
  }
  return cmd;
}

std::string UpperCommandLine(int argc, const char* const* argv) {
  std::string cmd = CommandLine(argc, argv);
  for (char& ch : cmd) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return cmd;
}

void SetEntryValues() {
  G.gQ3mTDCh = 1;
  G.gN3mCodBuf = 0x1440;
  G.gN3mCodBufE = 0x14A0;
  G.gANchZ = 0xC0;
  G.gANchMADI = 0x80;
}

void StartUp(const std::string& cmd, const StartCalls& c) {
  plat::Scr().Cls();
  G.gModPwrEn = 0;
  WinWr8(kUnitResetByte, 0);
  G.gFiSav = "dat";

  // "/HMEM1" and "/RMEM1" also hold "/HMEM" and "/RMEM": the "1" only adds the codec boards.
  const int codecBoards = Has(cmd, "/HMEM1") || Has(cmd, "/RMEM1") ? 1 : 0;
  if (Has(cmd, "/HMEM")) HostProductionFlow(codecBoards, c);
  if (Has(cmd, "/RMEM")) StorageProductionFlow(codecBoards, c);

  const int aglk = Has(cmd, "/AGLK") ? 1 : 0;
  const bool detect = !Has(cmd, "/DEBUG");
  const bool audio = Has(cmd, "/AUDIO");
  const int bootMode = Has(cmd, "/BOOT") || audio ? 1 : 0;

  plat::Scr().Cls();
  ChooseSettingsFolder();
  plat::ChDir(plat::ExePath());
  c.chkGlk(aglk, kGenlockStd);
  ShowStartHint();
  GetCodeSubDir(G.gParamPth, G.gQ3MCfgFin);

  plat::KeyCode pending = plat::Inkey();
  if (pending.empty() && audio) pending = "Z";
  StartKey(pending, c);

  GetParam(G.gParamPth, G.gParamFin);
  if (detect) {
    c.getConf(1, 0);
    c.bootUnit(bootMode);
  }
  plat::Scr().Cls();
  c.mainMenu(pending);
  // The main menu leaves only through the program's end; should it come back, the
  // program still ends the orderly way.
  QuitPrg();
}
