// The parts of the CPU memory test menu, shared by its source files. Every address here
// is an offset into the host processor's memory: MemAddress adds the memory base of the
// settings before it goes into a mailbox command.
#pragma once
#include <cstdint>

struct CpuMemState {
  int sizeMb = 256;             // size of the memory modules in MB
  uint32_t zoneStart = 0;       // first byte of the fill and verify zone
  uint32_t zoneRange = 0x1000;  // length of the zone in bytes
  int64_t dumpAddr = 0;         // first address of the page viewer
  int errors = 0;               // mismatching groups of the last verify (and the * check)
};

constexpr uint64_t kCpuMemMb = 1u << 20;

uint32_t MemAddress(uint64_t offset);
// The memory's size in bytes.
uint64_t MemBytes(const CpuMemState& st);

// Writes the zone with the random sequence of seed -10, byte by byte (row 18 shows
// "Start Fill" meanwhile).
void FillZone(const CpuMemState& st);
// Compares the zone with the sequence of the fill in groups of 4 bytes, one line per
// mismatching group with the differing bits in colour 14; ends with "Ner" and the count.
void VerifyZone(CpuMemState& st);
// Writes 4 bytes at the start of each megabyte, values fixed by their addresses, then
// reads them back, one line per megabyte.
void CheckModules(const CpuMemState& st);
// Writes 0 to 127 to the first 128 bytes and reads them back; mismatches count in
// st.errors.
void CheckFirst128(CpuMemState& st);
// The board's fill-and-verify over the whole memory, as many runs as asked.
void ScanAllMemory(const CpuMemState& st);
// The page viewer, from st.dumpAddr (which it moves).
void DumpMemory(CpuMemState& st);
