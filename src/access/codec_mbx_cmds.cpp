/*
 * Implements the register, byte-block, item-block and I2C commands on the shared request and reply
 * arrays. Each command starts gVMbxReq with VReqStart, fills fields with VReqPut, runs one
 * exchange with VReqRun and reads the reply out of gVMbxRsp with VRspGet or VRspCopy. Because
 * every routine reuses the same two arrays, one command has to finish before the next is built.
 * Register commands share the 8-byte header built by RegRequest. VWrBlkLong splits any count into
 * VWrBlk requests and moves the address between them.
 */
#include "access/codec_mbx_cmds.h"

#include <algorithm>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_req.h"
#include "access/settings.h"
#include "console/msgline.h"

namespace {

constexpr int kVAddr = 4;
constexpr int kRegReqLen = 8;  // code, 0xFF, 1, 0, address
// An 8-bit read takes its reply from slot byte 6, while 16- and 32-bit reads take theirs from slot
// byte 8.
constexpr int kRd8Reply = 6;
constexpr int kRdReply = 8;
constexpr int kBlkData = 8;
// I2C write data starts at request byte 16, and VXfer zeroes bytes 8 to 15.
constexpr int kVI2cData = 16;

// A register request: code, 0xFF, 1, 0, the address; returns where the data goes.
int RegRequest(int code, uint32_t address) {
  VReqStart(code);
  VReqPut(2, 1, 1);
  VReqPut(3, 0, 1);
  VReqPut(kVAddr, address, 4);
  return kRegReqLen;
}

// Sends the 8-byte header and reads width bytes from slot byte at, then assembles them low byte
// first.
uint32_t VRegRead(int code, uint32_t address, int at, int width) {
  RegRequest(code, address);
  VReqRun(kRegReqLen, width, at, 0);
  return VRspGet(0, width);
}

// The value follows the header at byte 8, so a 32-bit write sends 12 bytes and waits for no reply
// bytes.
void VRegWrite(int code, uint32_t address, uint32_t value, int width) {
  const int at = RegRequest(code, address);
  VReqPut(at, value, width);
  VReqRun(at + width, 0, 0, 0);
}

bool CountOk(const char* routine, int count, int lo, int hi) {
  if (count >= lo && count <= hi) return true;
  ErrMsg(std::string(routine) + " - Count out of range: " + std::to_string(count));
  return false;
}

// An index past the caller's span yields 0, so short arrays send zeros instead of failing.
int32_t At(std::span<const int32_t> data, int i) { return i >= 0 && size_t(i) < data.size() ? data[size_t(i)] : 0; }

// Item-block request: byte 2 step × 16 + width code (+ 8 for a write), byte 3 count - 1.
void BlkRequest(uint32_t address, int width, int count, int step, bool write) {
  VReqStart(VCmd::Blk);
  // For example, step 1 with width code 2 on a write gives 1 × 16 + 2 + 8 = 26. VReqPut keeps only
  // the low byte of this value.
  VReqPut(2, uint32_t(step * 16 + width + (write ? 8 : 0)), 1);
  // Counts 1 to 256 map to 0 to 255, which is why a single byte limits one item block to kVBlkMax.
  VReqPut(3, uint32_t(count - 1), 1);
  VReqPut(kVAddr, address, 4);
}

// n / d rounded to the nearest integer, halves to the even one.
int64_t RoundDiv(int64_t n, int64_t d) {
  // C++ division truncates toward zero; when the remainder is negative, the next line shifts q to
  // the floor. This assumes d > 0.
  int64_t q = n / d, r = n % d;
  if (r < 0) r += d, --q;
  // Examples: 5/2 gives q 2 with r 1, and q stays 2 because it is even; 7/2 gives q 3 with r 1,
  // and q becomes 4.
  if (2 * r > d || (2 * r == d && (q & 1))) ++q;
  return q;
}

}  // namespace

int VRd8(uint32_t address) { return int(VRegRead(VCmd::Rd8, address, kRd8Reply, 1)); }
int VRd16(uint32_t address) { return int(VRegRead(VCmd::Rd16, address, kRdReply, 2)); }
void VWr8(uint32_t address, int value) { VRegWrite(VCmd::Wr8, address, uint32_t(value), 1); }
void VWr16(uint32_t address, int value) { VRegWrite(VCmd::Wr16, address, uint32_t(value), 2); }

uint32_t VRd32(int32_t offset) {
  // For example, offset 0x10000 becomes bus address 0xFF210000. A negative offset is not above
  // 0xFFFF, so it goes through command 20.
  if (offset > 0xFFFF) return VRd32Ext(kVBusBase + uint32_t(offset));
  return VRegRead(VCmd::Rd32, uint32_t(offset), kRdReply, 4);
}

void VWr32(int32_t offset, uint32_t value) {
  if (offset > 0xFFFF) return VWr32Ext(kVBusBase + uint32_t(offset), value);
  VRegWrite(VCmd::Wr32, uint32_t(offset), value, 4);
}

uint32_t VRd32Ext(uint32_t address) { return VRegRead(VCmd::Rd32Ext, address, kRdReply, 4); }
void VWr32Ext(uint32_t address, uint32_t value) { VRegWrite(VCmd::Wr32Ext, address, value, 4); }

void VRdBytes(uint32_t address, int count, std::span<int32_t> bytes) {
  if (!CountOk("VRdBytes", count, 0, kVBytesMax)) return;
  VReqStart(VCmd::RdBytes);
  VReqPut(2, uint32_t(count), 2);
  VReqPut(kVAddr, address, 4);
  // Eight header bytes go out, and count bytes come back from slot byte 8 into reply element 0.
  VReqRun(kBlkData, count, kBlkData, 0);
  VRspCopy(0, count, bytes, 0);
}

void VWrBytes(uint32_t address, int count, std::span<const int32_t> bytes) {
  if (!CountOk("VWrBytes", count, 0, kVBytesMax)) return;
  VReqStart(VCmd::WrBytes);
  VReqPut(2, uint32_t(count), 2);
  VReqPut(kVAddr, address, 4);
  for (int k = 0; k < count; ++k) VReqPut(kBlkData + k, uint32_t(At(bytes, k)), 1);
  VReqRun(kBlkData + count, 0, 0, 0);
}

void VRdBlk(uint32_t address, int width, int count, int step, std::span<int32_t> data, int start) {
  if (!CountOk("VRdBlk", count, 1, kVBlkMax)) return;
  BlkRequest(address, width, count, step, false);
  VReqRun(kBlkData, count, kBlkData, 0);
  VRspCopy(0, count, data, start);
}

void VWrBlk(uint32_t address, int width, int count, int step, std::span<const int32_t> data) {
  if (!CountOk("VWrBlk", count, 1, kVBlkMax)) return;
  BlkRequest(address, width, count, step, true);
  for (int k = 0; k < count; ++k) VReqPut(kBlkData + k, uint32_t(At(data, k)), 1);
  VReqRun(kBlkData + count, 0, 0, 0);
}

void VWrBlkLong(uint32_t address, int width, int count, int step, std::span<const int32_t> data) {
  // Bytes per access by width code: 0 gives 1, 1 gives 2, and any other code gives 4.
  const int64_t per = width == 0 ? 1 : width == 1 ? 2 : 4;
  int32_t chunk[kVBlkMax];
  for (int done = 0; done < count;) {
    const int n = std::min(count - done, kVBlkMax);
    for (int k = 0; k < n; ++k) chunk[k] = At(data, done + k);
    VWrBlk(address, width, n, step, std::span<const int32_t>(chunk, size_t(n)));
    // The advance equals the accesses made times step. For example, 256 bytes at width code 2 with
    // step 4 move 256 × 4 / 4 = 256.
    address += uint32_t(RoundDiv(int64_t(n) * step, per));
    done += n;
  }
}

void VXfer(int bus, int device, int writeCount, int readCount, int& status, std::span<int32_t> data) {
  // A refusal is also reported through status, so the caller can tell that nothing was sent.
  if (!CountOk("VXfer", writeCount, 0, kVI2cMax) || !CountOk("VXfer", readCount, 0, kVI2cMax)) {
    status = kVXferRefused;
    return;
  }
  VReqStart(VCmd::I2c);
  VReqPut(2, uint32_t(device), 1);
  VReqPut(3, uint32_t(bus), 1);
  VReqPut(4, uint32_t(writeCount), 2);
  VReqPut(6, uint32_t(readCount), 2);
  for (int k = 8; k < kVI2cData; ++k) VReqPut(k, 0, 1);
  for (int k = 0; k < writeCount; ++k) VReqPut(kVI2cData + k, uint32_t(At(data, k)), 1);
  // Sends 16 + writeCount bytes. It reads readCount + 8 bytes from slot byte 8, so the status
  // lands in element 0 and the data starts at element 8.
  VReqRun(kVI2cData + writeCount, readCount + 8, 8, 0);
  status = int(VRspGet(0, 1));
  VRspCopy(8, readCount, data, 0);
}
