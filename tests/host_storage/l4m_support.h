// A bench for the storage transfer tests: the simulated unit with the host board's
// module (selector 1) and the storage board's behind UDP (selector 3), both stream cores
// 0x1300 set up as the storage main menu's set-up leaves them (host station 1 streaming
// to station 2 and back), the error lines and every row any screen showed kept, and the
// transfer profile of the storage main menu's presets.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "access/tq27m_access.h"
#include "error_lines.h"
#include "host_storage/l4m_engine.h"
#include "host_storage/l4m_tf_runs.h"
#include "ip/ip_cores.h"
#include "settings/global_vars.h"
#include "sim/board_linux.h"
#include "sim/host_services.h"
#include "sim/storage_engine.h"
#include "sim_fixture.h"

inline constexpr int kHostSx = 1, kStorageSx = 3;
inline constexpr int kCore = 0x1300;

class L4mTfTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    screens_ = &ShownRowsLog::Install();
    Install("");
  }
  // A unit of the scenario; coresUp sets both stream cores up (a failing set-up shows
  // its messages, each waiting for a key the test gives).
  void Install(const std::string& scenario, bool coresUp = true) {
    InstallSim(scenario);
    G.gEnQ3M = 3;
    G.gPath1Avail = G.gPath3Avail = 1;
    if (coresUp) {
      TQ27m_IpCoreIni(kHostSx, kCore, 1);
      TQ27m_IpCoreIni(kStorageSx, kCore, 2);
      Udp_StaStream(kHostSx, kCore, 0, 2, 0, 0);
      Udp_StaStream(kStorageSx, kCore, 0, 1, 0, 0);
    }
    screens_->errorLines.shown.clear();
    screens_->rows.clear();
  }
  static TfParams Preset(int preset) {
    TfParams p;
    SetTfPreset(preset, p);
    return p;
  }

  // The host panel's end flags at the main menu's place, against 10: IDs 1 and 3 back.
  void ExpectEndFlagsGreenAgainstTen() {
    int ok = 0;
    Q4m_TfStatusPanel(kHostSx, 3, 2, 10, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Text(3, 13, 8), "00001010");
    EXPECT_TRUE(Coloured(3, 13, 8, 10, 0));
  }

  sim::StorageEngine& Engine() { return *Sim().Find<sim::StorageEngine>(); }
  sim::PictureMemory& Hbuf() { return Sim().Find<sim::HostServices>()->Hbuf(); }
  sim::BoardMemory& Ddr() { return Sim().Find<sim::BoardLinuxNet>()->Board(0).Ddr(0); }
  // A module register as the program reads it.
  uint32_t Reg(int Sx, int32_t offset) {
    uint32_t v = 0;
    Tq27m_Rd32(Sx, offset, v);
    return v;
  }

  // Register writes of the engine's ranges made by a statement.
  template <class F>
  std::vector<sim::StorageEngine::Written> WritesOf(F f) {
    Engine().RecordWrites(true);
    f();
    std::vector<sim::StorageEngine::Written> w = Engine().Writes();
    Engine().RecordWrites(false);
    return w;
  }

  const std::vector<std::string>& Errors() const { return screens_->errorLines.shown; }
  // Whether a row of a screen shown held the text anywhere.
  bool ShownIn(const std::string& text) const {
    for (const std::string& row : screens_->rows)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // How many rows shown held the text (each different row once).
  int RowsWith(const std::string& text) const {
    int n = 0;
    for (const std::string& row : screens_->rows)
      if (row.find(text) != std::string::npos) ++n;
    return n;
  }

  ShownRowsLog* screens_ = nullptr;
};
