/*
 * Moves codec-buffer bytes in commands no larger than the current path allows, choosing the direct
 * or host command for each chunk from gNmmBrdCache. It also turns bursts into file bytes and back.
 * The file routines move one 256-byte burst per step, show progress before the burst and check Esc
 * only after it has been moved.
 */
#include <algorithm>
#include <string>

#include "access/codec_mbx_cmds.h"
#include "base/numtext.h"
#include "buffers/codec_mem_cmds.h"
#include "codec_base/codbuf.h"
#include "codec_base/settings.h"
#include "console/keycodes.h"
#include "platform/io.h"

namespace {

constexpr int kDirectPath = 1;
constexpr int kProgressRow = 1, kProgressCol = 71;
constexpr int64_t kProgressEvery = 0x10000;

int MostPerCommand() { return G.gNmmBrdCache == kDirectPath ? kVBytesMax : kDdrCmdMostBytes; }

template <class T>
std::span<T> From(std::span<T> buffer, int at) {
  // An offset at or past the buffer's end gives an empty span instead of an out-of-range subspan.
  return size_t(at) < buffer.size() ? buffer.subspan(size_t(at)) : std::span<T>();
}

void ShowBurstAddress(int64_t address) {
  plat::Screen& s = plat::Scr();
  s.Locate(kProgressRow, kProgressCol);
  s.Print(Hex(uint32_t(address), 8));
}

// Between bursts: whether the operator asked to stop.
bool EscPressed() { return plat::Inkey() == KeyEsc; }

}  // namespace

void CodBuf_RdBlk(int module, int count, uint32_t address, std::span<int32_t> buffer) {
  const int most = MostPerCommand();
  int done = 0;
  do {
    // Each chunk holds at most `most` bytes. For example, 1200 bytes on the host path go as 504,
    // 504 and 192 bytes at address, address + 504 and address + 1008.
    const int n = count - done > most ? most : count - done;
    const uint32_t at = address + uint32_t(done);
    if (G.gNmmBrdCache == kDirectPath) VRdBytes(at, n, From(buffer, done));
    else VRdDDR_Q3m(module, at, n, From(buffer, done));
    // The step is at least 1, so a count of 0 still makes one command of 0 bytes and then ends.
    done += std::max(n, 1);
  } while (done < count);
}

void CodBuf_WrBlk(int module, int count, uint32_t address, std::span<const int32_t> buffer) {
  const int most = MostPerCommand();
  int done = 0;
  do {
    const int n = count - done > most ? most : count - done;
    const uint32_t at = address + uint32_t(done);
    if (G.gNmmBrdCache == kDirectPath) VWrBytes(at, n, From(buffer, done));
    else VWrDDR_Q3m(module, at, n, From(buffer, done));
    done += std::max(n, 1);
  } while (done < count);
}

bool CodBufToFile(int module, std::FILE* file, int64_t address, int64_t bursts, bool watched) {
  CodBufBurst burst{};
  uint8_t bytes[kCodBufBurst];
  for (int64_t i = 0; i < bursts; ++i, address += kCodBufBurst) {
    // With burst-aligned addresses this shows every 256th burst, because 0x10000 is a multiple of
    // 256.
    if (watched && address % kProgressEvery == 0) ShowBurstAddress(address);
    CodBuf_RdBlk(module, kCodBufBurst, uint32_t(address), burst);
    // Words of four bytes, the byte at the lowest address in bits 7-0, little-endian:
    // the bytes as they lie.
    for (int k = 0; k < kCodBufBurst; ++k) bytes[k] = uint8_t(burst[size_t(k)]);
    std::fwrite(bytes, 1, sizeof bytes, file);
    if (watched && EscPressed()) return false;
  }
  return true;
}

bool CodBufFromFile(int module, std::FILE* file, int64_t address, int64_t bursts, bool watched) {
  CodBufBurst burst{};
  uint8_t bytes[kCodBufBurst];
  for (int64_t i = 0; i < bursts; ++i, address += kCodBufBurst) {
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    if (got == 0) break;
    if (watched && address % kProgressEvery == 0) ShowBurstAddress(address);
    // A short last read is padded with zeros to 256 bytes and written; for example, 100 bytes read
    // leaves bytes 100 to 255 as 0. The break below then ends the load.
    for (size_t k = 0; k < sizeof bytes; ++k) burst[k] = k < got ? bytes[k] : 0;
    CodBuf_WrBlk(module, kCodBufBurst, uint32_t(address), burst);
    if (got < sizeof bytes) break;
    if (watched && EscPressed()) return false;
  }
  return true;
}
