// The production check of a module ID EEPROM (I2cEprChk of offsets 512 to 8191: random
// bytes written page by page with ready polls, then read back) against the simulated
// unit, on the codec board's own mailbox (path 0) and the host board's (path 1): bytes
// checked per second and ready probes per page; beside it, in alternate rounds, plain
// 32-byte I2C writes of as many bytes on the same road to a register device, which need
// no poll. The program's clock is the real one, as with "/SIM"; the screen is headless.
#include <cstdio>
#include <memory>
#include <vector>

#include "access/tq27m_i2c_spi.h"
#include "settings/global_vars.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "fpga_module/i2c_eeprom.h"
#include "platform/io.h"
#include "sim/fpga_module.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kEprModule = 2;
constexpr int kEprFirstBlock = 8;  // offsets 512 on, as the production menus check
constexpr int kEprBytesChecked = 8192 - kEprFirstBlock * 64;
constexpr int kPlainI2cDevice = 0x50;
constexpr int kPlainI2cBytes = 32;

sim::I2cEeprom* InstallEepromUnit(int path) {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  sim::Scenario s;
  std::string error;
  s.ParseText("codec.i2c = 2:1:50\nhost.i2c = 1:50\n", "bench", error);
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath2Avail = 1;
  sim::FpgaModules* m = sim::Active()->Find<sim::FpgaModules>();
  return path == 1 ? m->HostEeprom() : m->CodecEeprom(kEprModule);
}

// Checks and plain writes of as many bytes, in alternate rounds on one unit.
void EepromCheck(benchmark::State& state, int path) {
  sim::I2cEeprom* e = InstallEepromUnit(path);
  const int Sx = path | kEprModule << 8;
  int errors = 0;
  std::vector<int32_t> frame(1 + kPlainI2cBytes);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = int32_t(i);
  Alternate(
      state,
      [&] {
        I2cEprChk(Sx, 1, 0xA0, kEprFirstBlock, 8192, errors);
        if (errors != 0) state.SkipWithError("the check found bytes that did not read back");
      },
      [&] {
        for (int n = 0; n < kEprBytesChecked / kPlainI2cBytes; ++n) {
          int status = -1;
          TQ27m_I2C(Sx, 1, kPlainI2cDevice, 1 + kPlainI2cBytes, 0, status, frame);
          if (status != 0) return state.SkipWithError("the register device did not answer");
        }
      });
  state.counters["probes/page"] = e->WriteCycles() ? double(e->Probes()) / double(e->WriteCycles()) : 0;
  sim::Uninstall();
}

void BM_EepromCheckCodecMailbox(benchmark::State& state) { EepromCheck(state, 0); }
void BM_EepromCheckHostMailbox(benchmark::State& state) { EepromCheck(state, 1); }
BENCHMARK(BM_EepromCheckCodecMailbox)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EepromCheckHostMailbox)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool eepromCheckFigureAdded = AddFigure([](const Results& r) {
  struct Road {
    const char* check;
    const char* name;
  } roads[] = {{"BM_EepromCheckCodecMailbox", "path 0"}, {"BM_EepromCheckHostMailbox", "path 1"}};
  for (const Road& road : roads) {
    if (!Ran(r, road.check)) continue;
    const double checkNs = NsPerIteration(r, road.check), plainNs = ReferenceNs(r, road.check);
    const double check = checkNs > 0 ? kEprBytesChecked / (checkNs / 1e9) : 0;
    const double plain = plainNs > 0 ? kEprBytesChecked / (plainNs / 1e9) : 0;
    std::printf("I2cEprChk 512-8191 on %s: %.0f bytes/s checked, %.1f probes/page; plain 32-byte I2C writes of as "
                "many bytes, in alternate rounds: %.0f bytes/s (check %.2f x)\n",
                road.name, check, Counter(r, road.check, "probes/page"), plain, plain > 0 ? check / plain : 0);
  }
});

}  // namespace
