// The HDD menu's K with n1KB 1024 against the simulated storage board: 1 MB filled with
// the test pattern, written to the disk and read back over the UDP road (the disk
// commands carry n1KB x 8192 bytes for 512-byte sectors) and checked, in MB of checked
// blocks per second. Beside it, in alternate rounds, the same 1 MB copied to another
// buffer and back and compared in this machine's memory. The clock is a virtual one and
// the screen headless.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "access/tq27m_select.h"
#include "access/udp_ucode.h"
#include "bench_folder.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "host_storage/l4m_disks.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kHddBench1KB = 1024;
constexpr double kHddBenchMb = kHddBench1KB / 1024.0;

void InstallHddUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath3Avail = 1;
  TQ27m_SelIP_Brd(kSxPathUdp);
  // The disk commands need the board's disk-test microcode running.
  std::ofstream("ucode.bin", std::ios::binary) << "microcode";
  UDwlUcode("ucode.bin");
}

long PlainCopyPass(std::vector<uint8_t>& ddr, std::vector<uint8_t>& disk, int seed) {
  for (size_t i = 0; i < ddr.size(); ++i) ddr[i] = uint8_t(i * 31 + size_t(seed));
  std::memcpy(disk.data(), ddr.data(), ddr.size());
  std::vector<uint8_t> back(disk);
  benchmark::ClobberMemory();
  return std::memcmp(back.data(), ddr.data(), ddr.size()) != 0;
}

void BM_L4mHddWrRd(benchmark::State& state) {
  BenchFolder folder;
  InstallHddUnit();
  std::vector<uint8_t> ddr(kHddBench1KB * 1024), disk(ddr.size());
  long errors = 0;
  int seed = 0;
  Alternate(
      state,
      [&] {
        ++seed;
        int error = 0;
        L4m_HddWrDsk(kSxPathUdp, kHddBench1KB, seed, kHddFillCheck, kSector512B, 0, error);
        errors += error;
        L4m_HddRdDsk(kSxPathUdp, kHddBench1KB, seed, kHddFillCheck, kSector512B, 0, error);
        errors += error;
      },
      [&] { errors += PlainCopyPass(ddr, disk, seed); });
  if (errors != 0) state.SkipWithError("the disk path lost data");
  sim::Uninstall();
}
BENCHMARK(BM_L4mHddWrRd)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool l4mHddFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_L4mHddWrRd")) return;
  const double op = NsPerIteration(r, "BM_L4mHddWrRd"), ref = ReferenceNs(r, "BM_L4mHddWrRd");
  if (op > 0 && ref > 0)
    std::printf("HDD write and read back (K, n1KB 1024, over UDP): %.2f MB/s of checked blocks on the simulated "
                "disk; the same 1 MB copied out, back and compared in memory in alternate rounds: %.0f MB/s\n",
                kHddBenchMb / op * 1e9, kHddBenchMb / ref * 1e9);
});

}  // namespace
