// The storage transfer test of preset 3 (4 transfer IDs of 34000 KB): the
// host-to-storage send and its check on the storage buffers, data and N+1 parity,
// against the simulated unit with both stream cores set up, in MB of transfer data per
// second. Beside it, in alternate rounds, what the same bytes cost this machine without
// any road: a plain copy, the XOR of each row of four blocks into its parity, and a
// compare. The clock is a virtual one and the screen headless.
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

// The same bytes in plain memory: one ID's buffer moved, XORed row by row and compared
// once per ID.
struct TfPlainBytes {
  std::vector<uint8_t> from, to, parity;
  TfPlainBytes() : from(size_t(TfBenchProfile().n1KB) * kKb), to(from.size()), parity(from.size() / 4) {
    for (size_t i = 0; i < from.size(); ++i) from[i] = uint8_t(i * 2654435761u >> 24);
  }
};

void TfPlainCopy(TfPlainBytes& b) {
  for (int id = 0; id < kTfIds; ++id) {
    std::memcpy(b.to.data(), b.from.data(), b.from.size());
    benchmark::ClobberMemory();
  }
}

void TfPlainRowXor(TfPlainBytes& b) {
  const size_t row = 4 * kKb;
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

int TfPlainCompare(TfPlainBytes& b) {
  int same = 0;
  for (int id = 0; id < kTfIds; ++id) {
    benchmark::ClobberMemory();  // the buffers may have changed: compared afresh each time
    same += std::memcmp(b.to.data(), b.from.data(), b.from.size()) == 0;
  }
  return same;
}

// Send and check passes, and the plain copy, row XOR and compare of the same bytes, in
// alternate rounds (each of the three timed on its own).
void BM_L4mTfSendCheckPreset3(benchmark::State& state) {
  InstallTfUnit();
  TfParams p = TfBenchProfile();
  TfPlainBytes b;
  int errors = 0, same = 0;
  std::vector<double> copy, rowXor, compare;
  Alternate(
      state,
      [&] {
        Q4mL4m_TfSend(p);
        L4m_ChkTfRun(p);
        errors += p.errors;
      },
      [&] {
        copy.push_back(TimedSeconds([&] { TfPlainCopy(b); }));
        rowXor.push_back(TimedSeconds([&] { TfPlainRowXor(b); }));
        compare.push_back(TimedSeconds([&] { same += TfPlainCompare(b); }));
        return copy.back() + rowXor.back() + compare.back();
      });
  benchmark::DoNotOptimize(same);
  state.counters["errors"] = errors;
  state.counters["copy_ns"] = MedianOf(copy) * 1e9;
  state.counters["xor_ns"] = MedianOf(rowXor) * 1e9;
  state.counters["compare_ns"] = MedianOf(compare) * 1e9;
  sim::Uninstall();
}

BENCHMARK(BM_L4mTfSendCheckPreset3)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool l4mTfFigureAdded = AddFigure([](const Results& r) {
  const char* const name = "BM_L4mTfSendCheckPreset3";
  if (!Ran(r, name)) return;
  const double mb = TfPassMb();
  auto rate = [&](double ns) { return ns > 0 ? mb / (ns / 1e9) : 0.0; };
  std::printf("Storage transfer preset 3, send plus check of 4 x 34000 KB: %.1f MB/s (%.1f s, %.0f errors); the same "
              "bytes on this machine, in alternate rounds: plain copy %.0f MB/s, row XOR %.0f MB/s, compare %.0f "
              "MB/s\n",
              rate(NsPerIteration(r, name)), NsPerIteration(r, name) / 1e9, Counter(r, name, "errors"),
              rate(Counter(r, name, "copy_ns")), rate(Counter(r, name, "xor_ns")), rate(Counter(r, name, "compare_ns")));
});

}  // namespace
