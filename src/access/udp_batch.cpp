/*
 * Builds a batch of register reads and writes in the shared UDP buffer, posts it as one RwMultiple
 * datagram and walks the reply. UPostInit sets the three positions. The UPostRd and UPostWr calls
 * append items through AppendOp at the put position. UPostRwMultiple fills in the code and the
 * list length and sends the batch, and UPostNextItem then reads reply items from the get position.
 */
#include "access/udp_batch.h"

#include <span>
#include <string>

#include "access/settings.h"
#include "access/udp_cmd.h"
#include "console/msgline.h"

namespace {

constexpr int kReplyLimit = 2048;

bool AppendOp(uint8_t op, uint32_t address, int dataBytes, uint32_t data) {
  // The limit counts from gUdpBatchStart, so it bounds the datagram, and the put position must
  // also stay inside the buffer; a refused item leaves the position unchanged.
  const int at = G.gUdpBatchPut;
  const int size = 5 + dataBytes;
  if (at < 0 || at + size - G.gUdpBatchStart > UdpCmd::kMaxRequest || at + size > int(G.gUdpBuf.Size())) {
    ErrMsg("UPostRwMultiple - Batch full");
    return false;
  }
  UdpPutBe(at, op, 1);
  UdpPutBe(at + 1, address, 4);
  if (dataBytes > 0) UdpPutBe(at + 5, data, dataBytes);
  // Example: a 32-bit write at put 6 takes bytes 6 to 14 and moves put to 15.
  G.gUdpBatchPut = at + size;
  return true;
}

}  // namespace

void UPostInit() {
  G.gUdpBatchStart = 0;
  G.gUdpBatchGet = 4;
  G.gUdpBatchPut = 6;
}

bool UPostRd8(uint32_t address) { return AppendOp(0, address, 0, 0); }
bool UPostRd32(uint32_t address) { return AppendOp(2, address, 0, 0); }
bool UPostWr8(uint32_t address, int32_t value) { return AppendOp(3, address, 1, uint8_t(value)); }
bool UPostWr32(uint32_t address, int32_t value) { return AppendOp(5, address, 4, uint32_t(value)); }

int UPostRwMultiple(int start, int length) {
  const int size = int(G.gUdpBuf.Size());
  if (start < 0 || length < 6 || start + length > size) {
    ErrMsg("UPostRwMultiple - Batch out of range: " + std::to_string(length));
    return -2;
  }
  UdpPutBe(start, UdpCmd::RwMultiple, 2);
  // Example: two 32-bit writes from start 0 give length 24 and a list length of 18.
  UdpPutBe(start + 4, uint64_t(length - 6), 2);
  std::span<uint8_t> buf(G.gUdpBuf.Data(), G.gUdpBuf.Size());
  return Udp_SndCmd(buf.subspan(size_t(start)), length, buf, kReplyLimit, G.gUdpTimeoutMs);
}

int32_t UPostNextItem() {
  const int at = G.gUdpBatchGet;
  const int last = int(G.gUdpBuf.Size()) - 1;
  if (at < 0 || at > last) return -1;
  const int n = G.gUdpBuf(at);
  if ((n != 1 && n != 2 && n != 4) || at + n > last) {
    G.gUdpBatchGet = at + 1;
    return -1;
  }
  uint32_t v = 0;
  for (int i = n; i >= 1; --i) v = v << 8 | G.gUdpBuf(at + i);
  G.gUdpBatchGet = at + 1 + n;
  return int32_t(v);
}

int UPostWr32Pair(uint32_t address1, int32_t data1, uint32_t address2, int32_t data2) {
  UPostInit();
  UPostWr32(address1, data1);
  UPostWr32(address2, data2);
  return UPostRwMultiple(G.gUdpBatchStart, G.gUdpBatchPut - G.gUdpBatchStart);
}

int UPostWr8Pair(uint32_t address1, int32_t byte1, uint32_t address2, int32_t byte2) {
  UPostInit();
  UPostWr8(address1, byte1);
  UPostWr8(address2, byte2);
  return UPostRwMultiple(G.gUdpBatchStart, G.gUdpBatchPut - G.gUdpBatchStart);
}
