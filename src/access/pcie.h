// The PCIe window onto the host board: loading the PCI access library, opening and
// mapping the device into gPcieBase, saving its configuration space, the window
// parameter bytes, handing the window to the boot library, byte copies to and from the
// window, and the release at the end.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/pci_access_lib.h"

// Loads the PCI access library and takes its entries: 0 ready, -21 the library did not
// load, -20 an entry other than ReadW, WriteW, ReadB and WriteB is missing.
int InitPcieDllAccess();
// Start-up: library, device, mapping, configuration space, parameter bytes, boot
// library. Its failures print a line, wait for a key and end the program as a failed run
// (plat::EndProgramFailed), except a boot library that exists but does not load:
// start-up then goes on.
void Pcie_Init();
// Unmaps the window when it is mapped, then closes the library.
void Pcie_Close();
void ClosePcieDllAccess();
// Reads the 256 bytes of the configuration space into gPcieCfgSpace.
void Pcie_SaveCfgSpace();
// Writes the 14 window parameter bytes of mode 1, mode 2 or (any other mode) mode 0.
void Pcie_SetWinBytes(int mode);
// Copy count bytes, one at a time in ascending order, between the window at offset and
// the buffer; a count of 0 or less copies nothing, and never more than the buffer holds.
void Pcie_RdBuf(uint32_t offset, int count, std::span<uint8_t> dest);
void Pcie_WrBuf(uint32_t offset, int count, std::span<const uint8_t> src);

// Service routines.
// Writes the saved configuration space back when the device id still matches it;
// otherwise the error line "Device does not match".
void Pcie_RestoreCfgSpace();
// gPcieCfgSpace as a file of exactly 256 raw bytes in the program folder (which
// becomes the current folder). Load leaves the saved bytes alone and gives false when
// the file is missing or not 256 bytes long.
bool Pcie_SaveCfgFile(const std::string& name);
bool Pcie_LoadCfgFile(const std::string& name);
// Copy count bytes one at a time to or from device addresses through WriteB / ReadB.
void Pcie_WrBytes(uint32_t address, int count, std::span<const uint8_t> src);
void Pcie_RdBytes(uint32_t address, int count, std::span<uint8_t> dest);
// Forgets the PCI access library's handle (its entries stay known).
void Pcie_ClrDllHandle();

// The boot library's codec boot: false (and nothing called) when the library or the
// entry is not available; otherwise status is the library's result.
bool CallN4MBoot(uint32_t moduleMask, const std::string& codeFolder, int& status);

// The loaded library's handle (null when not loaded) and its entries as taken.
const plat::PciAccessApi* PcieDllHandle();
const plat::PciAccessApi& PcieDll();

// Back to the start: nothing loaded or mapped, real libraries.
void ResetPcieState();
