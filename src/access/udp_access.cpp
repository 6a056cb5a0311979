/*
 * Builds each UDP request in G.gUdpBuf: UdpSetCode sets the command, UdpPutBe places fields at
 * byte offsets, UdpSend sends the given request length, and UdpGetBe reads the reply fields back
 * from the same buffer. The typed reads and writes share one 12-byte header. The version, flags,
 * PCI, SAS and 0x0017 routines fill their own fields. The globals they share are gUdpTimeoutMs,
 * gUdpQuiet and gUdpPeerNoAck.
 */
#include "access/udp_access.h"

#include "access/settings.h"
#include "access/udp_cmd.h"
#include "platform/io.h"

namespace {

// Request byte 4 of a typed access: the element width code.
constexpr int kWidth8 = 0, kWidth16 = 1, kWidth32 = 2, kWidth64 = 3;

// One element of 1 << width bytes at the address: bytes 4-11 of a typed request.
void TypedHeader(uint16_t code, int width, uint32_t address) {
  // Byte 4 holds the width code, byte 5 zero, bytes 6-7 an element count of 1, and bytes 8-11 the
  // address.
  UdpSetCode(code);
  UdpPutBe(4, uint64_t(width), 1);
  UdpPutBe(5, 0, 1);
  UdpPutBe(6, 1, 2);
  UdpPutBe(8, address, 4);
}

uint64_t ReadOne(int width, uint32_t address) {
  TypedHeader(UdpCmd::Read, width, address);
  UdpSend(12, 256, G.gUdpTimeoutMs);
  // The element is 1 << width bytes at reply byte 4, so width 3 takes 8 bytes.
  return UdpGetBe(4, 1 << width);
}

int WriteOne(int width, uint32_t address, uint64_t value) {
  TypedHeader(UdpCmd::Write, width, address);
  // The value follows the 12-byte header, so a 32-bit write sends 16 bytes.
  UdpPutBe(12, value, 1 << width);
  return UdpSend(12 + (1 << width), 256, G.gUdpTimeoutMs);
}

}  // namespace

void UGetVersion(std::string& text, int quiet) {
  UdpSetCode(UdpCmd::Version);
  const int saved = G.gUdpQuiet;
  // gUdpQuiet is restored after the send, whatever the send returned.
  if (quiet != 0) G.gUdpQuiet = 1;
  const int result = UdpSend(2, 1280, G.gUdpTimeoutMs);
  G.gUdpQuiet = saved;
  text.clear();
  // Stops at the first zero byte or at the reply length; a result of 1 or less leaves the text
  // empty.
  for (int i = 1; i < result && G.gUdpBuf(i) != 0; ++i) text += char(G.gUdpBuf(i));
}

int32_t UGetFlags() {
  // Cleared first so that a failed exchange leaves it at 0.
  G.gUdpPeerNoAck = 0;
  UdpSetCode(UdpCmd::Flags);
  const int result = UdpSend(4, 8, G.gUdpTimeoutMs);
  // Only a reply that holds the flag word counts: what the buffer holds otherwise is
  // the request, not the peer's flags.
  if (result < 8 || UChkStatus(result) != 0) return 0;
  // The flag word is taken only after the length and status checks above have passed.
  const int32_t flags = int32_t(UdpGetBe(4, 4));
  G.gUdpPeerNoAck = flags & 1;
  return flags;
}

int32_t URd8(uint32_t address) { return int32_t(ReadOne(kWidth8, address)); }
int32_t URd16(uint32_t address) { return int32_t(ReadOne(kWidth16, address)); }
int32_t URd32(uint32_t address) { return int32_t(ReadOne(kWidth32, address)); }
int64_t URd64(uint32_t address) { return int64_t(ReadOne(kWidth64, address)); }

// The cast drops the bits above the width: UWr8 of 0x1234 sends 0x34.
int UWr8(uint32_t address, int32_t value) { return WriteOne(kWidth8, address, uint8_t(value)); }
int UWr16(uint32_t address, int32_t value) { return WriteOne(kWidth16, address, uint16_t(value)); }
int UWr32(uint32_t address, int32_t value) { return WriteOne(kWidth32, address, uint32_t(value)); }
int UWr64(uint32_t address, int64_t value) { return WriteOne(kWidth64, address, uint64_t(value)); }

int UPciCfg(int write, int bus, int device, int function, uint32_t reg, int32_t& data) {
  UdpSetCode(UdpCmd::PciCfg);
  UdpPutBe(4, write != 0 ? 1 : 0, 1);
  UdpPutBe(5, uint8_t(bus), 1);
  UdpPutBe(6, uint8_t(device), 1);
  UdpPutBe(7, uint8_t(function), 1);
  UdpPutBe(8, reg, 4);
  // The request is 16 bytes either way, so a read sends bytes 12-15 as the buffer held them.
  if (write != 0) UdpPutBe(12, uint32_t(data), 4);
  const int result = UdpSend(16, 256, G.gUdpTimeoutMs);
  if (result <= 0) return -2;
  // The read value is stored before the status byte is tested, so data changes even when -1
  // follows.
  if (write == 0) data = int32_t(UdpGetBe(4, 4));
  if (G.gUdpBuf(0) != 0) {
    plat::Scr().PrintLine("Error");
    return -1;
  }
  return result;
}

int UCmd23(int32_t parameter) {
  UdpSetCode(UdpCmd::Cmd23);
  UdpPutBe(4, uint32_t(parameter), 4);
  return UdpSend(8, 256, G.gUdpTimeoutMs);
}

namespace {

int DbgSas(uint16_t code, int32_t& byteCount, int32_t offset, int direction, int timeoutMs) {
  // The flag is set in the caller's variable too: 0x1000 with a non-zero direction becomes
  // 0x80001000.
  if (direction != 0) byteCount = int32_t(uint32_t(byteCount) | 0x80000000u);
  UdpSetCode(code);
  UdpPutBe(4, uint32_t(offset), 4);
  UdpPutBe(8, uint32_t(byteCount), 4);
  return UdpSend(12, 64, timeoutMs);
}

}  // namespace

int UCmd_DbgSas0(int32_t& byteCount, int32_t offset, int direction) {
  return DbgSas(UdpCmd::DbgSas0, byteCount, offset, direction, G.gUdpTimeoutMs);
}

int UCmd_DbgSas1(int32_t& byteCount, int32_t offset, int direction) {
  // A fixed 10500 ms time-out takes the place of gUdpTimeoutMs.
  return UChkStatus(DbgSas(UdpCmd::DbgSas1, byteCount, offset, direction, 10500));
}

int UGetSasPhy(int32_t port, UdpSasPhyRec& record) {
  UdpSetCode(UdpCmd::SasPhy);
  UdpPutBe(4, uint32_t(port), 4);
  const int result = UdpSend(8, 256, G.gUdpTimeoutMs);
  if (result <= 0) return result;
  // A non-zero status byte leaves the record as it was.
  if (G.gUdpBuf(0) != 0) return -1;
  constexpr int r = 4;  // the record's first byte in the reply
  record.value0 = UdpGetBe(r + 0, 8);
  // These bytes and bytes30 are copied as they arrive, without reordering.
  for (int i = 0; i < 8; ++i) record.bytes8[i] = G.gUdpBuf(r + 8 + i);
  record.sasAddress = UdpGetBe(r + 16, 8);
  record.value24 = uint32_t(UdpGetBe(r + 24, 4));
  record.linkRate = G.gUdpBuf(r + 28);
  record.phyMask = G.gUdpBuf(r + 29);
  record.bytes30[0] = G.gUdpBuf(r + 30);
  record.bytes30[1] = G.gUdpBuf(r + 31);
  return result;
}
