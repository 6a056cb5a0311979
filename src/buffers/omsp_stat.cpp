// The encoder statistics menu of a generation-3 codec channel.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "access/codec_regs.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/codec_stat.h"
#include "buffers/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/text_viewer.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr const char* kStatFile = "Msp_Stat.txt";
constexpr int kStatWindow = 8;
constexpr int kStatTableRows = 16;

// The module and channel references write changes back to the caller. codec 0 is the primary and 1
// the secondary, and offset is the first table index on screen.
struct StatMenu {
  int& module;
  int& channel;
  int codec = 0;
  int offset = 0;
};

// Each channel's registers lie kStatChannelStep above those of channel 0.
uint32_t StatReg(int reg, int channel) { return uint32_t(reg + channel * kStatChannelStep); }

// The word of a table behind an index and data register pair.
int StatWord(int indexReg, int dataReg, int index, int channel, int module) {
  // The index must be written before the data register is read, because the read returns the word
  // at that index, parsed from hexadecimal text.
  WrCod16W(StatReg(indexReg, channel), index, module);
  std::string text;
  RdCod16Hex(StatReg(dataReg, channel), text, module);
  return ValHex(text);
}

std::string StatCodecLabel(int codec) { return codec ? "Secondary" : "Primary  "; }

void StatAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

int StatValue(StatMenu& m, int entry, int slice, int perSlice) {
  // StatRead ignores its fourth and eighth arguments, so zeros fill them.
  int zero1 = 0, zero2 = 0, value = 0;
  StatRead(m.module, m.channel, m.codec, zero1, entry, slice, perSlice, zero2, value);
  return value;
}

void StatDrawMain(StatMenu& m) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  StatAt(1, 1, " Dump stat data to OMSP:        <M>Module=    <C>Channel=    <T>");
  // Module and channel are shown counting from 1.
  StatAt(1, 43, Hex(uint32_t(m.module + 1)));
  StatAt(1, 58, Hex(uint32_t(m.channel + 1)));
  StatAt(1, 65, StatCodecLabel(m.codec));
  StatAt(4, 1, "           00   01   02   03   04   05   06   07 ");
  StatAt(5, 1, " ------------------------------------------------");
  for (int r = 0; r < kStatTableRows; ++r) {
    const int first = m.offset + 8 * r;
    std::string line = " " + Hex(uint32_t(first), 6) + "  ";
    for (int k = 0; k < 8; ++k) {
      // Bit 15 of the index selects the secondary codec: offset 0x80 on codec 1 gives indices
      // 0x8080 to 0x8087 on the first row.
      const int index = (first + k) | (m.codec ? 0x8000 : 0);
      line += Hex(uint32_t(StatWord(kStatIndexReg, kStatDataReg, index, m.channel, m.module)), 4) + " ";
    }
    StatAt(6 + r, 1, line);
  }
  StatAt(6 + kStatTableRows, 1, " ------------------------------------------------ ");
  StatAt(7 + kStatTableRows, 1, " <Pu><Pd> <Up><Dn> <Home>  <F1>StatFile  <F2>Stat  <F3>Sf1/Sf2");
  s.Locate(20, 48);
}

void StatWriteFile(StatMenu& m) {
  // An unknown standard gives 0, so only slice 0 is written.
  const int slices = StatSlices(G.gStd);
  std::string text;
  for (int perSlice = 0; perSlice < 2; ++perSlice) {
    text += std::string(perSlice ? "Per Slice value" : "Accumulated value") + "\r\n\r\n";
    // Slices run from 0 to the count inclusive: standard 8 gives 51 lines per section.
    for (int slice = 0; slice <= slices; ++slice) {
      text += "Slice" + StrZ(slice, 2) + "  ";
      for (int e = 0; e < kStatEntries; ++e) text += StrR(StatValue(m, e, slice, perSlice), 8) + " ";
      text += "\r\n";
    }
    text += "\r\n";
  }
  std::FILE* f = std::fopen(plat::HostPath(kStatFile).c_str(), "wb");
  if (!f) {
    ErrMsg(std::string("OmspStatMenu - Cannot create file: ") + kStatFile);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  // The new file opens in the text viewer once it is written.
  ViewTxtFile(kStatFile);
}

std::string StatHeading(const StatMenu& m) {
  return "    Module=" + Hex(uint32_t(m.module + 1)) + "    Channel=" + Hex(uint32_t(m.channel + 1)) +
         "    Codec=" + StatCodecLabel(m.codec);
}

// The window of 8 slices: its last at most the highest slice, its first at least 0.
int StatLimitWindow(int first, int slices) { return std::max(std::min(first, slices - (kStatWindow - 1)), 0); }

// Left and Right move an 8-slice window of accumulated values for every entry. Any other key
// redraws with fresh reads, and Esc clears the screen and returns.
void StatAccumulated(StatMenu& m) {
  plat::Screen& s = plat::Scr();
  const int slices = StatSlices(G.gStd);
  s.Cls();
  // A window before slice 0 would read other indices under a negative slice number: the
  // first screen keeps the limits as well.
  int first = StatLimitWindow(slices - (kStatWindow - 1), slices);
  // The first window shows the last eight slices: for 33 slices it covers 26 to 33.
  for (;;) {
    const int last = first + kStatWindow - 1;
    StatAt(1, 1, "Accumulated Size    Slice=" + StrZ(first, 2) + "-" + StrZ(last, 2) + StatHeading(m));
    for (int e = 0; e < kStatEntries; ++e) {
      std::string line = "ENC" + StrZ(e, 2) + ": ";
      for (int slice = first; slice <= last; ++slice) line += StrR(StatValue(m, e, slice, 0), 7) + " ";
      StatAt(3 + e, 1, line);
    }
    const plat::KeyCode key = WaitKey();
    if (key == KeyEsc) {
      s.Cls();
      return;
    }
    if (key == KeyLeft) --first;
    else if (key == KeyRight) ++first;
    // The limit applies after each move: with 44 slices, trying to start at 38 gives 37, so the
    // window is 37 to 44.
    first = StatLimitWindow(first, slices);
  }
}

void StatFinal(StatMenu& m) {
  plat::Screen& s = plat::Scr();
  const int slices = StatSlices(G.gStd);
  s.Cls();
  for (;;) {
    StatAt(1, 1, "SF Final Encoding" + StatHeading(m));
    for (int slice = 0; slice <= slices; ++slice) {
      const int codecBit = m.codec ? 0x8000 : 0;
      // The final table holds two words per slice, at indices 2*slice and 2*slice+1, with bit 15
      // for the secondary codec.
      const int a = StatWord(kStatFinalIndexReg, kStatFinalDataReg, (2 * slice) | codecBit, m.channel, m.module);
      const int b = StatWord(kStatFinalIndexReg, kStatFinalDataReg, (2 * slice + 1) | codecBit, m.channel, m.module);
      // Sixteen slices fill a column and columns are 18 wide: slice 20 goes to row 8, column 19.
      StatAt(slice % 16 + 4, slice / 16 * 18 + 1, "Sl" + StrZ(slice, 2) + ":" + StrZ(a, 3) + "-" + StrZ(b, 3));
    }
    // Any key other than Esc reads and redraws the whole table again.
    if (WaitKey() == KeyEsc) {
      s.Cls();
      return;
    }
  }
}

}  // namespace

// The highest slice number for each standard number, used inclusively by the callers. Other
// standards give 0.
int StatSlices(int std) {
  switch (std) {
    case 8: return 50;
    case 9: return 33;
    case 10:
    case 11: return 44;
    default: return 0;
  }
}

void StatRead(int& module, int& channel, int& codec, int&, int& entry, int& slice, int& perSlice, int&, int& value) {
  // Bit 15 holds the codec, bits 11-8 the entry, bit 7 per-slice, bits 6-1 the slice and bit 0 the
  // half. Codec 1, entry 2, accumulated, slice 5 gives 0x820A, and the reads use 0x820A and
  // 0x820B.
  const int index = (codec & 1) << 15 | (entry & 0xF) << 8 | (perSlice ? 0x80 : 0) | (slice & 0x3F) << 1;
  const int first = StatWord(kStatIndexReg, kStatDataReg, index, channel, module);
  const int second = StatWord(kStatIndexReg, kStatDataReg, index + 1, channel, module);
  // An accumulated value is 32 bits, with the second word as the high half. A per-slice value is
  // the first word alone, though both words are read.
  value = perSlice ? first : int32_t(uint32_t(second) << 16 | uint32_t(first));
}

void OmspStatMenu(int& module, int& channel) {
  plat::Screen& s = plat::Scr();
  StatMenu m{module, channel, 0, 0};
  for (;;) {
    StatDrawMain(m);
    const plat::KeyCode key = UCase(WaitKey());
    // PgDn/PgUp move 0x1000 indices and Down/Up move one screen of 0x80. Q leaves, and every other
    // key only clears and redraws.
    if (key == KeyPgDn) m.offset += 0x1000;
    else if (key == KeyPgUp) m.offset -= 0x1000;
    else if (key == KeyHome) m.offset = 0;
    else if (key == KeyDown) m.offset += 0x80;
    else if (key == KeyUp) m.offset -= 0x80;
    else if (key == "M") {
      // The module wraps from G.gMod1 back to G.gMod0.
      if (++m.module > G.gMod1) m.module = G.gMod0;
    } else if (key == "C") {
      m.channel = m.channel == 0 ? 1 : 0;
    } else if (key == "T") {
      m.codec ^= 1;
    } else if (key == KeyF1) {
      StatWriteFile(m);
      // The viewer has drawn over the screen. The F2 and F3 screens clear it themselves before
      // returning.
      s.Cls();
    } else if (key == KeyF2) {
      StatAccumulated(m);
    } else if (key == KeyF3) {
      StatFinal(m);
    } else if (key == "Q") {
      return;
    } else {
      s.Cls();
    }
    // The offset is held between 0 and kStatLastOffset after every key.
    m.offset = std::clamp(m.offset, 0, kStatLastOffset);
  }
}
