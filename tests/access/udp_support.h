// A bench for the UDP command layer: the simulated unit with its boards' Linux systems
// behind the host board's UDP service, UDP routed through the host board (gUdp_PC = 0),
// and the screens recorded.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "frames.h"
#include "settings/access_vars.h"
#include "sim/board_linux.h"
#include "sim/fpga_module.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

class UdpTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    access_layer::G.gUdp_PC = 0;
  }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  sim::BoardLinux& Board() { return Sim().Find<sim::BoardLinuxNet>()->Board(0); }
  // The registers of the peer's FPGA module (the storage board's), by register offset.
  sim::HostSpace& Module() { return Sim().Find<sim::FpgaModules>()->StorageSpace(); }
  // The datagrams the host board sent (receive-only requests included).
  const std::deque<sim::UdpRequest>& Sent() { return Services().UdpRequests(); }
  // The first n bytes of a datagram.
  static std::vector<uint8_t> Head(const sim::UdpRequest& r, size_t n) {
    return {r.datagram.begin(), r.datagram.begin() + long(std::min(n, r.datagram.size()))};
  }
  // An error line on row 24.
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  // Whether some screen shown held the text anywhere.
  bool Anywhere(const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= 25; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    for (int r = 1; r <= 25; ++r)
      if (Row(r).find(text) != std::string::npos) return true;
    return false;
  }

  Frames* frames_ = nullptr;
};
