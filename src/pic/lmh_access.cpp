/*
 * Carries out the LMH chip commands on the older serial layer. Each register command is an
 * ESC-framed string sent with Tulp_Comprint and answered within G.gSerTimeout. It sits between two
 * FIFO checks that report leftover bytes and reset the link. Read-modify-write and polling are
 * built from the single read and write. Tulp_SPI_Nbyt skips the per-device commands and packs one
 * daisy-chain frame bit by bit, with chip select set through port C around it.
 */
#include "pic/lmh_access.h"

#include <array>
#include <string>

#include "pic/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_link.h"
#include "pic/tulp_com.h"
#include "platform/io.h"
#include "platform/screen.h"

namespace {

constexpr char kLmhWrite = 0x20, kLmhRead = 0x21, kLmhEom = 0x23;
// Two bytes per count for every count of one block.
constexpr int kLmhEomBytes = 2 * kLmhEomRows * kEomSteps;
// 4 leading 1 bits plus four 17-bit frames make 72 bits, exactly 9 bytes.
constexpr int kChainBytes = 9;
constexpr int kChainSelected = 0, kChainReleased = 4;  // port C: chip select low / high

// Bytes left in the receive FIFO: shown with their count, the link reset, a key awaited.
void LmhFifoCheck(const char* text) {
  const int waiting = Tulp_ComLoc();
  if (waiting == 0) return;
  plat::Scr().PrintLine(text + StrS(waiting));
  Tulp_ComReset();
  PressAnyKey();
}

std::string LmhExchange(const std::string& request, int count) {
  Tulp_Comprint(0, request);
  std::string answer;
  int error = 0;
  // The error is not looked at. A short answer is simply shorter, and AnswerAt gives 0 for its
  // missing bytes.
  Tulp_ComWait(0, count, G.gSerTimeout, answer, error);
  return answer;
}

// Devices 1 to 4 go on the wire as 0 to 3.
char LmhDev(int device) { return char(device - 1); }

// Bits appended to a byte string from its most significant end.
struct BitStream {
  // Zeroed up front, so Put only has to set the 1 bits. "at" counts the bits written so far; for
  // example Put(0xF, 4) makes byte 0 0xF0 and leaves "at" at 4.
  std::array<int32_t, kChainBytes> bytes{};
  int at = 0;
  void Put(int value, int bits) {
    for (int b = bits - 1; b >= 0; --b, ++at)
      if (value >> b & 1) bytes[size_t(at / 8)] |= 0x80 >> (at % 8);
  }
};

}  // namespace

void Tulp_LMH_SPI_Rd(int device, int reg, int& value) {
  LmhFifoCheck("Nbr of Data in RCV FIFO Before Tulp_LMH_SPI_Rd:");
  value = AnswerAt(LmhExchange(std::string{kSdiEsc, kLmhRead, LmhDev(device), char(reg)}, 1), 0);
  LmhFifoCheck("Nbr of Data in RCV FIFO After Tulp_LMH_SPI_Rd:");
}

void Tulp_LMH_SPI_Wr(int device, int reg, int value) {
  LmhFifoCheck("Nbr of Data in RCV FIFO Before Tulp_LMH_SPI_Wr:");
  LmhExchange(std::string{kSdiEsc, kLmhWrite, LmhDev(device), char(reg), char(value)}, 1);
  LmhFifoCheck("Nbr of Data in RCV FIFO After Tulp_LMH_SPI_Wr:");
}

void Tulp_LMH_SPI_RdEOM(int device, int r, EomMap& map) {
  // Re-dimensions the map when it does not cover 0 to kEomSteps - 1 in both dimensions, so the
  // indexing below stays inside it.
  if (map.Lo(1) != 0 || map.Hi(1) < kEomSteps - 1 || map.Lo(2) > 0 || map.Hi(2) < kEomSteps - 1) DimEomMap(map);
  LmhFifoCheck("Nbr of Data in RCV FIFO Beforer Tulp_LMH_SPI_RdEOM:");
  const std::string answer = LmhExchange(std::string{kSdiEsc, kLmhEom, LmhDev(device)}, kLmhEomBytes);
  for (int k = 0; k < kLmhEomRows * kEomSteps; ++k) {
    const int row = r + k / kEomSteps;
    if (row < 0 || row >= kEomSteps) continue;
    // Count k comes from answer bytes 2k and 2k + 1. For example, k = 70 goes to row r + 1, column
    // 6, from bytes 140 and 141.
    map(row, k % kEomSteps) = AnswerAt(answer, size_t(2 * k)) << 8 | AnswerAt(answer, size_t(2 * k + 1));
  }
  LmhFifoCheck("Nbr of Data in RCV FIFO After Tulp_LMH_SPI_RdEOM:");
}

void Tulp_LMH_Rmw(int device, int reg, int value, int mask) {
  int old = 0;
  Tulp_LMH_SPI_Rd(device, reg, old);
  // mask ^ 0xFF is NOT mask within 8 bits. For example, value 0x05, mask 0x0F and old 0xA3 give
  // 0xA5.
  Tulp_LMH_SPI_Wr(device, reg, ((value & mask) | (old & (mask ^ 0xFF))) & 0xFF);
}

void PIC_SPI_LMH_NR(int device, int reg, int expected, int mask, int tries) {
  int got = 0;
  // The reads follow one another without a pause. With tries 0 nothing is read and the message
  // shows 0 as the read value.
  for (int i = 0; i < tries; ++i) {
    int value = 0;
    Tulp_LMH_SPI_Rd(device, reg, value);
    got = value & mask;
    if (got == expected) return;
  }
  Beep2();
  ErrMsg("PIC_SPI_LMH_NR - Time out to get expected data (Add/rd/exp):" + HexByte(reg) + "/" + HexByte(got) + "/" +
         HexByte(expected));
}

void Tulp_SPI_Nbyt(int c1, int c2, int c3, int c4, int d1, int d2, int d3, int d4, int& out1, int& out2, int& out3,
                   int& out4) {
  // Refuses before anything is sent, so the outputs keep their values.
  if (Tulp_ComLoc() != 0) {
    Beep2();
    ErrMsg("Com FIFO not empty before Sub Tulp_SPI_Nbyt");
    return;
  }
  BitStream s;
  s.Put(0xF, 4);
  // Chip 4's frame travels furthest: it goes first.
  const std::array<std::pair<int, int>, kLmhDevices> frames{{{c4, d4}, {c3, d3}, {c2, d2}, {c1, d1}}};
  for (auto [c, d] : frames) {
    s.Put(c, 9);
    s.Put(d, 8);
  }
  std::array<int32_t, kChainBytes> r{};
  Tulp_PortC_Wr(kChainSelected);
  Tulp_SPI_Xfer(kChainBytes, s.bytes, r);
  Tulp_PortC_Wr(kChainReleased);
  if (Tulp_ComLoc() != 0) {
    Beep2();
    ErrMsg("Com FIFO not empty after Sub Tulp_SPI_Nbyt");
    return;
  }
  // Counting from byte 0's top bit, out1 takes bits 60-67, four bits ahead of d1's slot at 64-71.
  // Each chip before it sits 17 bits earlier: out2 bits 43-50, out3 26-33, out4 9-16.
  out1 = (r[7] & 0x0F) * 16 + r[8] / 16;
  out2 = (r[5] & 0x1F) * 8 + r[6] / 32;
  out3 = (r[3] & 0x3F) * 4 + r[4] / 64;
  out4 = (r[1] & 0x7F) * 2 + r[2] / 128;
}
