// Single-command wrappers of the UDP command layer (udp_cmd.h): version and flags,
// typed register and memory reads and writes of 8 to 64 bits, PCI configuration of a
// device on the peer, SAS debugging, and command 0x0017. Each builds its request in
// G.gUdpBuf and sends it with gUdpTimeoutMs unless said otherwise.
#pragma once
#include <cstdint>
#include <string>

// Command 0x0001: the peer's version text, reply bytes from 1 up to the first zero byte
// (or the reply's end); empty when nothing came back. quiet != 0 keeps a failure of
// this one send off the screen.
void UGetVersion(std::string& text, int quiet);

// Command 0x0009: the peer's flag word (reply bytes 4-7); gUdpPeerNoAck becomes its bit
// 0. 0, with gUdpPeerNoAck 0, when no flag word came back or the status was bad.
int32_t UGetFlags();

// Command 0x0002, one element at the address: the value at reply byte 4, whatever the
// exchange gave (a failed read returns what the buffer holds there).
int32_t URd8(uint32_t address);
int32_t URd16(uint32_t address);
int32_t URd32(uint32_t address);
int64_t URd64(uint32_t address);

// Command 0x0003, one element at the address: the result of Udp_SndCmd.
int UWr8(uint32_t address, int32_t value);
int UWr16(uint32_t address, int32_t value);
int UWr32(uint32_t address, int32_t value);
int UWr64(uint32_t address, int64_t value);

// Command 0x8000: configuration register of bus:device.function on the peer. write != 0
// writes data; a read stores the reply word in data (also after a bad status). The
// reply length, -1 after a bad status ("Error" printed) or -2 when nothing came back.
int UPciCfg(int write, int bus, int device, int function, uint32_t reg, int32_t& data);

// Command 0x0017 with one 32-bit parameter: the result of Udp_SndCmd.
int UCmd23(int32_t parameter);

// Commands 0x8005 and 0x8006: a disk transfer between the peer's DDR and its disks; a
// non-zero direction sets bit 31 of the caller's byte count before it is sent. 0x8005
// gives the result of Udp_SndCmd, 0x8006 (time-out 10500 ms) its UChkStatus.
int UCmd_DbgSas0(int32_t& byteCount, int32_t offset, int direction);
int UCmd_DbgSas1(int32_t& byteCount, int32_t offset, int direction);

// The 32 bytes of a SAS PHY as the peer reports them, the multi-byte fields in host
// order.
struct UdpSasPhyRec {
  uint64_t value0 = 0;      // bytes 0-7
  uint8_t bytes8[8] = {};   // bytes 8-15, as received
  uint64_t sasAddress = 0;  // bytes 16-23
  uint32_t value24 = 0;     // bytes 24-27
  uint8_t linkRate = 0;     // byte 28: 8 = 1.5, 9 = 3.0, 10 = 6.0, 11 = 12 Gbit/s
  uint8_t phyMask = 0;      // byte 29
  uint8_t bytes30[2] = {};  // bytes 30-31, as received
};

// Command 0x800A: the record of a port. The reply length (record filled), -1 after a
// bad status, or the non-positive result.
int UGetSasPhy(int32_t port, UdpSasPhyRec& record);
