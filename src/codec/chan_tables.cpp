/*
 * Turns codec channel field tables into text lines. RdChTable fills a block of 64 entries of 8
 * bytes and a block of 64 companion values of 4 bytes, with one byte per int32 element. Byte and
 * BigEndian build numbers from these bytes, reading any index outside a block as 0. The
 * single-entry lines start from entry 0 of a channel, and ShowVcodDisTbl reads four blocks of 64
 * into the viewer's 256 lines.
 */
#include "codec/chan_tables.h"

#include <array>
#include <cmath>

#include "access/channel_cmds.h"
#include "codec/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "platform/io.h"

namespace {

constexpr int kEntries = 64;
constexpr int kEntryBytes = 8;
constexpr int kCompanionBytes = 4;
constexpr int kTableEntries = 256;
using EntryBlock = std::array<int32_t, kEntries * kEntryBytes>;
using CompanionBlock = std::array<int32_t, kEntries * kCompanionBytes>;

// Out-of-range indexes read as 0, and each element contributes only its low byte.
int Byte(std::span<const int32_t> a, int i) { return i >= 0 && size_t(i) < a.size() ? a[size_t(i)] & 0xFF : 0; }

// count bytes from i, most significant first.
uint32_t BigEndian(std::span<const int32_t> a, int i, int count) {
  uint32_t v = 0;
  for (int k = 0; k < count; ++k) v = v << 8 | uint32_t(Byte(a, i + k));
  return v;
}

// The decimal number zero-padded and cut to its right-most n characters.
std::string LastDigits(int64_t value, size_t n) {
  std::string s = std::to_string(value);
  // Example: 42 with n = 3 gives "042", and 1234567 with n = 5 gives "34567".
  if (s.size() < n) s.insert(0, n - s.size(), '0');
  return s.substr(s.size() - n);
}

// Ties to the even neighbour.
int64_t HalfToEven(int64_t r) { return r / 2 + (r % 2 != 0 && (r / 2) % 2 != 0 ? 1 : 0); }

int AskNumber(const char* prompt) {
  const std::string answer = plat::Input(prompt);
  // An empty answer gives 0.
  return answer.empty() ? 0 : int(ValLng(answer));
}

}  // namespace

void FmtChanLcEntry(int module, int channel, std::string& text) {
  EntryBlock entries{};
  CompanionBlock companions{};
  RdChTable(module, channel, 0, entries, companions);
  const int lc = int(BigEndian(entries, 4, 2));
  text = Hex(uint32_t(lc), 4) + "H " + StrR(lc, 5);
  const int64_t f = G.g50Hz == 1 ? 50 : 60;
  // Example: at 50 Hz with LC 216 and 512-bit units, r = 50 * 216 * 512 / 1000 = 5529, shown as
  // "0005.52Mb". Halving gives 2764, shown as "0002.76Mb".
  int64_t r = f * lc * (G.gCodExtLC == 1 ? 512 : 64) / 1000;
  if (!((G.gCodMpgReg & 0x80) || (G.gCodMpgReg & 3) == 3)) r = HalfToEven(r);
  const std::string z = StrZ(int32_t(r), 7);
  text += " " + z.substr(0, 4) + "." + z.substr(4, 2) + "Mb";
  text += " " + Hex(BigEndian(companions, 0, 2), 4) + "." + Hex(BigEndian(companions, 2, 2), 4);
}

void ShowChanLcLines(int enable, int module, int row, int column) {
  if (enable == 0) return;
  plat::Screen& s = plat::Scr();
  const std::string prefix = (G.gCodExtLC == 1 ? "LC64B " : "LC08B ") + std::string("nMod=") + Hex(uint32_t(module));
  auto line = [&](int channel, int at) {
    std::string entry;
    FmtChanLcEntry(module, channel, entry);
    s.Locate(at, column);
    s.Print(prefix + " nCh" + std::to_string(channel) + "  " + entry);
  };
  s.SetFg(10);
  line(0, row);
  const int mode = G.gNmmFwOpMode;
  // The second row shows channel 1 in modes 2 and 7 and channel 2 in mode 5. Other modes show only
  // channel 0.
  if (mode == 2 || mode == 7)
    line(1, row + 1);
  else if (mode == 5)
    line(2, row + 1);
  if (mode == 7) {
    line(2, row + 2);
    line(3, row + 3);
  }
  s.SetFg(7);
}

void FmtCodFldEntry(int i, std::span<const int32_t> entries, std::span<const int32_t> companions, int tz, int sfm,
                    uint32_t& tc, std::string& text) {
  const int e = kEntryBytes * i;
  tc = BigEndian(entries, e, 4);
  // The low 7 bits of byte 6 are printed as the field number and bit 7 after the dash, as 0 or 1.
  const int fi = Byte(entries, e + 6);
  text = "TC:" + LastDigits(tc, 5) + "   LC:" + LastDigits(BigEndian(entries, e + 4, 2), 5) +
         "   Fi:" + LastDigits(fi & 0x7F, 2) + "-" + std::to_string(fi >> 7) +
         "   Sf:" + LastDigits(Byte(entries, e + 7) * 2, 3) +
         "   LC32:" + LastDigits(BigEndian(companions, kCompanionBytes * i, 4), 6) +
         "   Tz:" + LastDigits(int64_t(std::floor(tz / 1000.0)), 3) + "   Sfm:" + (sfm < 0 ? "-" : "+") +
         std::to_string(sfm & 0x7FFF);
}

bool FldWatchGoesOn() {
  auto leaves = [](const plat::KeyCode& k) { return k == "Q" || k == "q" || k == KeyEsc; };
  const plat::KeyCode key = plat::Inkey();
  if (leaves(key)) return false;
  // A blank pauses on WaitKey. The key that ends the pause can still end the watch.
  if (key == " " && leaves(WaitKey())) return false;
  return true;
}

void ShowVcodDisTbl() {
  ClrScr();
  const int module = AskNumber("Select table nMod (0-7) [0]");
  const int channel = AskNumber("Select table nCh  (0-3) [0]");
  BArr<std::string> lines;
  // The lines are filled at indexes 1 to 256, one per entry across the four blocks.
  lines.Dim(0, kTableEntries);
  for (int block = 0; block < kTableEntries / kEntries; ++block) {
    EntryBlock entries{};
    CompanionBlock companions{};
    // Each read starts at entry block * 64, so the four reads cover entries 0-255.
    RdChTable(module, channel, block * kEntries, entries, companions);
    for (int i = 0; i < kEntries; ++i) {
      uint32_t tc = 0;
      FmtCodFldEntry(i, entries, companions, G.gCodTzKb, G.gCodSfMin, tc, lines(block * kEntries + i + 1));
    }
  }
  ViewTxtArray("VcodDisTbl", lines, kTableEntries);
}
