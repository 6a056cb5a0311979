// The boards' Linux systems as the host board's UDP service reaches them: the far end of
// every datagram that the host processor sends on the program's behalf (mailbox command
// 0x91). This base peer stands for a network where nobody answers: every request finds
// nothing within its time-out. A model of a board's UDP command service derives from it
// and is handed to the host services (HostServices::SetUdpPeer).
#pragma once
#include <cstdint>
#include <vector>

namespace sim {

class Unit;

// One request of the UDP service as the host processor carries it out.
struct UdpRequest {
  uint32_t address = 0;          // IPv4, first octet in bits 31-24
  int port = 0;
  std::vector<uint8_t> datagram;  // empty: a receive-only request
  int maxReply = 0;               // the most reply bytes the program accepts
  int timeoutMs = 0;              // how long the host waits for a reply
};

class UdpPeer {
 public:
  virtual ~UdpPeer() = default;
  // Delivers the datagram (if any) and gives what comes back within the time-out: the
  // reply bytes (none: nothing came back) and 0, or a negative error code for the host
  // to report. The host copies at most maxReply of the bytes. This peer receives
  // nothing.
  virtual int Exchange(Unit& unit, const UdpRequest& request, std::vector<uint8_t>& reply);
};

}  // namespace sim
