// The PCI access library "PCIAccessDll": the 15 entry points through which the program
// opens the host board's PCIe device, maps its window and reaches its configuration
// space. A library is a table of these entries; an entry it does not offer is null.
// Addresses of the byte, word and double-word entries are offsets in the mapped BAR.
#pragma once
#include <cstdint>

namespace plat {

struct PciAccessApi {
  // 0 when the index-th device with these ids was found and opened; else a failure.
  int (*InitPCIAccess)(int vendorId, int deviceId, int index);
  // Closes the device and ends the library's use.
  int (*Close)();
  uint32_t (*ReadDW)(uint32_t address, int bar);
  void (*WriteDW)(uint32_t value, uint32_t address, int bar);
  uint16_t (*ReadW)(uint32_t address, int bar);
  void (*WriteW)(uint16_t value, uint32_t address, int bar);
  uint8_t (*ReadB)(uint32_t address, int bar);
  void (*WriteB)(uint8_t value, uint32_t address, int bar);
  // count 32-bit words from or to consecutive addresses; 0 on success.
  int (*ReadDWBuffer)(uint32_t address, uint32_t* buffer, int count, int bar);
  int (*WriteDWBuffer)(uint32_t address, const uint32_t* buffer, int count, int bar);
  // A buffer the device can reach by DMA, with its bus address; 0 on success.
  int (*AllocateMemory)(uint32_t size, void** userAddress, uint64_t* busAddress);
  int (*ReleaseMemory)(void* userAddress);
  // Copies count bytes between buffer and the configuration space from offset;
  // direction -1 reads, 0 writes. 0 on success.
  int (*ReadWriteConfigSpace)(uint8_t* buffer, int count, int offset, int direction);
  // Maps the device's window and stores its address through window; 0 on success.
  int (*Mmap)(uint8_t** window, int bar, int flags);
  // Releases the mapping made by Mmap.
  int (*MUnmap)(uint8_t* window);
};

}  // namespace plat
