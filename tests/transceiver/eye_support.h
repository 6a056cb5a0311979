// A bench for the eye routines: the module selector bench, with the transceiver blocks
// of the simulated modules at hand and their lane window accesses written as text.
#pragma once
#include <string>
#include <vector>

#include "../access/tq27m_support.h"
#include "access/tq27m_access.h"
#include "base/numtext.h"

class EyeTest : public Tq27mTest {
 protected:
  // The block a selector's path reaches (module 0 to 7 of the codec boards on paths 0
  // and 2).
  sim::GxBlock& GxOf(int Sx) {
    switch (Sx & 0xF) {
      case 1: return *Fpga().HostGx();
      case 3: return *Fpga().StorageGx();
      default: return *Fpga().CodecGx(Sx >> 8 & 7);
    }
  }
  // The accesses recorded, lane window only: "W 50C=000000FB", "R 5DC"; busy reads of
  // the channel select left out.
  static std::vector<std::string> Window(const std::vector<sim::GxBlock::Access>& accesses) {
    std::vector<std::string> out;
    for (const sim::GxBlock::Access& a : accesses) {
      if (a.offset >= 0x800) continue;
      out.push_back(a.write ? "W " + Hex(a.offset, 3) + "=" + Hex(a.value, 8) : "R " + Hex(a.offset, 3));
    }
    return out;
  }
  // The UDP command datagrams sent with the given code since the request index from.
  size_t UdpSent(size_t from, int code = -1) {
    size_t n = 0;
    const auto& reqs = Services().UdpRequests();
    for (size_t i = from; i < reqs.size(); ++i)
      if (code < 0 || (reqs[i].datagram[0] << 8 | reqs[i].datagram[1]) == code) ++n;
    return n;
  }
};
