// Module memory and SPI flash tools on the storage board's road (UDP through the host
// board), against the simulated unit: 1 KB blocks per second of the pattern fill plus
// its check (with one pass and with eight) beside a plain 256-word write and read of the
// same block; and a 1 MB image programmed with SpiLd and compared with SpiVerify, in
// KB/s, beside plain 128-byte flash reads of the 1 MB; each beside its reference in
// alternate rounds. The clock is a virtual one and the screen headless.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "access/tq27m_access.h"
#include "access/tq27m_i2c_spi.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "fpga_module/mod_memory.h"
#include "fpga_module/spi_tools.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sim/fpga_module.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kStorageSx = 0x0003;
constexpr int kBenchBlock = 1000;
constexpr size_t kSpiImage = 1 << 20;
constexpr int kSpiChunk = 128;
const char* const kSpiBenchFile = "spi_1mb.bin";

void InstallStorageUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  const std::string folder = std::filesystem::temp_directory_path().string() + "/q3m_spi_bench";
  std::filesystem::create_directories(folder);
  if (!std::filesystem::exists(folder + "/" + kSpiBenchFile)) {
    std::vector<char> b(kSpiImage);
    for (size_t i = 0; i < b.size(); ++i) b[i] = char(i * 131 + i / 4096);
    std::ofstream(folder + "/" + kSpiBenchFile, std::ios::binary).write(b.data(), long(b.size()));
  }
  plat::ChDir(plat::WinPath(folder));
}

// A plain 256-word write and read of the block: the reference of the fill and check.
void PlainBlock(benchmark::State& state, const std::vector<int32_t>& out, std::vector<int32_t>& in) {
  TQ27m_WrDDR(kStorageSx, int64_t(kBenchBlock) * kModBlockWords, out, kModBlockWords);
  TQ27m_RdDDR(kStorageSx, int64_t(kBenchBlock) * kModBlockWords, in, kModBlockWords);
  if (in != out) state.SkipWithError("the block did not read back");
}

// Fills with their checks and plain block writes and reads, in alternate rounds on one
// unit.
void FillCheck(benchmark::State& state, int passes) {
  InstallStorageUnit();
  std::string report;
  int count = 0;
  std::vector<int32_t> out(kModBlockWords), in(kModBlockWords);
  for (size_t i = 0; i < out.size(); ++i) out[i] = int32_t(i * 0x01010101u);
  Alternate(
      state,
      [&] {
        TQ27m_FillDDR_1KB(kStorageSx, kBenchBlock, 3, 0x1234, 0x5678);
        TQ27m_ChkDDR_1KB(kStorageSx, kBenchBlock, 3, 0x1234, 0x5678, passes, report, count);
        if (passes == 1 && count != 0) state.SkipWithError("the block did not check back");
      },
      [&] { PlainBlock(state, out, in); });
  sim::Uninstall();
}

// Loads with their verifies and plain reads of as many bytes, in alternate rounds on one
// unit.
void SpiLoadVerify(benchmark::State& state) {
  InstallStorageUnit();
  int errors = 0;
  std::vector<int32_t> b(kSpiChunk);
  Alternate(
      state,
      [&] {
        SpiLd(kStorageSx, kSpiBenchFile, 0);
        SpiVerify(kStorageSx, kSpiBenchFile, 0, 1, errors);
        if (errors != 0) state.SkipWithError("the image did not verify");
      },
      [&] {
        for (int32_t address = 0; address < int32_t(kSpiImage); address += kSpiChunk)
          SpiRd_Add24(kStorageSx, address, kSpiChunk, b);
      });
  sim::Uninstall();
}

void BM_ModFillCheck1KB(benchmark::State& state) { FillCheck(state, 1); }
void BM_ModFillCheck1KB8Passes(benchmark::State& state) { FillCheck(state, 8); }
void BM_SpiLdVerify1MB(benchmark::State& state) { SpiLoadVerify(state); }
BENCHMARK(BM_ModFillCheck1KB)->UseManualTime();
BENCHMARK(BM_ModFillCheck1KB8Passes)->UseManualTime();
BENCHMARK(BM_SpiLdVerify1MB)->Unit(benchmark::kMillisecond)->UseManualTime();

// Per second, from nanoseconds per round.
double ModPerSecond(double amount, double ns) { return ns > 0 ? amount / (ns / 1e9) : 0; }

const bool modMemorySpiFigureAdded = AddFigure([](const Results& r) {
  for (const char* name : {"BM_ModFillCheck1KB", "BM_ModFillCheck1KB8Passes"}) {
    if (!Ran(r, name)) continue;
    const double blocks = ModPerSecond(1, NsPerIteration(r, name)), plain = ModPerSecond(1, ReferenceNs(r, name));
    std::printf("%s on the storage road: %.0f blocks/s filled and checked; plain 256-word write and read, in "
                "alternate rounds: %.0f blocks/s (%.2f x)\n",
                name, blocks, plain, plain > 0 ? blocks / plain : 0);
  }
  if (!Ran(r, "BM_SpiLdVerify1MB")) return;
  const double kb = double(kSpiImage) / 1024.0;
  const double load = ModPerSecond(kb, NsPerIteration(r, "BM_SpiLdVerify1MB")),
               reads = ModPerSecond(kb, ReferenceNs(r, "BM_SpiLdVerify1MB"));
  std::printf("SpiLd + SpiVerify of 1 MB: %.0f KB/s; plain 128-byte flash reads of the 1 MB, in alternate rounds: "
              "%.0f KB/s (%.2f x)\n",
              load, reads, reads > 0 ? load / reads : 0);
});

}  // namespace
