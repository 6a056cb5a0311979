// Fills and checks of the modules' mailbox memory, from either side.
#include "codec_base/dpr_tools.h"

#include <array>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/window.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/settings.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

constexpr int kFillRndFirstPage = 4;  // the host side's random range: pages 4 to 255
constexpr int kChkRndListed = 9;
// Module side ranges of the fill kinds: first byte and byte count.
struct DprRange {
  int first, count;
};
// The table is indexed by kind, and every count is a multiple of 4, as the module-side loops step
// 4 bytes at a time.
constexpr DprRange kFillRanges[] = {{0, kDprHostSize},
                                    {0, kDprHostSize},
                                    {kDprPageBytes * kFillRndFirstPage, kDprRndBytes},
                                    {7168, kDprRndSmallBytes}};
constexpr uint32_t kTopPattern = 0x7FC0, kTopZeros = 0x7F80;
constexpr int kTopBytes = 64, kTopZeroCount = 16;

uint8_t RndByte() { return uint8_t(plat::Rnd() * 256); }

// A kind outside 0 to 3 falls back to entry 0: kind 5 covers 0 to 8191.
const DprRange& RangeOf(int kind) { return kFillRanges[kind >= 0 && kind <= kDprRandomSmall ? kind : 0]; }

// The pattern of a kind from its first byte on: the next byte each call. A random
// pattern starts with its seed.
class DprPattern {
 public:
  DprPattern(int kind, int first, int seed) : kind_(kind), at_(first), seed_(seed) {
    if (IsRandom()) plat::Randomize(seed);
  }
  // The constructor seeds the generator, so any other Rnd call before the last Next shifts the
  // sequence. The seed byte reads back unchanged because DprNewSeed stays within 1 to 255.
  uint8_t Next() {
    const int a = at_++;
    // Any kind that is neither random nor address gives 0, out-of-range kinds included.
    if (!IsRandom()) return kind_ == kDprAddress ? DprAddressByte(a) : 0;
    if (first_) {
      first_ = false;
      return uint8_t(seed_);
    }
    return RndByte();
  }

 private:
  bool IsRandom() const { return kind_ == kDprRandom || kind_ == kDprRandomSmall; }
  int kind_, at_, seed_;
  bool first_ = true;
};

// The host side's access to byte b of the module's slot: page, then the address that
// steps with each data access.
void HostAt(int module, int b) {
  // Byte 200 lands on page 6 at slot + 8.
  VSetPage(b / kDprPageBytes);
  VSetAddInc(VMbxSlotAddr(module) + b % kDprPageBytes);
}

uint32_t DprReg(int offset) { return uint32_t(G.gTq27nDprBase) + uint32_t(offset); }

}  // namespace

// 0x1234 gives 0x12, and 0x1235 gives 0x35.
uint8_t DprAddressByte(int a) { return uint8_t(a % 2 == 0 ? a >> 8 : a); }

int DprNewSeed() {
  const int seed = int(plat::Timer() * 10) & 0xFF;
  return seed == 0 ? 127 : seed;
}

int DprHostModule() {
  if (G.nMod < 0 || G.nMod > 7) VSelMod(0);
  return G.nMod;
}

void DprFill_Qmm(int kind, int module) {
  if (module < 0 || module > 7) module = DprHostModule();
  // Only kDprRandom starts at page 4; every other kind, kDprRandomSmall included, runs from page
  // 0.
  const int firstPage = kind == kDprRandom ? kFillRndFirstPage : 0;
  DprPattern pattern(kind, firstPage * kDprPageBytes, DprNewSeed());
  for (int page = firstPage; page < kDprPages; ++page) {
    // Page and address are set once per page, and the data accesses then step through its 32
    // bytes.
    HostAt(module, page * kDprPageBytes);
    for (int j = 0; j < kDprPageBytes; ++j) PortWr8(G.gSelModPort, pattern.Next());
  }
}

void DprChkRnd_Qmm(int module, int& errors) {
  if (module < 0 || module > 7) module = DprHostModule();
  plat::Screen& s = plat::Scr();
  errors = 0;
  const int first = kFillRndFirstPage * kDprPageBytes;
  HostAt(module, first);
  // The seed is read from page 4's first byte, and HostAt is called again below, so that byte is
  // compared too and always matches.
  DprPattern pattern(kDprRandom, first, PortRd8(G.gSelModPort));
  for (int page = kFillRndFirstPage; page < kDprPages; ++page) {
    HostAt(module, page * kDprPageBytes);
    for (int j = 0; j < kDprPageBytes; ++j) {
      const uint8_t read = PortRd8(G.gSelModPort), expected = pattern.Next();
      if (read == expected) continue;
      // Counting goes on past the ninth; only the listing stops. The columns are page, byte in
      // page, read and expected.
      if (++errors > kChkRndListed) continue;
      s.Print(HexByte(page));
      s.NextZone();
      s.Print(Hex(uint32_t(j)));
      s.NextZone();
      s.Print(HexByte(read));
      s.NextZone();
      s.Print(HexByte(expected));
      s.NewLine();
    }
  }
}

void DprFill_Tq27n(int kind, int) {
  const DprRange& r = RangeOf(kind);
  DprPattern pattern(kind, r.first, DprNewSeed());
  for (int a = r.first; a < r.first + r.count; a += 4) {
    uint32_t word = 0;
    // Packing is little-endian: the address pattern at a = 0 gives bytes 00, 01, 00, 03, which
    // make 0x03000100.
    for (int k = 0; k < 4; ++k) word |= uint32_t(pattern.Next()) << (8 * k);
    VWr32(int32_t(DprReg(a)), word);
  }
}

void DprChk_Tq27n(int kind, int, int& errors) {
  plat::Screen& s = plat::Scr();
  const DprRange& r = RangeOf(kind);
  errors = 0;
  const bool random = kind == kDprRandom || kind == kDprRandomSmall;
  // The zero and address patterns need no seed.
  DprPattern pattern(kind, r.first, random ? VRd8(DprReg(r.first)) : 0);
  for (int a = r.first; a < r.first + r.count; a += 4) {
    const uint32_t word = VRd32(int32_t(DprReg(a)));
    for (int k = 0; k < 4; ++k) {
      const uint8_t read = uint8_t(word >> (8 * k)), expected = pattern.Next();
      if (read == expected) continue;
      ++errors;
      s.Print(Hex(uint32_t(a + k)));
      s.NextZone();
      s.Print(HexByte(read));
      s.NextZone();
      s.Print(HexByte(expected));
      s.NewLine();
    }
  }
}

void DprTopPattern_Tq27n(int kind) {
  // Kind 1 writes both parts, 2 only the pattern, 3 only the zeros, and any other kind nothing.
  // Word 0 is 0x33221100 and word 3 is 0xFFEEDDCC.
  if (kind == 1 || kind == 2) {
    for (int w = 0; w < kTopBytes / 4; ++w) {
      uint32_t word = 0;
      for (int i = 0; i < 4; ++i) word |= uint32_t(((4 * w + i) & 0xF) * 0x11) << (8 * i);
      VWr32(int32_t(kTopPattern + 4 * uint32_t(w)), word);
    }
  }
  if (kind == 1 || kind == 3)
    for (int i = 0; i < kTopZeroCount; ++i) VWr8(kTopZeros + 4 * uint32_t(i), 0);
}

// "&h1F" gives 31 and "&B1012" gives 5, the 2 ending the digits. The binary and decimal forms keep
// the low 32 bits.
int32_t DprTypedNumber(std::string_view text) {
  const std::string t = UCase(LTrim(text));
  if (t.rfind("&H", 0) == 0) return ValHex(std::string_view(t).substr(2));
  if (t.rfind("&B", 0) == 0) {
    uint32_t v = 0;
    for (size_t i = 2; i < t.size() && (t[i] == '0' || t[i] == '1'); ++i) v = v << 1 | uint32_t(t[i] - '0');
    return int32_t(v);
  }
  return int32_t(uint32_t(uint64_t(ValLng(t))));
}
