// A bench for the audio board routines: the simulated unit with its audio board behind
// the audio FPGA's window, the error lines kept in order.
#pragma once
#include <string>
#include <vector>

#include "error_lines.h"
#include "frames.h"
#include "settings/global_vars.h"
#include "sim/audio_board.h"
#include "sim/sim_libraries.h"
#include "sim_fixture.h"

// The screens shown and the error lines among them.
class J3mScreens final : public plat::Presenter {
 public:
  void Present(const plat::Screen& s) override {
    frames.Present(s);
    errors.Present(s);
  }
  Frames frames;
  ErrorLineLog errors;
};

class J3mTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    screens_ = &InstallPresenter<J3mScreens>();
    errors_ = &screens_->errors;
    frames_ = &screens_->frames;
    Install("");
  }
  void TearDown() override {
    // No routine reaches past the DPRAM half of the window.
    if (sim::Active()) {
      EXPECT_EQ(Board().WindowFaults(), 0);
    }
    SimTest::TearDown();
  }
  void Install(const std::string& scenario) {
    InstallSim(scenario);
    G.gCodVidCtlBase = int32_t(sim::AudioBoard::kWindow);
    errors_->shown.clear();
    frames_->shots.clear();
  }
  sim::AudioBoard& Board() { return *Sim().Find<sim::AudioBoard>(); }
  // DPRAM bytes as the board holds them.
  std::vector<int> Dpram(int from, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(Board().Dpram(from + i));
    return out;
  }

  J3mScreens* screens_ = nullptr;
  ErrorLineLog* errors_ = nullptr;
  Frames* frames_ = nullptr;
};
