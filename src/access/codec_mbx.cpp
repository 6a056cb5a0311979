/*
 * Mailbox access is a series of port writes on gNmmDefPort, where a control byte chooses what the
 * next data byte means. Every address, page or board select is therefore a control write followed
 * by a data write. VSelMod fills the selection fields of G that VxExeCmd, VPostCmd and VSndCmd
 * read, so it must run before an exchange. VSetPage and VSelCod keep caches in G and skip writes
 * that would repeat them; VSelCod clears the page cache so that the next VSetPage writes. An
 * exchange writes the request bytes, posts the command and doorbell, waits for the ACK and reads
 * the reply.
 */
#include "access/codec_mbx.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "access/settings.h"
#include "access/window.h"
#include "base/numtext.h"
#include "console/msgline.h"

namespace {

constexpr int kMbxModules = 8;
constexpr int kPageFirst = 1;  // request byte 0 lies on page 1
constexpr int kParkPage = 0xFF;

// The modules that can be present: bits 0 to gModMax (and never above module 7).
int PresentMask() {
  // gModMax is held to -1..7, and -1 gives an empty mask. With gModMax 2 and gModAct 0x2D, the
  // mask is 0x2D & 7 = 5.
  const int last = std::clamp(G.gModMax, -1, kMbxModules - 1);
  return G.gModAct & ((1 << (last + 1)) - 1);
}

int LastModule() { return std::clamp(G.gModMax, -1, kMbxModules - 1); }

void CtlWr(int control) { PortIdxWr8(G.gNmmDefPort, uint8_t(control)); }
void DataWr(int value) { PortWr8(G.gNmmDefPort, uint8_t(value)); }

void SetAddress(int address, int lastControl) {
  // An address with bit 8 or 9 set loads through the high control byte, and the data write carries
  // only the low 8 bits. For example, 0x1A0 sends control 0x03, then 0xA0.
  CtlWr((address & 0x300) != 0 ? kVMbxCtlAddrHigh : kVMbxCtlAddrLow);
  DataWr(address & 0xFF);
  CtlWr(lastControl);
}

}  // namespace

// Module 5 gives 0xE0, while module 6 jumps to 0x180 + 192 = 0x240.
int VMbxSlotAddr(int module) { return module >= 6 ? 0x180 + 32 * module : 0x40 + 32 * module; }

int VSelMod(int n) {
  int result = 0;
  const int present = PresentMask();
  // With no module selected, the common port is used, together with module 0's board index and
  // kVNoModIoPort.
  auto noModule = [] {
    G.gSelModPort = G.gNmmDefPort;
    G.gSelModIdx = G.gModIdxOnBrd(0);
    G.gSelModIoPort = kVNoModIoPort;
  };
  if (present == 0) {
    result = -1;
    noModule();
  } else if (n < 0) {
    noModule();
  } else {
    // An absent module gives -1, and the search moves on to the next present module, wrapping to 0
    // past LastModule. present is non-zero here, so the loop ends; with present 0b101, n = 1
    // becomes 2.
    if (n >= kMbxModules || !(present >> n & 1)) {
      result = -1;
      do {
        ++n;
        if (n > LastModule()) n = 0;
      } while (!(present >> n & 1));
    }
    G.gSelModPort = G.gModBasPort(n);
    G.gSelModIdx = G.gModIdxOnBrd(n);
    G.gSelModIoPort = G.gModIoPort(n);
  }

  G.nMod = n;
  if (n == kVSelAll) {
    G.gVMbxWrBase = kVMbxShared;
    G.gVMbxRdBase = VMbxSlotAddr(0);
    G.gSelModMask = G.gModAct;
  } else if (n == kVSelBoard) {
    G.gVMbxWrBase = G.gVMbxRdBase = kVMbxShared;
    G.gSelModMask = 0;
  } else if (n < kVSelBoard) {
    G.gVMbxWrBase = kVMbxShared;
    G.gVMbxRdBase = VMbxSlotAddr(0);
    // A mask code -512 + m keeps m in its low byte for m from 0 to 255, so the selection is m &
    // gModAct.
    G.gSelModMask = (n & 0xFF) & G.gModAct;
  } else if (n < kMbxModules) {
    G.gVMbxWrBase = G.gVMbxRdBase = VMbxSlotAddr(n);
    G.gSelModMask = 1 << n;
  } else {
    // No module present and a number beyond module 7: there is no such slot, so
    // nothing is addressed but the shared area and nothing is awaited.
    G.gVMbxWrBase = G.gVMbxRdBase = kVMbxShared;
    G.gSelModMask = 0;
  }
  return result;
}

void VSelCod(int value) {
  if (value == G.gNmmBrdCache) return;
  G.gNmmBrdCache = value;
  // The page is parked while the boards are still selected, before value 0 is written.
  if (value == 0) VSetPage(kParkPage);
  CtlWr(kVMbxCtlBoard);
  DataWr(value & 0xFF);
  G.gNmmPageCache = -1;
}

void VSetPage(int page) {
  if (page == G.gNmmPageCache) return;
  CtlWr(kVMbxCtlAddrLow);
  DataWr(kVMbxPageReg);
  CtlWr(kVMbxCtlData);
  DataWr(page & 0xFF);
  G.gNmmPageCache = page;
}

void VSetAdd(int address) { SetAddress(address, kVMbxCtlData); }

void VSetAddInc(int address) { SetAddress(address, kVMbxCtlDataInc); }

bool VxExeCmd(int requestCount, std::span<const int32_t> request, int replyCount, int replyOffset,
              std::span<int32_t> reply, int timeout) {
  // Request byte 0 is skipped here; it is the command, and VPostCmd writes it last.
  requestCount = std::min(requestCount, kVMbxMax);
  for (int i = 1; i < requestCount; ++i) {
    const int o = kVMbxSlotLen + i;
    // Page and address are set for the first byte and again at each 32-byte boundary, where
    // auto-increment would leave the slot. Request byte 32 (o = 64) starts page 2 at slot offset
    // 0.
    if (i == 1 || o % kVMbxSlotLen == 0) {
      VSetPage(o / kVMbxSlotLen);
      VSetAddInc((o % kVMbxSlotLen) | G.gVMbxWrBase);
    }
    const int32_t b = size_t(i) < request.size() ? request[size_t(i)] : 0;
    // Request bytes go through the selected module's port, not the common one.
    PortWr8(G.gSelModPort, uint8_t(b));
  }
  const bool acked = VPostCmd(request.empty() ? 0 : request[0], timeout);

  // The offset is clamped first so that the count cut below cannot go negative. An offset of 1000
  // leaves at most 24 bytes.
  replyOffset = std::clamp(replyOffset, 0, kVMbxMax);
  replyCount = std::min({replyCount, kVMbxMax - replyOffset, int(reply.size())});
  for (int j = 0; j < replyCount; ++j) {
    const int o = replyOffset + kVMbxSlotLen + j;
    if (j == 0 || o % kVMbxSlotLen == 0) {
      VSetPage(o / kVMbxSlotLen);
      VSetAddInc((o % kVMbxSlotLen) | G.gVMbxRdBase);
    }
    reply[size_t(j)] = PortRd8(G.gSelModPort);
  }
  return acked;
}

bool VPostCmd(int command, int timeout) {
  VSetPage(kPageFirst);
  // Only mask selections (below -2) write the command into each selected slot. All (-1), board
  // level and single modules write it once at gVMbxWrBase.
  if (G.nMod < kVSelBoard) {
    for (int i = 0; i <= LastModule(); ++i) {
      if (!(G.gSelModMask >> i & 1)) continue;
      VSetAdd(VMbxSlotAddr(i));
      DataWr(command);
    }
  } else {
    VSetAdd(G.gVMbxWrBase);
    DataWr(command);
  }
  // The doorbell gets 0 and then 1 at the same address, because VSetAdd uses the non-incrementing
  // control.
  VSetAdd(kVMbxDoorbell);
  DataWr(0);
  DataWr(1);
  // A negative timeout returns true without reading any ACK.
  return timeout < 0 || VSndCmd(command, timeout);
}

bool VSndCmd(int command, int timeout) {
  if (timeout > kVAckTimeoutMax) ErrMsg("VSndCmd: Too big timo_ms " + StrS(timeout));
  // Timeout 5 allows 5000 reads and timeout 0 allows 150000. The budget is shared by all modules
  // of the selection, so later modules may get no reads before VChkAck.
  const int64_t limit = timeout == 0 ? kVAckReadsDefault : int64_t(timeout) * kVAckReadsPerUnit;
  int64_t reads = 0;
  auto await = [&](int port) {
    while (reads < limit) {
      ++reads;
      // Each read polls the same ACK byte, because the address was loaded without auto-increment.
      if (PortRd8(port) != kVMbxAckBusy) break;
    }
  };
  VSetPage(kPageFirst);
  bool acked = true;
  // Board level has mask 0 here, so nothing is awaited and the result stays true.
  if (G.nMod < 0) {
    for (int i = 0; i <= LastModule(); ++i) {
      if (!(G.gSelModMask >> i & 1)) continue;
      VSetAdd(VMbxSlotAddr(i) + 1);
      await(G.gModBasPort(i));
      // VChkAck comes before && so that every module is checked and reported, even after an
      // earlier failure.
      acked = VChkAck(G.gModBasPort(i), i, command) && acked;
    }
  } else {
    VSetAdd(G.gVMbxRdBase + 1);
    await(G.gSelModPort);
    acked = VChkAck(G.gSelModPort, G.nMod, command);
  }
  return acked;
}

bool VChkAck(int port, int module, int command) {
  // One more read of the ACK decides the result: 0 passes, 0xFF after the wait counts as a
  // time-out, and anything else as an error code.
  const int ack = PortRd8(port);
  if (ack == 0) return true;
  const std::string who = "nMod=" + Hex(uint32_t(module), 1) + " Cmd 0x" + Hex(uint32_t(command) & 0xFF, 2);
  if (ack == kVMbxAckBusy) ErrMsg(who + ": ACK time out!");
  else ErrMsg(who + " Bad ACK: 0x" + Hex(uint32_t(ack), 2));
  return false;
}

uint32_t VMbxWr(int count, int offset, std::span<const uint8_t> buffer) {
  constexpr int kEnd = kVMbxSlotLen + kVMbxMax;
  // Offsets run over the whole range 0 to 1056. Offset 1050 with 20 bytes writes only 6.
  offset = std::clamp(offset, 0, kEnd);
  count = std::min({count, int(buffer.size()), kEnd - offset});
  uint32_t sum = 0;
  // With a count of zero or less, nothing is written and the sum is 0.
  if (count <= 0) return sum;
  VSetPage(offset / kVMbxSlotLen);
  VSetAddInc(G.gVMbxWrBase + offset % kVMbxSlotLen);
  for (int k = 0; k < count; ++k, ++offset) {
    // At each 32-byte boundary the page moves on and the address restarts at the slot base. Offset
    // 60 with 10 bytes writes 4 bytes on page 1, then 6 on page 2.
    if (k > 0 && offset % kVMbxSlotLen == 0) {
      VSetPage(offset / kVMbxSlotLen);
      VSetAddInc(G.gVMbxWrBase);
    }
    const uint8_t b = buffer[size_t(k)];
    PortWr8(G.gSelModPort, b);
    // Each byte adds 0 to 255 to the sum, so bytes 0xFF and 0x02 give 257.
    sum += b;
  }
  return sum;
}

uint32_t VMbxWrBuf(int count, int offset, std::span<const uint8_t> buffer) {
  // Mailbox offset 44 is request byte 12 (44 - 32).
  return VMbxWr(count, 44 + offset, buffer);
}
