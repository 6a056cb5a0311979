/*
 * Programs the OSD of the codec FPGAs through index and data port writes; nothing is read back.
 * Osd_Init runs the whole set-up in a fixed order through the common port. It fills the colour
 * table, switches the character generator and the common bank off, then loads the mix tables and
 * palette in the HD colour set. It then loads the font and the layout, clears the text memory,
 * writes each active module's channel labels through that module's own port, and only then
 * switches the display on. The colour table in G is shared: Osd_LoadColours must fill it before
 * Osd_WrPalEntry reads from it.
 */
#include "codec/osd.h"

#include <vector>

#include "access/window.h"
#include "codec/settings.h"
#include "codec/osd_tables.h"
#include "console/msgline.h"
#include "platform/paths.h"

namespace {

constexpr int kTextCells = 640;     // the text memory the driver clears
constexpr int kLabelCell = 264;     // where the channel labels start
constexpr int kLabelAttribute = 24;
constexpr int kLumaEntries = 256, kChromaEntries = 256, kAttributes = 32;
constexpr int kChannels = 4;
// Positions in the 24-character label templates that are overwritten with the module letter and
// the channel digit.
constexpr size_t kLabelLetter = 4, kLabelDigit = 22;  // characters 5 and 23
constexpr const char kLabelPlain[] = " ZovE               CH1 ";
constexpr const char kLabelN4m[] = "_ZovE_   _N4M_     _CH1_";
// sizeof counts the terminating NUL, so 25 means 24 visible characters.
static_assert(sizeof kLabelPlain == 25 && sizeof kLabelN4m == 25, "labels of 24 characters");

void OsdIndex(int port, int reg) { PortIdxWr8(port, uint8_t(reg)); }
void Data(int port, int value) { PortWr8(port, uint8_t(value)); }
void SetReg(int port, int reg, int value) {
  OsdIndex(port, reg);
  Data(port, value);
}

// The font file, whole, or nothing after the report of why not. The fonts come with the
// program: they lie beside the program file, also where the program folder is a desk's.
bool ReadFont(const std::string& name, std::vector<uint8_t>& font) {
  const std::string where = plat::OwnFilesPath() + "\\" + name;
  if (!plat::FileExists(where)) {
    ErrMsg("Osd_LoadFont - File not found " + where);
    return false;
  }
  // A longer file is accepted; only its first kOsdFontBytes bytes are sent.
  if (!plat::ReadBytes(where, font) || font.size() < size_t(kOsdFontBytes)) {
    ErrMsg("Osd_LoadFont - File too short " + where);
    return false;
  }
  return true;
}

}  // namespace

int OsdChBank(int channel) {
  switch (channel) {
    case 1: return 0x20;
    case 2: return 0x40;
    case 3: return 0x80;
    case 4: return 0xA0;
    default: return 0x00;
  }
}

void Cod_IoBase(int n, int& port) { port = n >= 0 && n <= 7 ? G.gModIoPort(n) : kOsdAllPort; }

void Osd_LoadColours() {
  const OsdColourSet* sets[] = {&kOsdColoursSd, &kOsdColoursHd};
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 9; ++c) G.OsdColourTbl(s, k, c) = (*sets[s])[size_t(c)][size_t(k)];
}

void Osd_SetCgCtl(int port, int value) { SetReg(port, OsdReg::CgCtl, 2 * value); }

void Osd_Enable(int port, int channel, int value) { SetReg(port, OsdChBank(channel) + OsdReg::Enable, value); }

void Osd_LoadLuts(int port, int channel, int& background, int colourSet) {
  const int bank = OsdChBank(channel);
  // Any non-zero flag becomes 2 and is written back to the caller.
  if (background != 0) background = 2;
  SetReg(port, bank + OsdReg::LumaAddr, 0);
  // One index write, then a stream of data bytes; the OSD advances its own address.
  OsdIndex(port, bank + OsdReg::LumaData);
  for (int i = 0; i < kLumaEntries; ++i) Data(port, OsdLumaMix(i));
  SetReg(port, bank + OsdReg::ChromaAddr, 0);
  OsdIndex(port, bank + OsdReg::ChromaData);
  for (int i = 0; i < kChromaEntries; ++i) Data(port, OsdChromaMix(i));
  SetReg(port, bank + OsdReg::PalAddr, 0);
  OsdIndex(port, bank + OsdReg::PalData);
  for (int a = 0; a < kAttributes; ++a) {
    for (const OsdPalEntry& e : OsdPalEntries(a)) {
      // For attribute 13 (style 1, colour 5), an entry marked as text colour takes colour 5.
      const int colour = e.colour == kOsdTextColour ? a & 7 : e.colour;
      const int mix = e.mix == kOsdBackgroundMix ? background : e.mix;
      Osd_WrPalEntry(port, colourSet, colour, mix);
    }
  }
}

void Osd_WrPalEntry(int port, int colourSet, int colour, int mix) {
  for (int k = 0; k < 3; ++k) Data(port, G.OsdColourTbl(colourSet, k, colour));
  Data(port, mix);
}

void Osd_LoadFont(int port) {
  // The change of current folder lasts after the call.
  plat::ChDir(plat::ExePath());
  const std::string name = G.gStd == 8 || G.gStd == 9 ? kOsdFontHd : kOsdFontSd;
  std::vector<uint8_t> font;
  if (!ReadFont(name, font)) return;
  // Written directly with 1 and 0; Osd_SetCgCtl would double the value.
  SetReg(port, OsdReg::CgCtl, 1);
  SetReg(port, OsdReg::CgAddr, 0);
  OsdIndex(port, OsdReg::CgData);
  for (int i = 0; i < kOsdFontBytes; ++i) Data(port, font[size_t(i)]);
  SetReg(port, OsdReg::CgCtl, 0);
}

void Osd_WrLayout(int port, int first, const OsdLayout& layout) {
  for (size_t i = 0; i < layout.size(); ++i) SetReg(port, first + int(i), layout[i]);
}

void Osd_WrText(int port, int channel, int position, int attribute, const std::string& text) {
  const int bank = OsdChBank(channel);
  // Position 264 (the label cell) gives hi 1 and lo 8.
  const int hi = position >> 8, lo = position - 256 * hi;
  SetReg(port, bank + OsdReg::TextAddrLo, lo);
  SetReg(port, bank + OsdReg::TextAddrHi, hi);
  OsdIndex(port, bank + OsdReg::TextData);
  // The attribute goes first, with bit 7 set.
  Data(port, attribute + 0x80);
  // The NUL characters of a cleared text are sent as 0, as blanks are.
  for (char c : text) Data(port, c == ' ' ? 0 : c == '_' ? 0x20 : uint8_t(c));
}

void Osd_Init(const std::string& option) {
  int port = 0;
  // -1 selects the common port, so every step up to the labels reaches every codec FPGA.
  Cod_IoBase(-1, port);
  Osd_LoadColours();
  Osd_SetCgCtl(port, 0);
  Osd_Enable(port, 0, 0);
  int background = 0;
  Osd_LoadLuts(port, 0, background, 1);
  Osd_LoadFont(port);
  Osd_WrLayout(port, 0, G.gOutNewStd == 4 || G.gOutNewStd == 5 ? OsdLayout720p : OsdLayoutMain);
  // 640 NULs from cell 0 of the common bank clear the whole text memory.
  Osd_WrText(port, 0, 0, kLabelAttribute, std::string(kTextCells, '\0'));
  if (option == "/Z") {
    // Blanks go through the common port, so every module's labels are cleared, not just the active
    // ones.
    for (int ch = 1; ch <= kChannels; ++ch) Osd_WrText(kOsdAllPort, ch, kLabelCell, kLabelAttribute, std::string(24, ' '));
  } else {
    const std::string base = option == "/Y" ? kLabelPlain : kLabelN4m;
    // Each module j labels its channels through its own port: j = 2, ch = 3 gives " ZovC
    // CH3 ". A j outside 0 to 7 falls back to the common port.
    for (int j = G.gMod0; j <= G.gMod1; ++j) {
      Cod_IoBase(j, port);
      for (int ch = 1; ch <= kChannels; ++ch) {
        std::string label = base;
        label[kLabelLetter] = char('A' + j);
        label[kLabelDigit] = char('0' + ch);
        Osd_WrText(port, ch, kLabelCell, kLabelAttribute, label);
      }
    }
  }
  // The display is switched on only after everything has been written.
  Osd_Enable(kOsdAllPort, 0, 1);
}
