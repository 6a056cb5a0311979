/*
 * Codec channel commands put their parameters into mailbox bytes from 2, with bulk data from byte
 * 16 or from kDprBulk, then send the code through DprSend. Area addresses are split into a 32-byte
 * block and an offset by floor division. A single-byte read and the read-modify-write of
 * SetCodDprByte therefore each fetch a whole block. RdCodCfgRegs stores what it reads from module
 * gMod0 in the codec fields of G, and the configuration forms read gHdMd from G.
 */
#include "access/channel_cmds.h"

#include <string>

#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "base/bytes.h"
#include "console/msgline.h"

namespace {

constexpr int kBlockBytes = 32;
constexpr int kMaxBlockCount = 255;  // the count of 0x52 is one byte
constexpr int kTableEntries = 64;
constexpr int kReadEntryBytes = 12;  // 8 to the first table, 4 to the second
constexpr int kWriteTableBytes = 512;
constexpr uint32_t kCfgChannels = 6;  // per-channel bytes of the extended configuration

// Block and offset of an area address (floor division, so the offset is always 0 to 31).
int BlockOf(int address) { return address >= 0 ? address / kBlockBytes : -((kBlockBytes - 1 - address) / kBlockBytes); }
// For address -1, BlockOf gives -((31 + 1) / 32) = -1 and the offset is -1 + 32 = 31. Address 70
// gives block 2, offset 6.
int OffsetOf(int address) { return address - kBlockBytes * BlockOf(address); }

// Writes outside data are dropped, so a short destination array takes only the bytes it has room
// for.
void Put(std::span<int32_t> data, int i, int value) {
  if (i >= 0 && i < int(data.size())) data[size_t(i)] = value;
}

// Bytes 2 and 3 of both channel configuration forms.
void CfgFlags(int fieldRate, int lineFlag) {
  DprWr8(2, fieldRate);
  DprWr8(3, G.gHdMd == 0 ? lineFlag + 2 : lineFlag);
}

}  // namespace

void WrChBlock(int module, int address, std::span<const int32_t> data, int count) {
  if (count < 0 || count > kMaxBlockCount) {
    ErrMsg("WrChBlock - Count out of range: " + std::to_string(count));
    return;
  }
  DprWr8(2, module);
  // Block and offset go in bytes 3 and 4; address 70 sends 2 and 6.
  DprWr8(3, BlockOf(address));
  DprWr8(4, OffsetOf(address));
  DprWr8(5, count);
  for (int i = 0; i < count; ++i) DprWr8(kDprData + uint32_t(i), LowByteAt(data, i));
  DprSend(HostCmd::WrChBlock);
}

void RdChBlock32(int module, int block, std::span<int32_t> data, int start) {
  DprWr8(2, module);
  DprWr8(4, block);
  DprWr8(5, 0);
  DprSend(HostCmd::RdChBlock32);
  for (int i = 0; i < kBlockBytes; ++i) Put(data, start + i, DprRd8(kDprData + uint32_t(i)));
}

void RdChBlock(int module, int address, int& value) {
  // A whole block is read even for one byte. OffsetOf is always 0 to 31, so the index stays inside
  // the block.
  int32_t block[kBlockBytes] = {};
  RdChBlock32(module, BlockOf(address), block, 0);
  value = block[OffsetOf(address)];
}

void SetCodDprByte(int firstModule, int lastModule, int address, int value) {
  for (int m = firstModule; m <= lastModule; ++m) {
    int32_t b = value;
    // -1 and -2 are steps, not values. The byte is read for each module and written back one lower
    // or one higher, wrapped by the mask: 0 with -1 gives 255, and 255 with -2 gives 0.
    if (value == -1 || value == -2) {
      int now = 0;
      RdChBlock(m, address, now);
      b = (value == -1 ? now - 1 : now + 1) & 0xFF;
    }
    const int32_t one[] = {b};
    WrChBlock(m, address, one, 1);
  }
}

void RdCodCfgRegs() {
  int32_t b[kBlockBytes] = {};
  RdChBlock32(G.gMod0, 31, b, 0);
  G.gCodExtReg = b[0];
  G.gCodMpgReg = b[1];
  G.gCod3E3Reg = b[3];
  // Bit 5 of byte 0 chooses between two sets of modes. When set, gCodExtLC is 1, gCodLpMd is 5 and
  // gCodAddInc is 0x4000; when clear, they are 0, 3 and 0x1000.
  const bool ext = (b[0] & 0x20) != 0;
  G.gCodExtLC = ext ? 1 : 0;
  G.gCodLpMd = ext ? 5 : 3;
  G.gCodAddInc = ext ? 0x4000 : 0x1000;
  // The same buffer is reused for block 0, which overwrites block 31's bytes; only its byte 11 is
  // kept.
  RdChBlock32(G.gMod0, 0, b, 0);
  G.gCodVancReg = b[11];
}

void RdChTable(int module, int channel, int tableIndex, std::span<int32_t> first, std::span<int32_t> second) {
  DprWr8(2, ChanIndex16(module, channel));
  DprWr8(3, 0);
  DprWrLe(4, uint32_t(tableIndex), 2);
  DprSend(HostCmd::RdChTable);
  // f and s keep counting across entries, so entry e fills first[8e..8e+7] and second[4e..4e+3].
  // All 64 entries need 512 and 256 elements, and Put drops whatever a shorter array lacks.
  int f = 0, s = 0;
  for (int e = 0; e < kTableEntries; ++e) {
    const uint32_t at = kDprBulk + uint32_t(kReadEntryBytes * e);
    for (uint32_t k = 0; k < 8; ++k) Put(first, f++, DprRd8(at + k));
    for (uint32_t k = 8; k < 12; ++k) Put(second, s++, DprRd8(at + k));
  }
}

void WrChTable(int module, int channel, int tableIndex, std::span<const int32_t> table) {
  // The table bytes are placed in the bulk area before the parameter bytes and the send.
  for (int i = 0; i < kWriteTableBytes; ++i) DprWr8(kDprBulk + uint32_t(i), LowByteAt(table, i));
  DprWr8(2, ChanIndex16(module, channel));
  DprWr8(3, 0);
  DprWrLe(4, uint32_t(tableIndex), 2);
  DprSend(HostCmd::WrChTable);
}

void SetOutCtrl(int channel, int value) {
  DprWr8(2, channel);
  DprWr8(3, 2);
  // The value goes high byte first: 0x1234 sends 0x12 at byte 4, and byte 5 then takes the low
  // byte.
  DprWr8(4, value >> 8);
  DprWr8(5, value);
  DprSend(HostCmd::SetOutCtrl);
}

void SetInterpMode(int mode) {
  DprWr8(2, mode);
  DprSend(HostCmd::SetInterpMode);
}

void CodChCfg(int fieldRate, int lineFlag) {
  CfgFlags(fieldRate, lineFlag);
  DprWr8(4, 0);
  DprWr8(5, 0);
  DprSend(HostCmd::CodChCfg);
}

void CodChCfgEx(int fieldRate, int lineFlag, std::span<const int32_t> channelFlags) {
  CfgFlags(fieldRate, lineFlag);
  // The extended form differs from CodChCfg only in bytes 4 and 5 and in the per-channel bytes
  // from byte 6.
  DprWr8(4, 0x1B);
  DprWr8(5, 0xA5);
  // v carries bit 0 of lineFlag in bit 6 and the inverse of bit 0 of fieldRate in bit 0. For
  // example, lineFlag 1 with fieldRate 0 gives 64 | 1 = 65, and lineFlag 2 gives 0 in bit 6.
  const int v = ((lineFlag * 64) & 0x7F) | (~fieldRate & 1);
  // A channel whose flag has bit 0 clear gets bit 7 added, so 65 becomes 193.
  for (int i = 0; i < 8; ++i) DprWr8(kCfgChannels + uint32_t(i), (LowByteAt(channelFlags, i) & 1) ? v : v | 0x80);
  DprSend(HostCmd::CodChCfg);
}
