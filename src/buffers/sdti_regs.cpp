// The SDTI controller's registers as the tests use them: identity and initialisation,
// transfer-table entries, the link status block, the receive FIFO, the pak toggle, the
// commands and the HBUF test patterns.
#include <cstdint>
#include <string>
#include <vector>

#include "access/host_buffer.h"
#include "access/host_qmm.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/sdti.h"
#include "buffers/settings.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

// Drives the SDTI controller's registers, each addressed as an offset from the host board's FPGA
// base: init, link status, the transfer table, the receive FIFO and the toggle bit. It also builds
// command records and fills HBUF with test patterns. SdtiInit takes its machine number, serial and
// timeout from SdtiState and leaves the machine number in G.SdtiMachineNr. SdtiCountToggle keeps
// the last toggle bit seen in the same state, so its calls must share one SdtiState. SdtiFillHbuf
// chooses its pattern by mode from SdtiPakPattern, a constant or the random stream.
constexpr int32_t kSdtiLastIdrq = 0x7FFF;
constexpr int kSdtiMaxMachine = 63;
constexpr int kSdtiCtlReset = 0x3C, kSdtiCtlRun = 0x0C;
constexpr int kSdtiIndexWords = 0x80;
constexpr uint32_t kSdtiMaskedBit = 1u << 23;
constexpr int kSdtiDrainMost = 101;
constexpr int kSdtiRedFg = 12, kSdtiPlainFg = 7;
constexpr int32_t kSdtiConstFill = 0x40864086;

}  // namespace

// The sum is done unsigned, so it wraps rather than overflowing.
uint32_t SdtiReg(int32_t offset) { return uint32_t(G.gFpgaHbufBase) + uint32_t(offset); }

// Counts 0 to 0x7FFF and wraps: 0x7FFE gives 0x7FFF, 0x7FFF gives 0.
int32_t SdtiNextIdrq(int32_t idrq) { return idrq == kSdtiLastIdrq ? 0 : idrq + 1; }

// Nothing is masked, so fields out of range add into their neighbours. For example priority 1,
// destination 3 and source 2 give 0x8000 + 0x4000 + 0x300 + 2 = 0xC302.
int32_t SdtiControlWord(int32_t priority, int32_t destination, int32_t source) {
  return 0x8000 + priority * 0x4000 + destination * 0x100 + source;
}

void SdtiWrEntry(int e, const std::array<int32_t, 8>& words) {
  // Words 1 to 7 go first, with the index at the entry's word 1 and kSdtiIndexWords set. Word 0 is
  // written last, with the index at word 0 and that bit clear. For entry 2 the index is first
  // 0x91, then 0x10.
  WrQmm8(SdtiReg(kSdtiTtIndex), (e * 8 + 1) | kSdtiIndexWords);
  for (int w = 1; w <= 7; ++w) WrQmm16(SdtiReg(kSdtiTtData), words[size_t(w)]);
  WrQmm8(SdtiReg(kSdtiTtIndex), e * 8);
  WrQmm16(SdtiReg(kSdtiTtData), words[0]);
}

void SdtiInit(SdtiState& st) {
  // A machine number outside 1 to 63, such as 0 or 64, falls back to 1, and the serial written
  // next uses that same number.
  G.SdtiMachineNr = st.InitMachineNr >= 1 && st.InitMachineNr <= kSdtiMaxMachine ? st.InitMachineNr : 1;
  WrQmm8(SdtiReg(kSdtiMachine), G.SdtiMachineNr);
  WrQmm16(SdtiReg(kSdtiSerial), st.SerialBase + G.SdtiMachineNr);
  // The reset value goes out before the run value, in this order.
  WrQmm8(SdtiReg(kSdtiControl), kSdtiCtlReset);
  WrQmm8(SdtiReg(kSdtiControl), kSdtiCtlRun);
  // The same timeout count is loaded into both TIMCNT and NTRQP.
  WrQmm32(SdtiReg(kSdtiTimcnt), st.TimeoutCount);
  WrQmm32(SdtiReg(kSdtiNtrqp), st.TimeoutCount);
}

void SdtiShowLink() {
  plat::Screen& s = plat::Scr();
  int v = 0;
  RdQmm16(SdtiReg(kSdtiSerial), v);
  s.PrintLine("Previous Machine SN = " + Hex(uint32_t(v), 4));
  v = RdQmm8(SdtiReg(kSdtiRx2Source));
  s.PrintLine("Err[7..0] = " + StrS(v) + "   ");
  RdQmm16(SdtiReg(kSdtiControl), v);
  s.PrintLine("NETOK = " + Hex(uint32_t(v), 4));
  uint32_t l = 0;
  RdQmm32(SdtiReg(kSdtiTimcnt), l);
  s.PrintLine("TIMCNT = " + Hex(l, 8));
  RdQmm32(SdtiReg(kSdtiNtrqp), l);
  s.PrintLine("NTRQP1-0 = " + Hex(l, 8));
  RdQmm32(SdtiReg(kSdtiIrqClear), l);
  // Bit 23 of the IRQ clear register decides both the text and its colour. Colour 12 is used when
  // it is set, 7 when not, and 7 is restored afterwards.
  const bool masked = (l & kSdtiMaskedBit) != 0;
  s.SetFg(masked ? kSdtiRedFg : kSdtiPlainFg);
  s.PrintLine("Machine masked = " + Hex(masked ? 1 : 0, 1));
  s.SetFg(kSdtiPlainFg);
}

void SdtiDrainRx() {
  // At most 101 records are read. Each pass stops as soon as the status shows the FIFO empty;
  // otherwise it reads and discards kSdtiRxLongs longs.
  for (int n = 0; n < kSdtiDrainMost; ++n) {
    int status = 0;
    RdQmm16(SdtiReg(kSdtiRdssts), status);
    if (status & kSdtiRxEmpty) return;
    uint32_t dropped = 0;
    for (int i = 0; i < kSdtiRxLongs; ++i) RdQmm32(SdtiReg(kSdtiFifo), dropped);
  }
}

int SdtiCountToggle(SdtiState& st, int32_t& counter) {
  int status = 0;
  RdQmm16(SdtiReg(kSdtiRdssts), status);
  const int bit = (status & kSdtiToggleBit) ? 1 : 0;
  // Only changes count. The first call compares against whatever LastToggle held before it. The
  // whole status word is returned, not just the bit.
  if (bit != st.LastToggle) ++counter;
  st.LastToggle = bit;
  return status;
}

std::array<uint32_t, kSdtiCmdLongs> SdtiCommand(bool broadcast, int32_t destination, int32_t machine,
                                                int32_t serial) {
  std::array<int32_t, 4 * kSdtiCmdLongs> b{};
  // A broadcast sends 0 in byte 0; a directed command sends destination + 0x40, so destination 3
  // gives 0x43.
  b[0] = broadcast ? 0 : destination + 0x40;
  b[1] = machine;
  b[2] = 0xAA;
  b[3] = 0x55;
  // Bytes 4 to 57 count 129 to 182 for a broadcast and 1 to 54 otherwise.
  for (int k = 4; k <= 57; ++k) b[size_t(k)] = broadcast ? k + 125 : k - 3;
  // Bytes 58 and 59 carry the serial, high byte first, for a broadcast or destination 0 or 0x80.
  // Any other destination gets 55 and 56.
  if (broadcast || destination == 0 || destination == 0x80) {
    b[58] = (serial >> 8) & 0xFF;
    b[59] = serial & 0xFF;
  } else {
    b[58] = 55;
    b[59] = 56;
  }
  std::array<uint32_t, kSdtiCmdLongs> longs{};
  for (size_t j = 0; j < longs.size(); ++j)
    for (size_t i = 0; i < 4; ++i) longs[j] |= uint32_t(b[4 * j + i] & 0xFF) << (8 * i);
  return longs;
}

int32_t SdtiPakPattern(int mode, int32_t pak) {
  // Pak 0, 1 and 2 each have their own word. Paks up to 62, negative ones included, share
  // 0x80C080C0, and 63 and above get 0x80408040. Mode 1 inverts every bit.
  int32_t p = pak == 0 ? 0x40404040 : pak == 1 ? int32_t(0xF0F0F0F0) : pak == 2 ? int32_t(0x80108010)
              : pak <= 62 ? int32_t(0x80C080C0) : int32_t(0x80408040);
  return mode == 1 ? ~p : p;
}

void SdtiFillHbuf(const SdtiState& st, int mode) {
  plat::Screen& s = plat::Scr();
  std::array<int32_t, kHbufUnitWords> burst{};
  // Seeded alike before every fill, so that a random fill repeats exactly.
  plat::Randomize(1);
  for (int32_t p = 0; p < st.PakMax; ++p) {
    const uint32_t first = uint32_t(p) * kSdtiBurstsPerPak;
    if (mode == 2 || mode == 3) {
      // Modes 2 and 3 show the pak number at row 1, column 60; other modes print it at the cursor.
      s.Locate(1, 60);
      s.Print(StrS(p));
    } else {
      s.Print(StrS(p));
    }
    if (mode == 2) {
      for (uint32_t b = first; b < first + kSdtiBurstsPerPak; ++b) {
        for (int32_t& w : burst) {
          uint32_t v = 0;
          // Each random word draws four bytes, the first drawn ending up most significant.
          for (int i = 0; i < 4; ++i) v = v << 8 | uint32_t(plat::Rnd() * 256);
          w = int32_t(v);
        }
        WrHbuf(b, 1, burst);
      }
      continue;
    }
    // Mode 3 writes one constant word everywhere. Every other mode, 0 and 1 included, takes the
    // pak's pattern, so every burst of a pak holds the same word.
    burst.fill(mode == 3 ? kSdtiConstFill : SdtiPakPattern(mode, p));
    for (uint32_t b = first; b < first + kSdtiBurstsPerPak; ++b) WrHbuf(b, 1, burst);
  }
}

int32_t SdtiTypedNumber(std::string_view text) {
  // Right-trimmed and upper-cased, so "&h1f " becomes "&H1F" and reads as 0x1F. Decimal text keeps
  // only its low 32 bits.
  const std::string t = UCase(RTrim(text));
  if (t.rfind("&H", 0) == 0) return ValHex(std::string_view(t).substr(2));
  return int32_t(uint32_t(uint64_t(ValLng(t))));
}
