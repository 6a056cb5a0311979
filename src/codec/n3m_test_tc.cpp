// The time-code keys of the generation-3 debug menu: the test bit, the user bits and the
// time typed, the generator, the dump of what the codec extracted and the end-to-end copy.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "access/channel_cmds.h"
#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "access/mdprv_queue.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/n3m_test_menu.h"
#include "codec/osd.h"
#include "codec/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Handlers that write time code to the time-code block at 0x3C0. TcWrAll writes it on every module
// and channel, and WrChBlock writes one module. The extracted time codes are read back from
// channel data block 30. N3mTcNext advances the generator's time one field, N3mTcBytes encodes it,
// and "T" writes the result every field while comparing a count of fields with a counter byte from
// the codec. st.tcBit carries from one "+" or "-" press to the next.
constexpr int kTcOsdPort = 0x30A, kTcOsdAttr = 24;
constexpr int kTcOsdTitleCell = 264, kTcOsdFirstCell = 144, kTcOsdSecondCell = 168;
constexpr int kTcCounterByte = 0x303;
constexpr int kTcMaxErrors = 99;
constexpr int kTcDumpLines = 23;
constexpr int kTcRing = 16, kTcBytes = 16;

void TcAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// Packs two decimal digits, so 59 becomes 0x59. This holds only for values 0 to 99.
int TcBcd(int v) { return (v / 10) << 4 | v % 10; }

void TcWrAll(int reg, int value) { WrMDprv8(0, -1, -1, reg, value); }

std::string TcText(int hours, const N3mTcTime& t) {
  // The frame is field / 2, followed by "." for an odd field or "_" for an even one. For example,
  // field 7 gives "03.".
  return StrZ(hours, 2) + ":" + StrZ(t.minutes, 2) + ":" + StrZ(t.seconds, 2) + ":" + StrZ(t.field / 2, 2) +
         ((t.field & 1) ? "." : "_");
}

// Channel data block 30 of a module: the extracted time codes in bytes 16 to 31.
std::array<int32_t, 32> TcReadBlock(int module) {
  std::array<int32_t, 32> b{};
  RdChBlock32(module, kN3mTcReadBlock, b, 0);
  return b;
}

}  // namespace

// Bits 4 and 5 of n pick bytes 3 down to 0, bit 2 adds 4 and bit 6 adds 8. Bits 0, 1 and 3 pick
// one of 8 bit positions, so n from 0 to 127 covers all 16 bytes. For example, n = 0x35 gives byte
// 4 and mask 1 << 1 = 2.
int N3mTcBitByte(int n) { return 3 - (n & 0x30) / 16 + (n & 4) + (n & 0x40) / 8; }
int N3mTcBitMask(int n) { return 1 << ((n & 3) + (n & 8) / 2); }

void WrTcBytes(int base, std::string& text) {
  // The caller's string is lengthened too. The padding makes sure there are always 8 digits. For
  // example, "12:34" gives "12340000", which is written as 0x12, 0x34, 0x00, 0x00.
  text += "00000000";
  std::string digits;
  for (char c : text) {
    if (c == ':') continue;
    digits += c;
    if (digits.size() == 8) break;
  }
  for (int i = 0; i < 4; ++i) TcWrAll(base + i, ValHex(digits.substr(size_t(2 * i), 2)) & 0xFF);
}

void N3mTcTestBit(N3mTestState& st) {
  // Zeroes the whole byte of the previous bit before moving on. Starting from -1, "+" selects bit
  // 0.
  if (st.tcBit != -1) TcWrAll(kN3mTcBlock + N3mTcBitByte(st.tcBit), 0);
  st.tcBit += MenuKeyPressed() == "+" ? 1 : -1;
  TcWrAll(kN3mTcBlock + N3mTcBitByte(st.tcBit), N3mTcBitMask(st.tcBit));
}

void N3mTcUserBits(N3mTestState&) {
  TcWrAll(kN3mTcSource, 0xE0);
  std::string vitc = plat::Input("User bit VITC (8 hexa digit)");
  // User bits go to block offsets 4 (VITC) and 12 (LTC), and the time goes to offsets 0 and 8.
  WrTcBytes(kN3mTcBlock + 4, vitc);
  std::string ltc = plat::Input("User bit LTC  (8 hexa digit)");
  WrTcBytes(kN3mTcBlock + 12, ltc);
}

void N3mTcSetTime(N3mTestState&) {
  TcWrAll(kN3mTcSource, 0xE0);
  std::string vitc = plat::Input("TC bit VITC new (XX:XX:XX:XX,8HEX, )");
  // An empty answer uses the current time text with a frame of ":00".
  if (vitc.empty()) vitc = plat::TimeText() + ":00";
  WrTcBytes(kN3mTcBlock, vitc);
  std::string ltc = plat::Input("TC bit LTC  (XX:XX:XX:XX,*,8HEX)");
  if (ltc.empty()) ltc = plat::TimeText() + ":00";
  WrTcBytes(kN3mTcBlock + 8, ltc);
}

void N3mTcNext(N3mTcTime& t) {
  if (++t.field >= t.fieldsPerSecond) {
    t.field = 0;
    if (++t.seconds == 60) {
      t.seconds = 0;
      if (++t.minutes == 60) {
        t.minutes = 0;
        if (++t.hours == 24) t.hours = 0;
      }
    }
  }
  // For example, at 60 fields per second, the field after 00:00:59 field 59 becomes 00:01:00 field
  // 4, which is frame 02. The first field after 00:09:59 stays at 00:10:00 field 0.
  if (t.field == 0 && t.drop == 1 && t.seconds == 0 && t.minutes % 10 != 0) t.field = 4;
}

std::array<uint8_t, 5> N3mTcBytes(const N3mTcTime& t) {
  const int fieldBit = t.field & 1;
  // The second hours byte is hours + 1, with 23 wrapping to 0.
  std::array<int, 5> b = {TcBcd(t.hours), TcBcd(t.hours == 23 ? 0 : t.hours + 1), TcBcd(t.minutes),
                          TcBcd(t.seconds), TcBcd(t.field / 2)};
  if (t.fieldsPerSecond == 50) {
    b[0] |= fieldBit << 7;
    b[1] |= fieldBit << 7;
  } else {
    // For example, at 60 Hz, 01:02:03 field 9 gives a frames byte of 0x04 | 0x40 = 0x44 and a
    // seconds byte of 0x83. The 0x40 is set whatever t.drop holds.
    b[4] |= 0x40;
    b[3] |= fieldBit << 7;
  }
  return {uint8_t(b[0]), uint8_t(b[1]), uint8_t(b[2]), uint8_t(b[3]), uint8_t(b[4])};
}

// "T": the time code counted here, written every field, against the codec's field count.
void N3mTcGenerator(N3mTestState& st) {
  ClrScr();
  Osd_WrText(kTcOsdPort, 0, kTcOsdTitleCell, kTcOsdAttr, "       _TC_Gen_         ");
  N3mTcTime t;
  if (G.g50Hz == 1) {
    t.fieldsPerSecond = 50;
    t.drop = 0;
  }
  // p counts the fields written, and the codec counter is compared with it modulo 256. The error
  // count stops at 99, and largest keeps the biggest difference seen.
  int errors = 0, largest = 0, p = 0;
  std::string prev1 = "--:--:--:--", prev2 = prev1;
  std::array<int32_t, kTcBytes> block{};
  // Bytes 4 to 7 and 12 to 15, the user-bit areas, are fixed at 1.
  for (int i : {4, 5, 6, 7, 12, 13, 14, 15}) block[size_t(i)] = 1;
  Glk_WaitVcntFld(0, 1);
  // Writes the same three field-count registers as F3, but with 0 and 1 instead of the test
  // patterns.
  WrCod16W(0x1C04, 0, st.nMod);
  WrCod16W(0x1C05, 1, st.nMod);
  WrCod16W(0x1C06, 0x80C0, st.nMod);
  do {
    N3mTcNext(t);
    ++p;
    const std::array<uint8_t, 5> b = N3mTcBytes(t);
    Glk_WaitVcntAny(25);
    // Byte 0 is hours and bytes 1 to 3 are minutes, seconds and frames. Byte 8 holds hours + 1,
    // and bytes 9 to 11 repeat minutes, seconds and frames.
    block[0] = b[0];
    block[8] = b[1];
    for (int k = 1; k <= 3; ++k) block[size_t(k)] = block[size_t(8 + k)] = b[size_t(k + 1)];
    WrChBlock(st.nMod, kN3mTcBlock, block, kTcBytes);
    int count = 0;
    RdChBlock(st.nMod, kTcCounterByte, count);
    const int diff = (count - p) & 0xFF;
    if (diff > largest) largest = diff;
    if (diff != 0 && errors < kTcMaxErrors) ++errors;
    TcAt(1, 50, StrZ(errors, 2));
    TcAt(1, 60, StrZ(largest, 3));
    TcAt(1, 70, StrZ(diff, 3));
    const std::string text1 = TcText(t.hours, t), text2 = TcText(t.hours == 23 ? 0 : t.hours + 1, t);
    Glk_WaitVcntAny(1);
    // The OSD and the console show the text built in the previous pass. They start with the
    // "--:--:--:--" placeholders.
    Osd_WrText(kTcOsdPort, 0, kTcOsdFirstCell, kTcOsdAttr, prev1);
    Osd_WrText(kTcOsdPort, 0, kTcOsdSecondCell, kTcOsdAttr, prev2);
    TcAt(1, 1, prev1);
    TcAt(2, 1, prev2);
    prev1 = text1;
    prev2 = text2;
  } while (plat::Inkey().empty());
}

// "X": the extracted time codes, 23 lines a pass.
void N3mTcDump(N3mTestState& st) {
  ClrScr();
  for (int pass = 0;; ++pass) {
    TcAt(1, 70, StrS(pass));
    plat::Screen& s = plat::Scr();
    s.Locate(1, 1);
    for (int line = 0; line < kTcDumpLines; ++line) {
      Glk_WaitVcntAny(10);
      const std::array<int32_t, 32> b = TcReadBlock(st.nMod);
      std::string text = "VITC: ";
      for (int i = 16; i < 32; ++i) {
        // Bytes 16 to 23 are printed as VITC and bytes 24 to 31 as LTC. An extra space after bytes
        // 19 and 27 separates each group's first four bytes from its last four.
        if (i == 24) text += "   LTC: ";
        text += HexByte(b[size_t(i)]) + " ";
        if (i == 19 || i == 27) text += " ";
      }
      s.PrintLine(text);
    }
    const std::string key = UCase(plat::Inkey());
    // Keys are checked only after each 23-line pass. Space pauses the dump: Q or Esc then quits,
    // and any other key resumes. Q or Esc without a pause quits at once.
    if (key == " ") {
      const std::string next = UCase(WaitKey());
      if (next == "Q" || next == KeyEsc) return;
    } else if (key == "Q" || key == KeyEsc) {
      return;
    }
  }
}

// "E": one module's extracted time code inserted by another, d fields later.
void N3mTcCopy(N3mTestState&) {
  TcWrAll(kN3mTcSource, 0x20);
  plat::Scr().PrintLine("E2E Time Code");
  auto moduleOf = [](const std::string& answer) {
    const std::string a = UCase(Trim(answer));
    // Letters A to H, in either case, give modules 0 to 7. An empty answer gives 0.
    return a.empty() ? 0 : a[0] - 'A';
  };
  const int src = moduleOf(plat::Input("Module Source (A-H)"));
  const int dst = moduleOf(plat::Input("Module Destination (A-H)"));
  const std::string d = Trim(plat::Input("Delay for time code copy (0...15) (DNX 1080i LpSeq=5 -> 1) [1]"));
  // The delay is read as decimal and is 1 when the answer is empty.
  const int delay = d.empty() ? 1 : int(ValLng(d));
  std::array<std::array<int32_t, kTcBytes>, kTcRing> ring{};
  int k = 0;
  do {
    Glk_WaitVcntAny(10);
    const std::array<int32_t, 32> b = TcReadBlock(src);
    for (int i = 0; i < kTcBytes; ++i) ring[size_t(k)][size_t(i)] = b[size_t(16 + i)];
    // The current entry is stored before the delayed one is sent, so a delay of 0 sends this
    // field's codes. The index is masked to 16 entries: with k = 2 and delay = 5, (2 - 5) & 15 =
    // 13, the entry stored five passes earlier. Entries not yet filled are zero.
    WrChBlock(dst, kN3mTcBlock, ring[size_t((k - delay) & (kTcRing - 1))], kTcBytes);
    k = (k + 1) & (kTcRing - 1);
  } while (plat::Inkey().empty());
}
