// A bench for the program start and the production flows: the simulated unit, the
// screens recorded, and recorders in place of the menus and hardware steps that the start
// hands over to, so that a test sees which of them run, in which order, with which
// arguments and with which settings at that moment.
#pragma once
#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "app/start_calls.h"
#include "console/param_file.h"
#include "frames.h"
#include "platform/paths.h"
#include "sim_fixture.h"

class StartTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    // The settings files of an installed unit, in the settings folder and the program
    // folder alike (a missing one is reported on the error line).
    for (const std::string& folder : {settingsDir_, progDir_}) {
      SaveParam(folder, G.gParamFin, 0);
      SaveCodeSubDir(folder, G.gQ3MCfgFin, 0);
    }
  }

  // Recorders; the boot publishes the paths a boot of a Q4M host board (and, with
  // storage_, of a storage board) would.
  StartCalls Recorder() {
    StartCalls c;
    auto n = [](int v) { return std::to_string(v); };
    c.chkGlk = [=, this](int a, int s) { Log("ChkGlk " + n(a) + "," + n(s)); };
    c.getConf = [=, this](int d, int s) { Log("GetConf " + n(d) + "," + n(s) + " N4M=" + n(G.gEnN4M)); };
    c.bootUnit = [=, this](int m) {
      Log("BootUnit " + n(m) + " N4M=" + n(G.gEnN4M));
      G.gPath1Avail = bootPaths_ ? 1 : 0;
      G.gPath3Avail = bootPaths_ && storage_ ? 1 : 0;
    };
    c.isaResetWaitBoot = [=, this](int d, int e) { Log("IsaResetWaitBoot " + n(d) + "," + n(e)); };
    c.resetMenu = [this] { Log("ResetMenu"); };
    c.n4mDetect = [this] { Log("N4m_Detect"); };
    c.picMenu = [this] { Log("TQ27n_PicMenu"); };
    c.paramMenu = [this](int& changed) {
      Log("ParamMenu");
      changed = 1;
    };
    c.mainMenu = [this](const plat::KeyCode& k) {
      Log("MainMenu");
      pending_ = k;
      mainMenuDir_ = plat::CurDir();
    };
    c.hostDimmTest = [=, this](int& sx) { Log("Q4m_DimmTestMenu " + n(sx)); };
    c.storageDimmTest = [=, this](int& h, int& s) { Log("Q4mL4m_DimmTestMenu " + n(h) + "," + n(s)); };
    return c;
  }

  // Whether some screen shown held the text anywhere.
  bool Anywhere(const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= 25; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }

  void Log(const std::string& call) {
    calls_.push_back(call);
    callMs_.push_back(NowMs());
  }

  std::vector<std::string> calls_;
  std::vector<int64_t> callMs_;
  plat::KeyCode pending_ = "(not dispatched)";
  std::string mainMenuDir_;
  bool bootPaths_ = true;
  bool storage_ = false;
  Frames* frames_ = nullptr;
};
