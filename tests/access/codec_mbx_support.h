// A bench for the codec-board mailbox routines: the simulated unit with its codec boards,
// the detected module mask set as detection would leave it, the codec boards selected,
// and the screens shown recorded (for the error lines).
#pragma once
#include <string>
#include <vector>

#include "frames.h"
#include "access/codec_mbx.h"
#include "settings/access_vars.h"
#include "sim/codec_firmware.h"
#include "sim/codec_mailbox.h"
#include "sim/codec_regs.h"
#include "sim_fixture.h"

class MbxTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    Install("");
  }
  // A unit of the scenario (with a trace file "m.trc"); modules present as detected.
  void Install(const std::string& scenario, int present = 0xFF) {
    InstallSim("trace = m.trc\n" + scenario);
    access_layer::G.gModAct = present;
    access_layer::G.gNmmPageCache = access_layer::G.gNmmBrdCache = -1;
    VSelCod(1);
    frames_->shots.clear();
  }
  sim::CodecMailbox& Mbx() { return *Sim().Find<sim::CodecMailbox>(); }
  sim::CodecFirmware& Fw() { return *Sim().Find<sim::CodecFirmware>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  // Whether the error line showed the text.
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  // Window accesses traced from now on (Mark, then Since).
  void Mark() { mark_ = TraceAccesses("m.trc").size(); }
  std::vector<std::string> Since() {
    auto all = TraceAccesses("m.trc");
    return std::vector<std::string>(all.begin() + long(std::min(mark_, all.size())), all.end());
  }

  Frames* frames_ = nullptr;

 private:
  size_t mark_ = 0;
};
