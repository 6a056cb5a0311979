// A bench for the module selector routines: the simulated unit with the host board, the
// codec boards and the FPGA modules, the detected hardware set as the boot leaves it
// (all eight codec modules, paths 1 to 3 available, generation-4 codec boards behind a
// Q4M host), the transceiver register map and tables loaded, and the screens recorded.
#pragma once
#include <string>

#include "frames.h"
#include "access/tq27m_tables.h"
#include "settings/access_vars.h"
#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

// The selector of the host board's FPGA module.
inline constexpr int kTq27mHostSx = 0x0001;

class Tq27mTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    Install("");
  }
  void Install(const std::string& scenario) {
    InstallSim(scenario);
    access_layer::G.gModAct = 0xFF;
    access_layer::G.gEnN4M = 1;
    access_layer::G.gEnQ3M = 3;
    access_layer::G.gPath1Avail = access_layer::G.gPath2Avail = access_layer::G.gPath3Avail = 1;
    access_layer::G.gNmmPageCache = access_layer::G.gNmmBrdCache = -1;
    TQ27m_SetGxRegMap(0);
    TQ27m_LoadOdiPhaseTab();
    TQ27m_LoadRateProfiles();
    frames_->shots.clear();
  }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::FpgaModules& Fpga() { return *Sim().Find<sim::FpgaModules>(); }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  // Whether the error line showed the text, and how many error lines were shown.
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }

  Frames* frames_ = nullptr;
};
