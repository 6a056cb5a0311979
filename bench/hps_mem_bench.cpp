// The picture fetch of a 960 x 540 picture from a codec module's processor memory, and
// the memory viewer's save of 1 MB, each beside (in alternate rounds) the bare transfers
// it makes: the fetch's block reads of at most 256 bytes per line, and the save's 32-bit
// reads. What the routines add is the sample scaling, the chroma interpolation, the
// packing, the file and the key polls. The program's clock is the real one, as with
// "/SIM"; the screen is headless.
#include <cstdio>
#include <memory>
#include <vector>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/n4m_detect.h"
#include "bench_folder.h"
#include "codec_base/hps_mem.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr uint32_t kHpsBenchPict = 0x1C000000;
constexpr int kHpsBenchPix = 960, kHpsBenchLines = 540;
constexpr int64_t kHpsBenchSave = 1 << 20;

void InstallHpsUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gNmmBrdCache = G.gNmmPageCache = -1;
  N4m_Detect();
  VSelCod(1);
  VSelMod(0);
}

// The fetch's reads alone: each line in blocks of at most 256 bytes.
void HpsBareLines(uint32_t address, int lines, int bytes) {
  std::vector<int32_t> buf(static_cast<size_t>(bytes));
  for (int l = 0; l < lines; ++l)
    for (int off = 0; off < bytes; off += kVBlkMax) {
      const int n = bytes - off < kVBlkMax ? bytes - off : kVBlkMax;
      VRdBlk(address, 6, n, 4, buf, off);
      address += uint32_t(n);
    }
}

void BM_HpsGetPict960x540(benchmark::State& state) {
  InstallHpsUnit();
  Alternate(
      state, [] { Hps_GetPict(kHpsBenchPix, kHpsBenchLines, kHpsBenchPict, 1); },
      [] {
        HpsBareLines(kHpsBenchPict, kHpsBenchLines, kHpsBenchPix);
        HpsBareLines(kHpsBenchPict + 0x80000, kHpsBenchLines / 2, kHpsBenchPix / 2);
        HpsBareLines(kHpsBenchPict + 0xA0000, kHpsBenchLines / 2, kHpsBenchPix / 2);
      });
  sim::Uninstall();
}
BENCHMARK(BM_HpsGetPict960x540)->Iterations(4)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_HpsMemViewSave1MB(benchmark::State& state) {
  BenchFolder folder;
  InstallHpsUnit();
  Alternate(
      state,
      [] {
        std::FILE* f = std::fopen("save.Bin", "wb");
        HpsMemToFile(kHpsBenchPict, kHpsBenchPict + kHpsBenchSave - 256, f);
        std::fclose(f);
      },
      [] {
        for (int64_t a = 0; a < kHpsBenchSave; a += 4) VRd32Ext(kHpsBenchPict + uint32_t(a));
      });
  sim::Uninstall();
}
BENCHMARK(BM_HpsMemViewSave1MB)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool hpsMemFigureAdded = AddFigure([](const Results& r) {
  if (Ran(r, "BM_HpsGetPict960x540"))
    std::printf("Picture fetch of 960 x 540 from processor memory: %.1f ms; its bare block reads, in alternate "
                "rounds: %.1f ms\n",
                NsPerIteration(r, "BM_HpsGetPict960x540") / 1e6, ReferenceNs(r, "BM_HpsGetPict960x540") / 1e6);
  if (Ran(r, "BM_HpsMemViewSave1MB"))
    std::printf("Processor memory viewer save of 1 MB: %.1f ms; its bare 32-bit reads, in alternate rounds: "
                "%.1f ms\n",
                NsPerIteration(r, "BM_HpsMemViewSave1MB") / 1e6, ReferenceNs(r, "BM_HpsMemViewSave1MB") / 1e6);
});

}  // namespace
