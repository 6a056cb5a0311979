// Short transceiver register wrappers over the codec-board mailbox, for the 10GbE layer:
// they act on the codec module selected last (VSelMod), with no selector and no channel
// select. Addresses are module register offsets; "Ext" addresses are bus addresses,
// sent unchanged.
#pragma once
#include <cstdint>

void Xcvr_WrDW(int32_t address, uint32_t value);
uint32_t Xcvr_RdDW(int32_t address);
void Xcvr_WrByte(uint32_t address, int value);
int Xcvr_RdByte(uint32_t address);
void Xcvr_WrDWExt(uint32_t busAddress, uint32_t value);
uint32_t Xcvr_RdDWExt(uint32_t busAddress);
// Read, merge (the mask's bits from value), write; no busy wait.
void Xcvr_ModifyDW(int32_t address, uint32_t mask, uint32_t value);
void Xcvr_ModifyDWExt(uint32_t busAddress, uint32_t mask, uint32_t value);
// Xcvr_ModifyDW, then up to 3000 reads of module address 0x1000 until bit 6 is clear;
// still set: "TimeOut ReCfg_Modify32 - Rd @0x1000=0x" and the last byte.
void ReCfg_Modify32(int32_t address, uint32_t mask, uint32_t value);

// Routines of the older register interface that the modules no longer serve: each only
// says so ("... Not Managed!"); ReadBYTE gives 0.
void ClearZone();
void InitZone();
void WriteDWORD();
int ReadBYTE();
