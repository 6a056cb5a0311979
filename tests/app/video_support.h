// A bench for the video set-up of the codec modules: the simulated unit as the boot
// leaves it (all eight codec modules, transceiver register map and rate profiles
// loaded), its modules' video blocks, transceiver blocks and information memories at
// hand, and the screens recorded.
#pragma once
#include <string>

#include "../access/tq27m_support.h"
#include "access/codec_mbx.h"
#include "sim/codec_video.h"
#include "sim/sdi_boards.h"

class VideoTest : public Tq27mTest {
 protected:
  void SetUp() override {
    Tq27mTest::SetUp();
    VSelCod(1);
  }
  // The callers of the video set-up work with the codec boards selected.
  void Install(const std::string& scenario) {
    Tq27mTest::Install(scenario);
    VSelCod(1);
  }
  sim::CodecVideo& Video() { return *Sim().Find<sim::CodecVideo>(); }
  sim::GxBlock& Gx(int m) { return *Fpga().CodecGx(m); }
  // Word 0 (transceiver type) and 1 (transceiver information) of a module's information
  // memory, and its indirect registers.
  void SetGxb(int m, int type, int info) {
    Fpga().CodecRegsOf(m)->window->SetReg(0, uint32_t(type));
    Fpga().CodecRegsOf(m)->window->SetReg(1, uint32_t(info));
  }
  void SetIndirect(int m, uint32_t index, uint32_t value) { Fpga().CodecRegsOf(m)->window->SetReg(index, value); }
  int Reg8(int m, uint32_t reg) { return int(Regs().Reg(m, reg, 1)); }
  // Whether row 24 showed the text at column 3 in white on the background.
  bool Line24(const std::string& text, int bg) const { return frames_->Shown(24, 3, text, 15, bg); }
};
