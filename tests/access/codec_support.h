// A bench for the codec tunnel routines: the simulated unit with a recorder in front of
// the codec tunnel, so that a test sees each exchange as the host processor found it and
// the simulated module still answers.
#pragma once
#include <string>
#include <vector>

#include "frames.h"
#include "settings/access_vars.h"
#include "sim/codec_regs.h"
#include "sim/codec_tunnel.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

// One tunnel exchange: the mailbox bytes 0 to 7 and the frame sent, at the doorbell.
struct TunnelSent {
  std::vector<uint8_t> head;   // bytes 0 to 7
  std::vector<uint8_t> frame;  // bytes 8 on, as many as bytes 4-5 name
  int Module() const { return head[2]; }
  int Out() const { return head[4] | head[5] << 8; }
  int Back() const { return head[6] | head[7] << 8; }
};

class CodecTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    Record();
  }
  // A unit of the scenario, recorded as well.
  void Install(const std::string& scenario) {
    InstallSim(scenario);
    sent_.clear();
    Record();
  }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }

  Frames* frames_ = nullptr;
  std::vector<TunnelSent> sent_;

 private:
  void Record() {
    sim::CodecTunnel* tunnel = Sim().Find<sim::CodecTunnel>();
    Host().On(0x74, [this, tunnel](sim::Unit& u) {
      TunnelSent s;
      s.head.assign(u.Memory(), u.Memory() + 8);
      s.frame.assign(u.Memory() + 8, u.Memory() + 8 + s.Out());
      sent_.push_back(s);
      return tunnel->Run(u);
    });
  }
};
