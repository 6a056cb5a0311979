// Module memory and SPI flash tools on the storage board's road (UDP through the host
// board), against the simulated unit: 1 KB blocks per second of the pattern fill plus
// its check (with one pass and with eight) beside a plain 256-word write and read of the
// same block; and a 1 MB image programmed with SpiLd and compared with SpiVerify, in
// KB/s, beside plain 128-byte flash reads. The clock is a virtual one and the screen
// headless.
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

void FillCheck(benchmark::State& state, int passes) {
  InstallStorageUnit();
  std::string report;
  int count = 0;
  for (auto _ : state) {
    TQ27m_FillDDR_1KB(kStorageSx, kBenchBlock, 3, 0x1234, 0x5678);
    TQ27m_ChkDDR_1KB(kStorageSx, kBenchBlock, 3, 0x1234, 0x5678, passes, report, count);
    if (passes == 1 && count != 0) return state.SkipWithError("the block did not check back");
  }
  state.counters["blocks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  sim::Uninstall();
}

void PlainBlock(benchmark::State& state) {
  InstallStorageUnit();
  std::vector<int32_t> out(kModBlockWords), in(kModBlockWords);
  for (size_t i = 0; i < out.size(); ++i) out[i] = int32_t(i * 0x01010101u);
  for (auto _ : state) {
    TQ27m_WrDDR(kStorageSx, int64_t(kBenchBlock) * kModBlockWords, out, kModBlockWords);
    TQ27m_RdDDR(kStorageSx, int64_t(kBenchBlock) * kModBlockWords, in, kModBlockWords);
    if (in != out) return state.SkipWithError("the block did not read back");
  }
  state.counters["blocks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  sim::Uninstall();
}

void SpiLoadVerify(benchmark::State& state) {
  InstallStorageUnit();
  int errors = 0;
  for (auto _ : state) {
    SpiLd(kStorageSx, kSpiBenchFile, 0);
    SpiVerify(kStorageSx, kSpiBenchFile, 0, 1, errors);
    if (errors != 0) return state.SkipWithError("the image did not verify");
  }
  state.counters["KB/s"] = benchmark::Counter(double(state.iterations()) * double(kSpiImage) / 1024.0,
                                              benchmark::Counter::kIsRate);
  sim::Uninstall();
}

void SpiPlainReads(benchmark::State& state) {
  InstallStorageUnit();
  std::vector<int32_t> b(kSpiChunk);
  int32_t address = 0;
  for (auto _ : state) {
    SpiRd_Add24(kStorageSx, address, kSpiChunk, b);
    address = (address + kSpiChunk) & 0xFFFFF;
  }
  state.counters["KB/s"] = benchmark::Counter(double(state.iterations()) * kSpiChunk / 1024.0,
                                              benchmark::Counter::kIsRate);
  sim::Uninstall();
}

void BM_ModFillCheck1KB(benchmark::State& state) { FillCheck(state, 1); }
void BM_ModFillCheck1KB8Passes(benchmark::State& state) { FillCheck(state, 8); }
void BM_ModPlain256Words(benchmark::State& state) { PlainBlock(state); }
void BM_SpiLdVerify1MB(benchmark::State& state) { SpiLoadVerify(state); }
void BM_SpiRead128(benchmark::State& state) { SpiPlainReads(state); }
BENCHMARK(BM_ModFillCheck1KB);
BENCHMARK(BM_ModFillCheck1KB8Passes);
BENCHMARK(BM_ModPlain256Words);
BENCHMARK(BM_SpiLdVerify1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpiRead128);

const bool modMemorySpiFigureAdded = AddFigure([](const Results& r) {
  const double plain = Counter(r, "BM_ModPlain256Words", "blocks/s");
  for (const char* name : {"BM_ModFillCheck1KB", "BM_ModFillCheck1KB8Passes"}) {
    const double blocks = Counter(r, name, "blocks/s");
    std::printf("%s on the storage road: %.0f blocks/s filled and checked; plain 256-word write and read: "
                "%.0f blocks/s (%.2f x)\n",
                name, blocks, plain, plain > 0 ? blocks / plain : 0);
  }
  const double load = Counter(r, "BM_SpiLdVerify1MB", "KB/s"), reads = Counter(r, "BM_SpiRead128", "KB/s");
  std::printf("SpiLd + SpiVerify of 1 MB: %.0f KB/s; plain 128-byte flash reads: %.0f KB/s (%.2f x)\n", load, reads,
              reads > 0 ? load / reads : 0);
});

}  // namespace
