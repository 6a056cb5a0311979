/*
 * Passes transceiver register reads and writes of the selected codec module to the mailbox calls
 * VRd8, VWr8, VRd32, VWr32 and their bus-address forms. The modify routines read, merge in the
 * masked bits and write back. ReCfg_Modify32 then polls the busy bit at module address 0x1000. The
 * remaining routines only report that they are not managed.
 */
#include "access/tq27m_xcvr.h"

#include <cstdio>
#include <string>

#include "access/codec_mbx_cmds.h"
#include "access/tq27m_access.h"
#include "console/msgline.h"

namespace {

// A fixed module address, polled without adding gGxBase.
constexpr uint32_t kReCfgBusyReg = 0x1000;

// Keeps the bits of old outside the mask: old 0xAB, mask 0x0F and value 0x35 give 0xA5.
uint32_t Merge(uint32_t old, uint32_t mask, uint32_t value) { return (old & ~mask) | (mask & value); }

}  // namespace

void Xcvr_WrDW(int32_t address, uint32_t value) { VWr32(address, value); }
uint32_t Xcvr_RdDW(int32_t address) { return VRd32(address); }
// Only the low byte of value is written.
void Xcvr_WrByte(uint32_t address, int value) { VWr8(address, value & 0xFF); }
int Xcvr_RdByte(uint32_t address) { return VRd8(address); }
void Xcvr_WrDWExt(uint32_t busAddress, uint32_t value) { VWr32Ext(busAddress, value); }
uint32_t Xcvr_RdDWExt(uint32_t busAddress) { return VRd32Ext(busAddress); }

void Xcvr_ModifyDW(int32_t address, uint32_t mask, uint32_t value) {
  VWr32(address, Merge(VRd32(address), mask, value));
}

void Xcvr_ModifyDWExt(uint32_t busAddress, uint32_t mask, uint32_t value) {
  Xcvr_WrDWExt(busAddress, Merge(Xcvr_RdDWExt(busAddress), mask, value));
}

void ReCfg_Modify32(int32_t address, uint32_t mask, uint32_t value) {
  Xcvr_ModifyDW(address, mask, value);
  int byte = 0;
  // The reads follow each other with no delay; the first one with the busy bit clear ends the wait
  // without a message.
  for (int i = 0; i < kGxBusyReads; ++i) {
    byte = VRd8(kReCfgBusyReg);
    if (!(byte & kGxBusyBit)) return;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", unsigned(byte));
  ErrMsg(std::string("TimeOut ReCfg_Modify32 - Rd @0x1000=0x") + buf);
}

void ClearZone() { ErrMsg("ClearZone Not Managed!"); }
void InitZone() { ErrMsg("InitZone Not Managed!"); }
void WriteDWORD() { ErrMsg("WriteDWORD Not Managed!"); }
int ReadBYTE() {
  ErrMsg("ReadBYTE Not Managed!");
  return 0;
}
