// Simple register reads per second against the simulated unit on each road of the
// module selector: the host board's mailbox, the codec tunnel through the host board,
// the codec board's own mailbox from the PC, and UDP datagrams to the storage board's
// Linux through the host board. The program's clock is the real one, as with "/SIM";
// the screen is headless. Each rate is given in wall-clock time and in CPU time: a road
// that waited on the clock would show it as the difference.
//
// Beside them, what the simulated unit keeps: the resident memory added by a million
// UDP requests after the first hundred thousand (the unit must not remember every
// request it ever served), and the resident memory per byte of a 64 MB fill of the
// host processor's memory.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "access/sx_road.h"
#include "settings/global_vars.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kModule = 2;
constexpr int32_t kOffset = 0x40;
constexpr double kRequired = 1e6;

void Install() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;  // 32-bit codec registers
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
}

// The road of a path, checked to read back what it wrote; null (the benchmark skipped)
// otherwise.
const SxRoad* ReadyRoad(benchmark::State& state, int path) {
  Install();
  const int Sx = path | kModule << 8;
  const SxRoad* road = SxRoadOf(Sx);
  road->wr32(Sx, kOffset, 0x12345678);
  int32_t v = 0;
  road->rd32(Sx, kOffset, v);
  if (v == 0x12345678) return road;
  state.SkipWithError("the road does not read back what it wrote");
  sim::Uninstall();
  return nullptr;
}

void Road(benchmark::State& state, int path) {
  const SxRoad* road = ReadyRoad(state, path);
  if (!road) return;
  const int Sx = path | kModule << 8;
  int32_t v = 0;
  for (auto _ : state) {
    road->rd32(Sx, kOffset, v);
    benchmark::DoNotOptimize(v);
  }
  state.counters["reads/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  sim::Uninstall();
}

void BM_SimRoadHostMailbox(benchmark::State& state) { Road(state, 1); }
void BM_SimRoadCodecTunnel(benchmark::State& state) { Road(state, 2); }
void BM_SimRoadCodecMailbox(benchmark::State& state) { Road(state, 0); }
void BM_SimRoadUdp(benchmark::State& state) { Road(state, 3); }
BENCHMARK(BM_SimRoadHostMailbox);
BENCHMARK(BM_SimRoadCodecTunnel);
BENCHMARK(BM_SimRoadCodecMailbox);
BENCHMARK(BM_SimRoadUdp);

// Resident bytes of the process now, with the allocator's free memory given back first
// so that what follows takes fresh pages.
double ResidentBytes() {
  malloc_trim(0);
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// A million UDP requests after a hundred thousand: what they add to the resident memory.
void BM_SimUdpMemory(benchmark::State& state) {
  constexpr int kWarmUp = 100000, kRequests = 1000000;
  const SxRoad* road = ReadyRoad(state, 3);
  if (!road) return;
  const int Sx = 3 | kModule << 8;
  int32_t v = 0;
  for (int i = 0; i < kWarmUp; ++i) road->rd32(Sx, kOffset, v);
  double before = 0, after = 0;
  for (auto _ : state) {
    before = ResidentBytes();
    for (int i = 0; i < kRequests; ++i) {
      road->rd32(Sx, kOffset, v);
      benchmark::DoNotOptimize(v);
    }
    after = ResidentBytes();
  }
  state.counters["before MB"] = before / 1e6;
  state.counters["growth MB"] = (after - before) / 1e6;
  sim::Uninstall();
}
BENCHMARK(BM_SimUdpMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// 64 MB of the host processor's memory written in 32-bit words, as a fill of the CPU
// memory test's zone leaves it: resident bytes added per byte written.
void BM_SimHostMemoryFill(benchmark::State& state) {
  constexpr uint32_t kBytes = 64u << 20;
  auto unit = std::make_unique<sim::Unit>(sim::Scenario());
  sim::HostSpace& space = unit->Find<sim::HostCpu>()->Space();
  double perByte = 0;
  for (auto _ : state) {
    const double before = ResidentBytes();
    for (uint32_t a = 0; a < kBytes; a += 4) space.Write(a, 4, a * 2654435761u);
    perByte = (ResidentBytes() - before) / kBytes;
  }
  if (space.Read(kBytes - 4, 4) != (kBytes - 4) * 2654435761u) state.SkipWithError("the memory lost a word");
  state.counters["resident/byte"] = perByte;
}
BENCHMARK(BM_SimHostMemoryFill)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool simRoadsFigureAdded = AddFigure([](const Results& r) {
  for (const char* name : {"BM_SimRoadHostMailbox", "BM_SimRoadCodecTunnel", "BM_SimRoadCodecMailbox", "BM_SimRoadUdp"}) {
    if (!Ran(r, name)) continue;
    const double cpu = Counter(r, name, "reads/s");
    const double ns = NsPerIteration(r, name);
    const double wall = ns > 0 ? 1e9 / ns : 0;
    std::printf("%s: %.0f simple reads/s wall-clock (%.2f x the 1,000,000 required), %.0f/s in CPU time\n", name,
                wall, wall / kRequired, cpu);
  }
  if (Ran(r, "BM_SimUdpMemory"))
    std::printf("UDP requests: a million more add %.1f MB of resident memory (%.1f MB before; flat: about 0)\n",
                Counter(r, "BM_SimUdpMemory", "growth MB"), Counter(r, "BM_SimUdpMemory", "before MB"));
  if (Ran(r, "BM_SimHostMemoryFill"))
    std::printf("simulated host memory: %.3f resident bytes per byte of a 64 MB fill (at most 1.1)\n",
                Counter(r, "BM_SimHostMemoryFill", "resident/byte"));
});

}  // namespace
