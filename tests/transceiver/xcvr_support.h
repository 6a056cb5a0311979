// A bench for the codec-module transceiver routines: the simulated unit with its eight
// codec modules, the codec boards selected from the PC and codec module 3 selected for
// the mailbox, the error lines kept in order and every row any screen showed; views of
// module 3's transceiver channels, registers, inputs, FPLL and data movers, and of the
// host board module's transfer engines.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/tq27m_tables.h"
#include "install_presenter.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "error_lines.h"
#include "sim_fixture.h"

inline constexpr int kXcvrModule = 3;

class XcvrTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    screens_ = &ShownRowsLog::Install();
    Install("");
  }
  void Install(const std::string& scenario) {
    InstallSim(scenario);
    G.gModAct = 0xFF;
    G.gEnN4M = 1;
    G.gEnQ3M = 3;
    G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
    G.gNmmPageCache = G.gNmmBrdCache = -1;
    TQ27m_SetGxRegMap(0);
    VSelCod(1);
    VSelMod(kXcvrModule);
    screens_->errorLines.shown.clear();
    screens_->rows.clear();
  }

  sim::FpgaModules& Fpga() { return *Sim().Find<sim::FpgaModules>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::GxBlock& Gx() { return *Fpga().CodecGx(kXcvrModule); }
  sim::FpgaModules::ModuleRegs& Mod() { return *Fpga().CodecRegsOf(kXcvrModule); }
  sim::FpgaModules::ModuleRegs& HostMod() { return *Fpga().HostRegs(); }
  // A register word (module register 4 x word) of a channel byte.
  uint32_t Word(int channelByte, int word) { return Gx().Word(channelByte, word); }
  void SetWord(int channelByte, int word, uint32_t v) { Gx().SetWord(channelByte, word, v); }
  uint32_t Reg(uint32_t address, int width = 4) { return Regs().Reg(kXcvrModule, address, width); }
  void SetReg(uint32_t address, uint32_t v, int width = 4) { Regs().SetReg(kXcvrModule, address, width, v); }

  // Keys for that many messages that wait for one.
  void KeysFor(int messages) {
    for (int i = 0; i < messages; ++i) Press({"a"});
  }
  const std::vector<std::string>& Errors() const { return screens_->errorLines.shown; }
  // Whether a row of a screen shown (while the program waited) started with the text.
  bool Shown(const std::string& text) const {
    for (const std::string& row : screens_->rows)
      if (row.compare(0, text.size(), text) == 0) return true;
    return false;
  }
  // Whether a row shown held the text anywhere.
  bool ShownIn(const std::string& text) const {
    for (const std::string& row : screens_->rows)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

  ShownRowsLog* screens_ = nullptr;
};
