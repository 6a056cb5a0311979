// Batches of register operations in one datagram (command 0x0011). A batch is built in
// G.gUdpBuf: UPostInit sets gUdpBatchStart to byte 0, gUdpBatchGet to byte 4 and
// gUdpBatchPut to byte 6; items follow one after the other from there, addresses and
// data big-endian:
//   read 8 bits   op 0, address          (5 bytes)
//   read 32 bits  op 2, address          (5 bytes)
//   write 8 bits  op 3, address, byte    (6 bytes)
//   write 32 bits op 5, address, data    (9 bytes)
// The reply replaces the request in the buffer and holds, from byte 4, one item per
// read in the order of the reads: a size byte (1, 2 or 4), then that many value bytes,
// big-endian. The positions are valid until the last reply item is read; any other UDP
// wrapper overwrites the buffer.
#pragma once
#include <cstdint>

void UPostInit();
// Append one item at gUdpBatchPut. An item that would take the datagram past its 1460
// data bytes is refused with "UPostRwMultiple - Batch full" and false.
bool UPostRd8(uint32_t address);
bool UPostRd32(uint32_t address);
bool UPostWr8(uint32_t address, int32_t value);
bool UPostWr32(uint32_t address, int32_t value);

// Sends the batch of gUdpBuf from start (length bytes, the 6 header bytes included):
// the code and the item-list length (length - 6) go into its bytes 0-1 and 4-5; reply
// limit 2048. The result of Udp_SndCmd.
int UPostRwMultiple(int start, int length);

// The next reply item at gUdpBatchGet, its value bytes taken as a little-endian number
// (callers reading 32-bit registers exchange the bytes); the position moves past it. A
// size byte other than 1, 2 or 4 gives -1 and moves on by the size byte only.
int32_t UPostNextItem();

// Batches of two writes, built and posted.
int UPostWr32Pair(uint32_t address1, int32_t data1, uint32_t address2, int32_t data2);
int UPostWr8Pair(uint32_t address1, int32_t byte1, uint32_t address2, int32_t byte2);
