// The roads of the module selector: how each path of Sx reaches an FPGA module. One
// table of functions per road, the way a PCI library offers its access methods; a
// routine that works on every road looks its road up and calls the entry, and a road
// that does not serve an operation has no entry for it.
//
//   path 0  the codec board from the PC, through its own mailbox (sx_road_pc.cpp)
//   path 1  the host board, through the host mailbox (sx_road_host.cpp)
//   path 2  the codec board through the host board's codec tunnel (sx_road_tunnel.cpp)
//   path 3  UDP datagrams through the host board (sx_road_udp.cpp)
//
// Each entry selects its road first (codec-board select and module for paths 0 to 2,
// UDP routing for path 3) where the access needs it.
#pragma once
#include <cstdint>
#include <span>

#include "access/tq27m_access.h"
#include "access/tq27m_select.h"

struct SxRoad {
  // Whether the unit offers the road now (detected boards and modules).
  bool (*usable)();
  // One module register of 8 or 32 bits at a register offset.
  void (*wr8)(int Sx, int32_t offset, int byte);
  void (*rd8)(int Sx, int32_t offset, int& byte);
  void (*wr32)(int Sx, int32_t offset, int32_t value);
  void (*rd32)(int Sx, int32_t offset, int32_t& value);
  // One transfer on a module I2C bus.
  void (*i2c)(int Sx, int bus, int address, int writeCount, int readCount, int& status, std::span<int32_t> data);
  // A serial link's UART (its register block in the module): the receive status register
  // as the road reads it (16 bits through the host mailbox, 32 bits on the other roads),
  // and count bytes (at most 8) taken in one request from the receive FIFO's data
  // register, a fixed address, into bytes from index 0 (null where the road takes them
  // one by one with rd8).
  void (*rdUartStatus)(int Sx, int32_t offset, int32_t& value);
  void (*rdUartFifo)(int Sx, int32_t offset, int count, std::span<int32_t> bytes);
  // Module memory in 32-bit words (null where the road does not reach it).
  void (*rdDdr)(int Sx, int64_t address, std::span<int32_t> words, int count);
  void (*wrDdr)(int Sx, int64_t address, std::span<const int32_t> words, int count);
};

extern const SxRoad kSxRoadPc;
extern const SxRoad kSxRoadHost;
extern const SxRoad kSxRoadTunnel;
extern const SxRoad kSxRoadUdp;

// The road of a selector: low byte 0 to 3; null for any other.
const SxRoad* SxRoadOf(int Sx);
// The road when it has the entry; otherwise "<routine> - Invalid value for Sx: 0x" and
// Sx on the error line, and null.
template <class Entry>
const SxRoad* SxRoadFor(const char* routine, int Sx, Entry SxRoad::* entry) {
  const SxRoad* road = SxRoadOf(Sx);
  if (road && road->*entry) return road;
  SxRefuse(routine, Sx);
  return nullptr;
}

// Module bus address of a register offset, as the host mailbox and UDP reach it.
inline uint32_t Tq27mBus(int32_t offset) { return kTq27mBusBase + uint32_t(offset); }
