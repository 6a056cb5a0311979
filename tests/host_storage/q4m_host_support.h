// A bench for the gen-4 host board's routines: the simulated unit of a scenario with the
// host type set to the Q4M, and the screens shown from each start on recorded.
#pragma once
#include <string>

#include "frames.h"
#include "settings/global_vars.h"
#include "sim_fixture.h"

class Q4mHostTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    Start("");
  }
  // A unit of the scenario; no screen recorded yet.
  virtual void Start(const std::string& scenario) {
    InstallSim(scenario);
    G.gEnQ3M = 3;
    frames_->shots.clear();
  }
  // Whether the error line (row 24, white on light red) showed the text.
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }

  Frames* frames_ = nullptr;
};
