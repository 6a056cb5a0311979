// Path 0: the codec board straight from the PC, through the codec-board mailbox of the
// selected module. Register offsets go as they are.
#include "access/codec_mbx_cmds.h"
#include "access/settings.h"
#include "access/sx_road.h"

namespace {

// Each entry selects the module first, so that the mailbox calls that follow reach the module Sx
// names.
void PcWr8(int Sx, int32_t offset, int byte) {
  TQ27m_SelDprMod(Sx);
  VWr8(uint32_t(offset), byte);
}

void PcRd8(int Sx, int32_t offset, int& byte) {
  TQ27m_SelDprMod(Sx);
  byte = VRd8(uint32_t(offset));
}

void PcWr32(int Sx, int32_t offset, int32_t value) {
  TQ27m_SelDprMod(Sx);
  VWr32(offset, uint32_t(value));
}

void PcRd32(int Sx, int32_t offset, int32_t& value) {
  TQ27m_SelDprMod(Sx);
  value = int32_t(VRd32(offset));
}

// One block read takes all count bytes from the fixed FIFO address.
void PcRdUartFifo(int Sx, int32_t offset, int count, std::span<int32_t> bytes) {
  TQ27m_SelDprMod(Sx);
  VRdBlk(uint32_t(offset), 0, count, 0, bytes, 0);
}

void PcI2c(int Sx, int bus, int address, int writeCount, int readCount, int& status, std::span<int32_t> data) {
  TQ27m_SelDprMod(Sx);
  VXfer(bus, address, writeCount, readCount, status, data);
}

}  // namespace

// The road serves whenever a module is active. UART status is read as a 32-bit register. Module
// memory is out of reach, so rdDdr and wrDdr are null and SxRoadFor refuses both.
const SxRoad kSxRoadPc = {
    .usable = [] { return G.gModAct != 0; },
    .wr8 = PcWr8,
    .rd8 = PcRd8,
    .wr32 = PcWr32,
    .rd32 = PcRd32,
    .i2c = PcI2c,
    .rdUartStatus = PcRd32,
    .rdUartFifo = PcRdUartFifo,
    .rdDdr = nullptr,
    .wrDdr = nullptr,
};
