// The codec buffer of a TQ27N codec module (its DDR memory, 512 MB), byte by byte: the
// block routines every test of the codec base board moves it with, its viewer, and the
// burst files the viewer and the picture files keep it in.
//
// The path follows gNmmBrdCache (the codec-board select, "Dpr Access type" of the codec
// base board menu): 1 is the direct path, the module command layer on the module VSelMod
// selected last (commands 13 and 12); any other value the host path, the firmware
// commands through the host board to the module given (VRdDDR_Q3m, VWrDDR_Q3m).
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

// The viewer's bounds: its window is 512 bytes, its address stops at the last one.
inline constexpr int64_t kCodBufBytes = int64_t(512) << 20;
inline constexpr int64_t kCodBufViewLast = kCodBufBytes - 512;
// A burst: what the viewer, the saves and the loads move at a time.
inline constexpr int kCodBufBurst = 256;
using CodBufBurst = std::array<int32_t, kCodBufBurst>;

// count bytes from the byte address into buffer (one byte an element), or from buffer to
// the codec buffer. A count larger than one command takes (504 bytes on the host path,
// 1016 on the direct path) goes in several commands, one after the other; a count of 0 is
// one command of 0 bytes. Faults are shown by the commands.
void CodBuf_RdBlk(int module, int count, uint32_t address, std::span<int32_t> buffer);
void CodBuf_WrBlk(int module, int count, uint32_t address, std::span<const int32_t> buffer);

// The viewer, until Esc: module 0 or more is selected first, a negative one keeps the
// selection; the argument then follows the selection, so that it holds the module last
// chosen in the viewer on return.
void CodBuf_View(int& module);

// Burst files: no header, the bytes of the buffer in address order, each group of four
// moved as one little-endian word (bits 7-0 the byte at the lowest address).
// Saves `bursts` bursts from the address to the file. With watched, the burst address is
// shown at row 1, column 71 every 64 KB (when its low 16 bits are 0) and Esc between two
// bursts ends the save (other keys are taken and ignored). False when Esc ended it.
bool CodBufToFile(int module, std::FILE* file, int64_t address, int64_t bursts, bool watched);
// Loads up to `bursts` bursts from the file to the address, watched as above; a file
// that ends within a burst completes it with zeros, and the load stops at the file's end.
// False when Esc ended it.
bool CodBufFromFile(int module, std::FILE* file, int64_t address, int64_t bursts, bool watched);
