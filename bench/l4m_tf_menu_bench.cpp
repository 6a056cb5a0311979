// The storage transfer menu's F1 (the eight transfer IDs of n1KB 0x100 filled with their
// patterns in host memory and sent to the storage board) and F2 (the check of host
// receive buffers 1 and 3 after the storage board sent them back), run by their keys
// against the simulated unit, in MB of transfer data per second. Beside each, in
// alternate rounds, the same bytes on this machine without any road: a plain fill and
// copy for F1, a plain fill and compare for F2. The clock is a virtual one and the
// screen headless.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/keycodes.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "host_storage/l4m_engine.h"
#include "host_storage/l4m_tf_menu.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kTfMenuN1KB = 0x100, kTfMenuIds = 8, kTfMenuChecked = 2;
constexpr int kTfMenuHostSx = 1, kTfMenuStorageSx = 3;
constexpr size_t kTfMenuKb = 1024;

plat::ScriptedKeys* tfMenuKeys = nullptr;

// Both stream cores up, the storage descriptors of IDs 0 to 7, the host's receives armed.
void InstallTfMenuUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  tfMenuKeys = keys.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath3Avail = 1;
  TQ27m_IpCoreIni(kTfMenuHostSx, 0x1300, 1);
  TQ27m_IpCoreIni(kTfMenuStorageSx, 0x1300, 2);
  Udp_StaStream(kTfMenuHostSx, 0x1300, 0, 2, 0, 0);
  Udp_StaStream(kTfMenuStorageSx, 0x1300, 0, 1, 0, 0);
  std::string text;
  for (int id = 0; id < kTfMenuIds; ++id)
    L4m_SetTfDesc(kTfMenuStorageSx, id, kTfMenuN1KB, 4, 1, id << 16, 0x1000, text);
}

// The transfer menu with the keys, ending with Q.
void RunTfMenu(std::initializer_list<std::string> keys) {
  for (const std::string& k : keys) tfMenuKeys->Type(k);
  tfMenuKeys->Type("Q");
  L4m_TfMenu(kTfMenuHostSx);
}

// The storage board's return of IDs 1 and 3 (ECC_dec key 4), the receives armed first.
void ReturnIds() {
  RunTfMenu({"r"});
  int loop = 0;
  tfMenuKeys->Type("4");
  tfMenuKeys->Type("Q");
  L4m_EccDecMenu(kTfMenuStorageSx, loop, kTfMenuN1KB, 0x1000);
}

// The plain side: one 1 KB block filled per block sent, the buffer copied; or filled and
// compared with what came back.
struct TfMenuPlain {
  std::vector<uint32_t> block = std::vector<uint32_t>(256), from, to;
  TfMenuPlain() : from(size_t(kTfMenuN1KB) * 256), to(from.size()) {}
  void Fill(int id) {
    for (size_t k = 0; k < from.size(); k += block.size()) {
      for (size_t i = 0; i < block.size(); ++i) block[i] = uint32_t(id << 8) + uint32_t(k + i) * 2654435761u;
      std::memcpy(from.data() + k, block.data(), block.size() * 4);
    }
  }
  void FillCopy() {
    for (int id = 0; id < kTfMenuIds; ++id) {
      Fill(id);
      std::memcpy(to.data(), from.data(), from.size() * 4);
      benchmark::ClobberMemory();
    }
  }
  int FillCompare() {
    int same = 0;
    for (int id = 0; id < kTfMenuChecked; ++id) {
      Fill(id);
      benchmark::ClobberMemory();
      same += std::memcmp(to.data(), from.data(), from.size() * 4) == 0;
    }
    return same;
  }
};

void BM_L4mTfMenuSendAll(benchmark::State& state) {
  InstallTfMenuUnit();
  TfMenuPlain plain;
  Alternate(
      state, [] { RunTfMenu({"F1"}); }, [&] { return TimedSeconds([&] { plain.FillCopy(); }); });
  sim::Uninstall();
}

void BM_L4mTfMenuCheckOneAndThree(benchmark::State& state) {
  InstallTfMenuUnit();
  RunTfMenu({"F1"});
  ReturnIds();
  TfMenuPlain plain;
  int same = 0;
  Alternate(
      state, [] { RunTfMenu({"F2"}); }, [&] { return TimedSeconds([&] { same += plain.FillCompare(); }); });
  benchmark::DoNotOptimize(same);
  sim::Uninstall();
}

BENCHMARK(BM_L4mTfMenuSendAll)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_L4mTfMenuCheckOneAndThree)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool l4mTfMenuFigureAdded = AddFigure([](const Results& r) {
  auto line = [&](const char* name, const char* what, const char* plainWhat, int ids) {
    if (!Ran(r, name)) return;
    const double mb = ids * double(kTfMenuN1KB) * kTfMenuKb / (1024.0 * 1024.0);
    auto rate = [&](double ns) { return ns > 0 ? mb / (ns / 1e9) : 0.0; };
    std::printf("Storage transfer menu %s: %.1f MB/s (%.1f ms); the same bytes on this machine, %s: %.0f MB/s\n", what,
                rate(NsPerIteration(r, name)), NsPerIteration(r, name) / 1e6, plainWhat,
                rate(ReferenceNs(r, name)));
  };
  line("BM_L4mTfMenuSendAll", "F1, eight IDs of 256 KB filled and sent", "plain fill and copy", kTfMenuIds);
  line("BM_L4mTfMenuCheckOneAndThree", "F2, receive buffers 1 and 3 checked", "plain fill and compare",
       kTfMenuChecked);
});

}  // namespace
