/*
 * Nobody answers: every exchange yields no reply bytes and status 0.
 */
#include "sim/udp_peer.h"

namespace sim {

int UdpPeer::Exchange(Unit&, const UdpRequest&, std::vector<uint8_t>& reply) {
  reply.clear();
  return 0;
}

}  // namespace sim
