// A bench for the EEPROM routines: the simulated unit with every road of the module
// selector available (all eight codec modules, the host board's module, the storage
// board's module behind UDP), the error lines kept in order, and the I2C buses and ID
// EEPROMs of the module each selector reaches.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "error_lines.h"
#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

// Codec module 2 from the PC.
inline constexpr int kCodec2 = 0x0200;

class EepromTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    errors_ = &ErrorLineLog::Install();
    Install(Bench());
  }
  // The scenario the bench starts from.
  virtual std::string Bench() const { return ""; }
  void Install(const std::string& scenario) {
    InstallSim(scenario);
    G.gModAct = 0xFF;
    G.gEnN4M = 1;
    G.gEnQ3M = 3;
    G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
    G.gNmmPageCache = G.gNmmBrdCache = -1;
    errors_->shown.clear();
  }
  sim::FpgaModules& Fpga() { return *Sim().Find<sim::FpgaModules>(); }
  // The I2C buses of the module a selector reaches: the host board's (path 1), the
  // storage board's (path 3) or a codec module's (the module field).
  sim::I2cBus& Bus(int Sx) {
    switch (Sx & 0xF) {
      case 1: return Sim().Find<sim::HostCpu>()->I2c();
      case 3: return Fpga().StorageI2c();
      default: return Sim().Find<sim::CodecRegs>()->I2c(Sx >> 8 & 7);
    }
  }
  // That module's ID EEPROM (the test fails at once when there is none).
  sim::I2cEeprom& IdEeprom(int Sx) {
    sim::I2cEeprom* e = Bus(Sx).Eeprom(1, 0xA0);
    if (!e) throw std::logic_error("no ID EEPROM on that module");
    return *e;
  }
  // Keys for that many messages that wait: each error line takes one, so a test that
  // gives one too few stops with the keys exhausted, and one too many leaves keys.
  void KeysFor(int messages) {
    for (int i = 0; i < messages; ++i) Press({"a"});
  }
  // The error lines shown, in order (the same text shown twice in a row counts once).
  const std::vector<std::string>& Errors() const { return errors_->shown; }

  ErrorLineLog* errors_ = nullptr;
};
