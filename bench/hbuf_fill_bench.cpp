// Fill choice "6" of a five-field audio buffer at 50 Hz (192 channels, 960 HBUF writes
// of 23 units), against the simulated unit; beside it, in alternate rounds, the same 960
// writes of records computed beforehand: what the mailbox costs, so that the rest is the
// generator's own share. The clock is a virtual one and the screen headless.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "access/host_buffer.h"
#include "audio/aud_hbuf_record.h"
#include "audio/audio_data.h"
#include "audio/hbuf_fill.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kFillChannels = 192, kFillFields = 5;
constexpr int kFillWrites = kFillChannels * kFillFields;

sim::HostCpu* InstallFillUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.g50Hz = 1;
  G.gZove_ABuf_Nfld = kFillFields;
  G.gANchZ = kFillChannels;
  return sim::Active()->Find<sim::HostCpu>();
}

// The fill and the writes of records computed beforehand, in alternate rounds on one
// unit.
void BM_HbufFillChoice6(benchmark::State& state) {
  sim::HostCpu* cpu = InstallFillUnit();
  const AudBufGeom g = GetAudBufGeom(1, kFillFields);
  // One record per channel and field, as the fill packs them.
  std::vector<std::vector<int32_t>> records;
  for (int c = 0; c < kFillChannels; ++c) {
    for (int f = 0; f < kFillFields; ++f) {
      std::vector<int32_t> values(size_t(4 * g.packedGroups), c * 16 + f);
      values[0] = AudFieldHeader(f, g.fieldSamples[size_t(f)]);
      std::vector<uint32_t> longs(size_t(g.recordUnits) * kHbufUnitWords);
      PackAud24(values, longs);
      records.emplace_back(longs.begin(), longs.end());
    }
  }
  long writes = 0;
  Alternate(
      state,
      [&] {
        const long before = cpu->Runs(0xA5);
        std::string choice = "6";
        ShowFillHbufSineMenu(choice);
        writes = cpu->Runs(0xA5) - before;
      },
      [&] {
        size_t r = 0;
        for (int c = 0; c < kFillChannels; ++c)
          for (int f = 0; f < kFillFields; ++f)
            WrHbuf(uint32_t(AudRecAddr(c, f, 0, g.recordUnits)), g.recordUnits, records[r++]);
      });
  state.counters["writes"] = double(writes);
  sim::Uninstall();
}

BENCHMARK(BM_HbufFillChoice6)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool hbufFillFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_HbufFillChoice6")) return;
  const double fill = NsPerIteration(r, "BM_HbufFillChoice6") / 1e6;
  const double writes = ReferenceNs(r, "BM_HbufFillChoice6") / 1e6;
  std::printf("HBUF fill choice 6, five fields at 50 Hz: %.1f ms (%.0f writes); the same %d writes of "
              "precomputed records, in alternate rounds: %.1f ms; the generator's own share: %.1f ms (%.0f %%)\n",
              fill, Counter(r, "BM_HbufFillChoice6", "writes"), kFillWrites, writes, fill - writes,
              fill > 0 ? (fill - writes) / fill * 100 : 0);
});

}  // namespace
