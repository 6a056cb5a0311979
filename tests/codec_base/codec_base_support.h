// A bench for the codec base board menu and its tools: the simulated unit detected as
// start-up leaves it, the codec boards selected from the PC as the main menu does it
// around the menu, and every screen shown kept.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "app/n4m_detect.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/codec_mailbox.h"
#include "sim/codec_regs.h"
#include "sim_fixture.h"

class CodecBaseTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Start("");
  }
  // A unit of the scenario, detected, the codec boards selected, module 0 selected.
  void Start(const std::string& scenario) {
    InstallSim(scenario);
    log_ = &ScreenLog::Install();
    G.gNmmBrdCache = G.gNmmPageCache = -1;  // a new unit starts unselected
    N4m_Detect();
    VSelCod(1);
    VSelMod(0);
    log_->screens.clear();
    log_->ClearErrors();
  }
  sim::CodecMailbox& Mbx() { return *Sim().Find<sim::CodecMailbox>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }

  // Whether a screen shown had a row that starts with the text (trailing blanks aside).
  bool Shown(const std::string& text) const {
    for (const auto& screen : log_->screens)
      for (const std::string& row : screen)
        if (row.compare(0, text.size(), text) == 0) return true;
    return false;
  }
  // The rows of every screen shown that start with the text, trimmed, in order and once
  // each as they came (a row that stays on screen counts once).
  std::vector<std::string> RowsStarting(const std::string& text) const {
    std::vector<std::string> out;
    for (const auto& screen : log_->screens)
      for (const std::string& row : screen)
        if (row.compare(0, text.size(), text) == 0 &&
            std::find(out.begin(), out.end(), Trimmed(row)) == out.end())
          out.push_back(Trimmed(row));
    return out;
  }
  const std::vector<std::string>& Errors() const { return log_->Errors(); }
  // Types the keys as soon as a screen shows a row that starts with the text.
  void KeyWhenShown(const std::string& text, std::vector<std::string> keys) {
    log_->watch = [this, text, keys, done = false](const plat::Screen& s) mutable {
      if (done) return;
      for (int r = 1; r <= s.Rows(); ++r)
        if (s.RowText(r).compare(0, text.size(), text) == 0) {
          for (const std::string& k : keys) Keys().Type(k);
          done = true;
          return;
        }
    };
  }

  ScreenLog* log_ = nullptr;
};
