// The PIC bridge on the simulated link of codec module 2 through the host board's codec
// tunnel: a retimer eye-opening map read one count at a time (4,096 reads of register
// 0x25) and a 64 KB EEPROM load (2,048 writes of 32 bytes, each with its ready polling),
// each beside as many simple register reads of the same road as the operation made
// bridged I2C transactions; and a 64 KB EEPROM saved through its dump screen (2,048
// reads of 32 bytes, the keys typed ahead), beside the load. Each pair runs in alternate
// rounds; each operation also gives the time its bytes take on a board's serial wire at
// the debug mode's 320,000 baud, what it costs on a real board. The program's clock is
// the real one; the screen is headless.
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "access/sx_road.h"
#include "console/keycodes.h"
#include "settings/global_vars.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/sdi_eeprom.h"
#include "pic/sdi_epr_screens.h"
#include "pic/ve410_eom.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "sdi_wire.h"
#include "sim/scenario.h"
#include "sim/sdi_boards.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kLink = 2;
constexpr int kSx = 0x0002 | kLink << 8;
constexpr int32_t kRefOffset = 0x40;
constexpr int kEepromSize = 0x10000;
constexpr char kImage[] = "bench64k.bin";

// Keys typed ahead, taken as the program asks; none when they run out.
class TypedAhead final : public plat::KeySource {
 public:
  void Type(std::initializer_list<plat::KeyCode> keys) { keys_.insert(keys_.end(), keys); }
  plat::KeyCode Read() override {
    if (keys_.empty()) return "";
    plat::KeyCode k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool Pending() override { return !keys_.empty(); }
  bool WaitFor(int) override { return !keys_.empty(); }
  bool IsHeld(int) override { return false; }

 private:
  std::deque<plat::KeyCode> keys_;
};

sim::SdiPic* InstallBridgeUnit(std::unique_ptr<plat::KeySource> keys = nullptr) {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::make_unique<plat::RealClock>());
  sim::Scenario s;
  std::string error;
  if (!s.ParseText("sdi.state.debug_fast = 0x004\nsdi.i2c = 2:0:30:ve410 2:1:A0:eeprom10000\n", "bench", error))
    return nullptr;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gPath1Avail = G.gPath2Avail = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  Zulp_ComIni(kSx, kSdiDebugBaud);
  return &sim::Active()->Find<sim::SdiIoBoards>()->Pic(kLink);
}

void ReadEom() {
  EomMap map;
  Zulp_VE410_RdEom(kSx, 0, kVe410Address, 1, 2, 8, 1, map);
}

// A folder of its own for the image file, for the whole run.
struct ImageFolder {
  ImageFolder() {
    dir = std::filesystem::temp_directory_path() / ("q3m_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> bytes(kEepromSize);
    std::iota(bytes.begin(), bytes.end(), uint8_t(0));
    plat::WriteBytes((dir / kImage).string(), bytes);
  }
  ~ImageFolder() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};
ImageFolder& TheImageFolder() {
  static ImageFolder folder;
  return folder;
}

void LoadEeprom() {
  const ImageFolder& folder = TheImageFolder();
  Zulp_EprLoad(kSx, 1, 0xA0, kEepromSize, 0, (folder.dir / kImage).string());
}

// What one run of an operation made: bridged transactions, and its bytes on the wire.
struct BridgedRun {
  long transactions = 0;
  SdiWire wire;
};
template <class Op>
BridgedRun CountBridged(sim::SdiPic& pic, Op op) {
  BridgedRun run;
  const long before = pic.BridgeCommands();
  run.wire = SdiWireOf(op);
  run.transactions = pic.BridgeCommands() - before;
  return run;
}

void PutBridged(benchmark::State& state, const BridgedRun& run) {
  state.counters["transactions"] = double(run.transactions);
  state.counters["wire_bytes"] = double(run.wire.bytes);
  state.counters["wire_ms"] = run.wire.seconds * 1e3;
  state.counters["wire_baud"] = run.wire.Baud();
}

// An operation, and as many simple reads of the same road as it makes bridged
// transactions, in alternate rounds on one unit.
template <class Op>
void Bridged(benchmark::State& state, Op op) {
  sim::SdiPic* pic = InstallBridgeUnit();
  if (!pic) return state.SkipWithError("the scenario was refused");
  const BridgedRun run = CountBridged(*pic, op);
  const SxRoad* road = SxRoadOf(kSx);
  int32_t v = 0;
  Alternate(state, op, [&] {
    for (long i = 0; i < run.transactions; ++i) {
      road->rd32(kSx, kRefOffset, v);
      benchmark::DoNotOptimize(v);
    }
  });
  PutBridged(state, run);
  sim::Uninstall();
}

// The whole EEPROM saved to a new file through the dump screen: its page drawn, "S", a
// new name at the file selector, the save, the page drawn again, "Q"; in alternate
// rounds with the load of the same 64 KB, each round on a fresh unit (the time of its
// set-up left out), as each ran alone.
void BM_SdiEprDumpSave64K(benchmark::State& state) {
  const ImageFolder& folder = TheImageFolder();
  if (chdir(folder.dir.c_str()) != 0) return state.SkipWithError("no folder for the image");
  // A fresh unit with keys to type ahead; null when the scenario was refused.
  const auto saveUnit = []() -> TypedAhead* {
    auto owned = std::make_unique<TypedAhead>();
    TypedAhead* keys = owned.get();
    return InstallBridgeUnit(std::move(owned)) ? keys : nullptr;
  };
  const auto dump = [&](TypedAhead& keys) {
    std::filesystem::remove(folder.dir / "saved.bin");
    keys.Type({"S", KeyIns, "s", "a", "v", "e", "d", KeyEnter, "Q"});
    int size = kEepromSize;
    I2CEprDump(kSx, 1, 0xA0, size);
  };
  TypedAhead* keys = saveUnit();
  if (!keys) return state.SkipWithError("the scenario was refused");
  const BridgedRun run = CountBridged(sim::Active()->Find<sim::SdiIoBoards>()->Pic(kLink), [&] { dump(*keys); });
  Alternate(
      state,
      [&] {
        TypedAhead* k = saveUnit();
        return k ? TimedSeconds([&] { dump(*k); }) : 0.0;
      },
      [&] { return InstallBridgeUnit() ? TimedSeconds(LoadEeprom) : 0.0; });
  PutBridged(state, run);
  std::error_code missing;
  if (std::filesystem::file_size(folder.dir / "saved.bin", missing) != uintmax_t(kEepromSize))
    state.SkipWithError("the saved file does not hold the EEPROM");
  sim::Uninstall();
}

void BM_SdiBridgeEomN1(benchmark::State& state) { Bridged(state, ReadEom); }
void BM_SdiBridgeEprLoad64K(benchmark::State& state) { Bridged(state, LoadEeprom); }
BENCHMARK(BM_SdiBridgeEomN1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SdiBridgeEprLoad64K)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SdiEprDumpSave64K)->Unit(benchmark::kMillisecond)->UseManualTime();

// The bytes of a run on a board's wire, and the time they take there.
void PrintWire(const Results& r, const char* name) {
  std::printf("; %s\n",
              SdiWireText(Counter(r, name, "wire_bytes"), Counter(r, name, "wire_ms"), Counter(r, name, "wire_baud"))
                  .c_str());
}

const bool sdiBridgeFigureAdded = AddFigure([](const Results& r) {
  struct Pair {
    const char* what;
    const char* op;
  } pairs[] = {{"Zulp_VE410_RdEom n 1", "BM_SdiBridgeEomN1"}, {"Zulp_EprLoad 64 KB", "BM_SdiBridgeEprLoad64K"}};
  for (const Pair& p : pairs) {
    if (!Ran(r, p.op)) continue;
    const double op = NsPerIteration(r, p.op) / 1e6, ref = ReferenceNs(r, p.op) / 1e6;
    std::printf("%s: %.1f ms simulated for %.0f bridged I2C transactions; as many simple reads of the road, in "
                "alternate rounds: %.1f ms (%.1f x)",
                p.what, op, Counter(r, p.op, "transactions"), ref, ref > 0 ? op / ref : 0.0);
    PrintWire(r, p.op);
  }
  if (!Ran(r, "BM_SdiEprDumpSave64K")) return;
  const double save = NsPerIteration(r, "BM_SdiEprDumpSave64K") / 1e6,
               load = ReferenceNs(r, "BM_SdiEprDumpSave64K") / 1e6;
  std::printf("I2CEprDump save 64 KB: %.1f ms simulated for %.0f bridged I2C transactions; Zulp_EprLoad 64 KB, in "
              "alternate rounds: %.1f ms (%.2f x)",
              save, Counter(r, "BM_SdiEprDumpSave64K", "transactions"), load, load > 0 ? save / load : 0.0);
  PrintWire(r, "BM_SdiEprDumpSave64K");
});

}  // namespace
