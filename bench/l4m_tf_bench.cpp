// The storage transfer test of preset 3 (4 transfer IDs of 34000 KB): the host-to-storage
// send and its check on the storage buffers, data and N+1 parity, against the simulated
// unit with both stream cores set up, in MB of transfer data per second. Beside it, what
// the same bytes cost this machine without any road: a plain copy, the XOR of each row of
// four blocks into its parity, and a compare. The clock is a virtual one and the screen
// headless.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "host_storage/l4m_engine.h"
#include "host_storage/l4m_tf_runs.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kTfPreset = 3, kTfIds = 4;
constexpr size_t kKb = 1024;

TfParams TfBenchProfile() {
  TfParams p;
  SetTfPreset(kTfPreset, p);
  return p;
}

// MB of transfer data in one pass: every ID's n1KB.
double TfPassMb() { return kTfIds * double(TfBenchProfile().n1KB) / 1024.0; }

void InstallTfUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath3Avail = 1;
  const TfParams p = TfBenchProfile();
  TQ27m_IpCoreIni(p.hostSx, 0x1300, 1);
  TQ27m_IpCoreIni(p.storageSx, 0x1300, 2);
  Udp_StaStream(p.hostSx, 0x1300, 0, 2, 0, 0);
  Udp_StaStream(p.storageSx, 0x1300, 0, 1, 0, 0);
}

void BM_L4mTfSendCheckPreset3(benchmark::State& state) {
  InstallTfUnit();
  TfParams p = TfBenchProfile();
  int errors = 0;
  for (auto _ : state) {
    Q4mL4m_TfSend(p);
    L4m_ChkTfRun(p);
    errors += p.errors;
  }
  state.counters["errors"] = errors;
  sim::Uninstall();
}

// The same bytes in plain memory: one ID's buffer moved, XORed row by row and compared
// once per ID.
struct TfPlainBytes {
  std::vector<uint8_t> from, to, parity;
  TfPlainBytes() : from(size_t(TfBenchProfile().n1KB) * kKb), to(from.size()), parity(from.size() / 4) {
    for (size_t i = 0; i < from.size(); ++i) from[i] = uint8_t(i * 2654435761u >> 24);
  }
};

void BM_L4mTfPlainCopy(benchmark::State& state) {
  TfPlainBytes b;
  for (auto _ : state)
    for (int id = 0; id < kTfIds; ++id) {
      std::memcpy(b.to.data(), b.from.data(), b.from.size());
      benchmark::ClobberMemory();
    }
}

void BM_L4mTfPlainRowXor(benchmark::State& state) {
  TfPlainBytes b;
  const size_t row = 4 * kKb;
  for (auto _ : state)
    for (int id = 0; id < kTfIds; ++id) {
      for (size_t r = 0; r + row <= b.from.size(); r += row) {
        uint8_t* out = b.parity.data() + r / 4;
        std::memcpy(out, b.from.data() + r, kKb);
        for (size_t k = 1; k < 4; ++k)
          for (size_t i = 0; i < kKb; ++i) out[i] ^= b.from[r + k * kKb + i];
      }
      benchmark::ClobberMemory();
    }
}

void BM_L4mTfPlainCompare(benchmark::State& state) {
  TfPlainBytes b;
  b.to = b.from;
  int same = 0;
  for (auto _ : state)
    for (int id = 0; id < kTfIds; ++id) {
      benchmark::ClobberMemory();  // the buffers may have changed: compared afresh each time
      same += std::memcmp(b.to.data(), b.from.data(), b.from.size()) == 0;
    }
  benchmark::DoNotOptimize(same);
}

BENCHMARK(BM_L4mTfSendCheckPreset3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_L4mTfPlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_L4mTfPlainRowXor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_L4mTfPlainCompare)->Unit(benchmark::kMillisecond);

const bool l4mTfFigureAdded = AddFigure([](const Results& r) {
  const double mb = TfPassMb();
  auto rate = [&](const char* name) {
    const double s = NsPerIteration(r, name) / 1e9;
    return s > 0 ? mb / s : 0.0;
  };
  std::printf("Storage transfer preset 3, send plus check of 4 x 34000 KB: %.1f MB/s (%.1f s, %.0f errors); the same "
              "bytes on this machine: plain copy %.0f MB/s, row XOR %.0f MB/s, compare %.0f MB/s\n",
              rate("BM_L4mTfSendCheckPreset3"), NsPerIteration(r, "BM_L4mTfSendCheckPreset3") / 1e9,
              Counter(r, "BM_L4mTfSendCheckPreset3", "errors"), rate("BM_L4mTfPlainCopy"),
              rate("BM_L4mTfPlainRowXor"), rate("BM_L4mTfPlainCompare"));
});

}  // namespace
