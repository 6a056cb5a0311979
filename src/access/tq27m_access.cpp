#include "access/tq27m_access.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "access/codec_mbx_cmds.h"
#include "access/codec_regs.h"
#include "access/host_buffer.h"
#include "access/host_qmm.h"
#include "access/tq27m_select.h"
#include "access/udp_access.h"
#include "access/udp_batch.h"
#include "access/udp_blocks.h"
#include "console/bytes.h"
#include "console/globals.h"
#include "console/msgline.h"
#include "console/numtext.h"
#include "console/text.h"

namespace {

uint32_t Bus(int32_t offset) { return kTq27mBusBase + uint32_t(offset); }

// The hexadecimal text of a codec register read as a number.
int HexText(const std::string& text) {
  int v = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) break;
    v = v << 4 | d;
  }
  return v;
}

// Busy wait on the transceiver block: the last byte read.
int WaitGx(int Sx) {
  int byte = 0;
  for (int i = 0; i < kGxBusyReads; ++i) {
    Tq27m_Rd(Sx, G.GxCfgReg, byte);
    if (!(byte & kGxBusyBit)) break;
  }
  return byte;
}

// Moves words [address, address + count) of the host picture memory in whole bursts of
// 32 words, as many bursts per command as the mailbox holds. Bursts that the range
// covers only in part are read first, so that a write keeps their other words.
void HbufMove(bool write, int64_t address, std::span<int32_t> in, std::span<const int32_t> out, int count) {
  if (count <= 0) return;
  const uint64_t first = uint64_t(address), end = first + uint64_t(count);
  const uint64_t u = kHbufUnitWords;
  uint64_t burst = first / u;
  const uint64_t lastBurst = (end + u - 1) / u;
  std::vector<int32_t> tmp;
  while (burst < lastBurst) {
    const int n = int(std::min<uint64_t>(lastBurst - burst, kHbufMaxUnits));
    const uint64_t base = burst * u, top = base + uint64_t(n) * u;
    tmp.assign(size_t(n) * u, 0);
    const uint32_t unit = uint32_t(burst);  // the burst address keeps its low 32 bits
    if (!write || base < first || top > end) RdHbuf(unit, n, tmp);
    for (uint64_t w = std::max(base, first); w < std::min(top, end); ++w) {
      const size_t at = size_t(w - first), k = size_t(w - base);
      if (write) tmp[k] = at < out.size() ? out[at] : 0;
      else if (at < in.size()) in[at] = tmp[k];
    }
    if (write) WrHbuf(unit, n, tmp);
    burst += uint64_t(n);
  }
}

}  // namespace

void Tq27m_Wr(int Sx, int32_t offset, int byte) {
  switch (Sx & 0xFF) {
    case kSxPathPc:
      TQ27m_SelDprMod(Sx);
      VWr8(uint32_t(offset), byte);
      break;
    case kSxPathHost:
      TQ27m_SelDprMod(Sx);
      WrQmm8(Bus(offset), byte);
      break;
    case kSxPathCodec:
      TQ27m_SelDprMod(Sx);
      WrCod(uint32_t(offset), byte, SxModule(Sx));
      break;
    case kSxPathUdp:
      TQ27m_SelIP_Brd(Sx);
      UWr8(Bus(offset), byte);
      break;
    default:
      SxCheck("Tq27m_Wr", Sx);
  }
}

void Tq27m_Rd(int Sx, int32_t offset, int& byte) {
  switch (Sx & 0xFF) {
    case kSxPathPc:
      TQ27m_SelDprMod(Sx);
      byte = VRd8(uint32_t(offset));
      break;
    case kSxPathHost:
      TQ27m_SelDprMod(Sx);
      byte = RdQmm8(Bus(offset));
      break;
    case kSxPathCodec: {
      TQ27m_SelDprMod(Sx);
      std::string text;
      RdCod(uint32_t(offset), text, SxModule(Sx));
      byte = HexText(text);
      break;
    }
    case kSxPathUdp:
      TQ27m_SelIP_Brd(Sx);
      byte = int(URd8(Bus(offset)) & 0xFF);
      break;
    default:
      SxCheck("Tq27m_Rd", Sx);
  }
}

void Tq27m_Wr32(int Sx, int32_t offset, int32_t value) {
  switch (Sx & 0xFF) {
    case kSxPathPc:
      TQ27m_SelDprMod(Sx);
      VWr32(offset, uint32_t(value));
      break;
    case kSxPathHost:
      TQ27m_SelDprMod(Sx);
      WrQmm32(Bus(offset), value);
      break;
    case kSxPathCodec:
      TQ27m_SelDprMod(Sx);
      WrCod32(uint32_t(offset), value, SxModule(Sx));
      break;
    case kSxPathUdp:
      TQ27m_SelIP_Brd(Sx);
      UWr32(Bus(offset), value);
      break;
    default:
      SxCheck("Tq27m_Wr32", Sx);
  }
}

void Tq27m_Rd32(int Sx, int32_t offset, int32_t& value) {
  switch (Sx & 0xFF) {
    case kSxPathPc:
      TQ27m_SelDprMod(Sx);
      value = int32_t(VRd32(offset));
      break;
    case kSxPathHost:
      TQ27m_SelDprMod(Sx);
      RdQmm32(Bus(offset), value);
      break;
    case kSxPathCodec:
      TQ27m_SelDprMod(Sx);
      RdCod32(uint32_t(offset), value, SxModule(Sx));
      break;
    case kSxPathUdp:
      TQ27m_SelIP_Brd(Sx);
      value = int32_t(URd32(Bus(offset)));
      break;
    default:
      SxCheck("Tq27m_Rd32", Sx);
  }
}

void Tq27m_Rd32(int Sx, int32_t offset, uint32_t& value) {
  int32_t v = int32_t(value);
  Tq27m_Rd32(Sx, offset, v);
  value = uint32_t(v);
}

void Tq27m_Wr16(int Sx, int32_t, int) { ErrMsg("Tq27m_Wr16 - Invalid value for Sx: 0x" + SxHex(Sx)); }

void Tq27m_Rd16(int Sx, int32_t, int&) { ErrMsg("Tq27m_Rd16 - Invalid value for Sx: 0x" + SxHex(Sx)); }

void TQ27m_RdWr32(int Sx, int32_t offset, int32_t mask, int32_t value) {
  // Checked once: a refused selector would otherwise repeat its message for every one
  // of the busy reads.
  if (!SxCheck("TQ27m_RdWr32", Sx)) return;
  int32_t old = 0;
  Tq27m_Rd32(Sx, offset, old);
  Tq27m_Wr32(Sx, offset, (old & ~mask) | (mask & value));
  const int last = WaitGx(Sx);
  if (last & kGxBusyBit) ErrMsg("TimeOut TQ27m_RdWr32 - Rd @GxCfgReg=0x" + Hex(unsigned(last)));
}

int TQ27m_WaitGxCfg(int Sx) {
  if (!SxCheck("TQ27m_WaitGxCfg", Sx)) return 1;
  const int last = WaitGx(Sx);
  if (last & kGxBusyBit) ErrMsg("TimeOut TQ27m_RdWr32 - Rd @GxCfgReg=0x" + Hex(unsigned(last)));
  return last >> 6 & 1;
}

void TQ27m_PostRwMultiple(int Sx) {
  if ((Sx & 0xFF) != kSxPathUdp) {
    ErrMsg("TQ27m_PostRwMultiple - Invalid value for Sx: 0x" + SxHex(Sx));
    return;
  }
  TQ27m_SelIP_Brd(Sx);
  UPostRwMultiple(G.gUdpBatchStart, G.gUdpBatchPut - G.gUdpBatchStart);
}

void TQ27m_RdDDR(int Sx, int64_t address, std::span<int32_t> words, int count) {
  switch (Sx & 0xFF) {
    case kSxPathHost:
      HbufMove(false, address, words, {}, count);
      break;
    case kSxPathUdp: {
      // The module sends its words byte-reversed. They arrive in a reversed copy of the
      // caller's words, so that words of a chunk that got no reply come back as they were.
      std::vector<uint32_t> wire(words.begin(), words.end());
      for (uint32_t& w : wire) SwapBytes32(w);
      TQ27m_SelIP_Brd(Sx);
      URdDDR(uint32_t(address), wire, count);
      for (size_t k = 0; k < wire.size(); ++k) {
        SwapBytes32(wire[k]);
        words[k] = int32_t(wire[k]);
      }
      break;
    }
    default:
      ErrMsg("TQ27m_RdDDR - Invalid value for Sx: 0x" + SxHex(Sx));
  }
}

void TQ27m_WrDDR(int Sx, int64_t address, std::span<const int32_t> words, int count) {
  switch (Sx & 0xFF) {
    case kSxPathHost:
      HbufMove(true, address, {}, words, count);
      break;
    case kSxPathUdp: {
      // The module takes the words byte-reversed; the caller's array stays as it is.
      std::vector<uint32_t> wire(words.begin(), words.end());
      for (uint32_t& w : wire) SwapBytes32(w);
      TQ27m_SelIP_Brd(Sx);
      UWrDDR(uint32_t(address), wire, count);
      break;
    }
    default:
      ErrMsg("TQ27m_WrDDR - Invalid value for Sx: 0x" + SxHex(Sx));
  }
}
