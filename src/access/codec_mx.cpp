/*
 * Implements multi-register transfers of a codec module, carried as operation 46 frames through
 * the codec tunnel. MxHeader builds the frame up to its data. WrCodMX and RdCodMX exchange one
 * frame with CodTunnelXfer, check the acknowledge and then advance the caller's address. The block
 * forms feed chunks of at most 16 bytes through those single-frame routines. WrCodMXBlk takes the
 * address by value, so only its local copy moves, while RdCodMXBlk passes the caller's address on.
 */
#include "access/codec_mx.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "access/codec_tunnel.h"
#include "access/settings.h"
#include "base/bytes.h"
#include "console/msgline.h"

namespace {

constexpr int kMxData = 8;
constexpr int kWriteFlag = 8;

// The frame up to its data: control byte = step × 16 + width code (+ 8 for a write).
CodCmdFrame MxHeader(int control, int n, uint32_t address) {
  CodCmdFrame f{};
  f[kCodOp] = CodOp::MultiReg;
  f[kCodAck] = kCodNoAckYet;
  f[kCodParam2] = control & 0xFF;
  // The count goes out as n - 1, so 24 bytes are sent as 23.
  f[kCodParam3] = (n - 1) & 0xFF;
  CodFramePut(f, kCodAddr, address, 4);
  return f;
}

void CheckAck(const CodCmdFrame& f, const char* name, int module) {
  // A zero acknowledge means success. Otherwise the module number is shown in hexadecimal and
  // ErrPauseF9 waits, and the key it returns is not used.
  if ((f[kCodAck] & 0xFF) == 0) return;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", unsigned(module));
  plat::KeyCode key;
  ErrPauseF9(24, 12, 15, std::string(name) + " - Bad Ack - Ch=" + buf, key);
}

// Registers times step: n bytes make n, n / 2 or n / 4 registers by width code.
void Advance(uint32_t& address, int width, int n, int step) {
  // Narrower counts truncate. For example, width code 1 with n 6 gives 3 registers, and step 2
  // then adds 6 to the address.
  int regs = width == 0 ? n : width == 1 ? n >> 1 : n >> 2;
  address += uint32_t(regs * step);
}

}  // namespace

void WrCodMX(uint32_t& address, int width, int n, int step, std::span<const int32_t> data, int module) {
  // A frame holds at most 24 data bytes; more would run past it.
  n = std::min(n, kCodMXMax);
  CodCmdFrame f = MxHeader(step * 16 + width + kWriteFlag, n, address);
  for (int i = 0; i < n; ++i) f[size_t(kMxData + i)] = LowByteAt(data, i);
  // Sends the header and n data bytes, then takes 2 bytes back, which include the acknowledge.
  CodTunnelXfer(module, n + kMxData, 2, f);
  CheckAck(f, "WrCodMX", module);
  Advance(address, width, n, step);
}

void RdCodMX(uint32_t& address, int width, int n, int step, std::span<int32_t> data, int module) {
  n = std::min(n, kCodMXMax);
  CodCmdFrame f = MxHeader(step * 16 + width, n, address);
  // Sends only the 8-byte header and takes n + 8 bytes back, with the data starting at frame byte
  // 8.
  CodTunnelXfer(module, kMxData, n + kMxData, f);
  CheckAck(f, "RdCodMX", module);
  for (int i = 0; i < n && i < int(data.size()); ++i) data[size_t(i)] = f[size_t(kMxData + i)];
  Advance(address, width, n, step);
}

void WrCodMXBlk(uint32_t address, int width, int count, int step, std::span<const int32_t> data, int module) {
  std::array<int32_t, kCodMXChunk> chunk{};
  for (int done = 0; count - done >= 1;) {
    int n = std::min(count - done, kCodMXChunk);
    for (int i = 0; i < n; ++i) chunk[size_t(i)] = LowByteAt(data, done + i);
    // WrCodMX advances the local address after each chunk, so the chunks land one after another.
    WrCodMX(address, width, n, step, chunk, module);
    done += n;
  }
}

void RdCodMXBlk(uint32_t& address, int width, int count, int step, std::span<int32_t> data, int module) {
  std::array<int32_t, kCodMXChunk> chunk{};
  for (int done = 0; count - done >= 1;) {
    int n = std::min(count - done, kCodMXChunk);
    RdCodMX(address, width, n, step, chunk, module);
    for (int i = 0; i < n && done + i < int(data.size()); ++i) data[size_t(done + i)] = chunk[size_t(i)];
    done += n;
  }
}

void WrCodMXReg(int index, int width, int count, int step, std::span<const int32_t> data, int module) {
  // For example, index 3 gives address gN3mAFpga + 24.
  WrCodMXBlk(uint32_t(index) * 8 + uint32_t(G.gN3mAFpga), width, count, step, data, module);
}

void RdCodMXReg(int index, int width, int count, int step, std::span<int32_t> data, int module) {
  uint32_t address = uint32_t(index) * 8 + uint32_t(G.gN3mAFpga);
  RdCodMXBlk(address, width, count, step, data, module);
}
