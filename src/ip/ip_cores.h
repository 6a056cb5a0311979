// The UDP/IP stream cores of an FPGA module's transceiver block: core 1 at the block's
// + 0x1300 (GxIpCore0, the first SFP port), core 2 at + 0x1340 (GxIpCore1, the second),
// reached through the selector's road. A core's register block, 32-bit words from its
// base:
//   + 0x00 own IPv4 address       + 0x04 subnet mask         + 0x08 gateway
//   + 0x0C UDP port pair          + 0x10 destination         + 0x14 stream number (a
//          (high and low 16 bits)        (host or group)            write starts the
//                                                                   address resolution)
//   + 0x18 MAC bytes 2-5          + 0x1C MAC bytes 0-1       + 0x20 control: 0x87 while
//                                                                   configuring, 0x80
//                                                                   addressed, 0x280 run,
//                                                                   0x180 stream set-up
//   + 0x24 hash table index (128 + i: word i)                + 0x30 hash table word
//   + 0x3C written: stream control (2 x stream, + 1 starts it); read: status, bit 0 link
//          up, bit 4 address resolution pending
// A stream is ready when its status AND 0x11 is 1. Addresses hold the first octet in
// bits 31-24. Register faults are shown by the road; the sequences go on regardless.
#pragma once
#include <cstdint>
#include <string>

// The port pair of every test stream: 0xC222 and 0xC111.
inline constexpr int32_t kIpPortPair = int32_t(0xC222C111u);

// A dotted text to an address: at least three dots; the four parts between them (the
// last one runs to the end of the text) are decimal numbers, rounded, each 0 to 255 (an
// empty part is 0). Otherwise "Udp_Str2IP - Syntax error: " and the text on the error
// line, and value 0.
void Udp_Str2IP(const std::string& text, int32_t& value);

// Brings up the core whose register block is at base as node n: address 192.168.0.0 +
// n, MAC address 02:9A:3E:02:C0:00 + n, subnet mask 255.255.255.0, gateway 192.168.0.1,
// every multicast group let through, then running. n is added as a whole 32-bit number.
void TQ27m_IpCoreIni(int Sx, int base, int n);
// The same with the caller's MAC address (its low 32 bits and high 16 bits) and addresses.
void TQ27m_IpCoreIni2(int Sx, int base, int32_t macLow, int32_t macHigh, int32_t local, int32_t mask,
                      int32_t gateway);

// Sets the stream up towards node n (multicast 1: group 239.255.0.0 + n; any other value:
// host 192.168.0.0 + n) on the port pair 0xC222/0xC111 and waits for the address
// resolution: the stream number is written again up to 2048 times while the status says
// it is pending. Without link: "Sx=<Sx> Udp_StaStream - BasAdd:<base> - Linkstatus
// error!"; never resolved: the same with " - ARP request error!"; quiet 1 shows neither.
// The caller starts the stream (2 x stream + 1 to + 0x3C).
void Udp_StaStream(int Sx, int base, int stream, int n, int multicast, int quiet);
// The same towards the caller's destination and port pair; the control word 0x180 only
// with setup 1, and the stream control register is left as it is.
void Udp_StaStream2(int Sx, int base, int stream, int32_t destination, int32_t ports, int setup, int quiet);
