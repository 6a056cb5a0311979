// The UDP/IP stream cores of an FPGA module's transceiver block: core 1 at the block's
// + 0x1300 (GxIpCore0), core 2 at + 0x1340 (GxIpCore1), reached through the selector's
// road.
#pragma once

// Brings up the core whose register block is at base as node n: the node's address and
// MAC address, subnet mask 255.255.255.0, gateway 192.168.0.1, every multicast group let
// through, then running.
void TQ27m_IpCoreIni(int Sx, int base, int n);
