#include "codec/test_osd.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "access/genlock_waits.h"
#include "access/window.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/codec_menus.h"
#include "codec/osd.h"
#include "codec/settings.h"
#include "console/menu_kit.h"
#include "platform/io.h"

struct TestOsdState {
  int port = 0;
  int channel = 0;  // 0 to 2: the bank 0x20 x channel of the ramps
};

namespace {

constexpr int kTosdPortA = 0x308, kTosdPortB = 0x30A;
constexpr int kTosdGpioAll = 0x304;
constexpr int kTosdCells = 640;      // 16 rows of 40 cells
constexpr int kTosdRowCells = 40, kTosdRows = 16;
constexpr int kTosdInitCells = 288;  // what "I" and the label tests clear
constexpr int kTosdLabelCell = 264, kTosdLabelAttr = 24;
constexpr int kTosdCountCell = 10, kTosdCountAttr = 22;
constexpr int kTosdCountMax = 99999;
constexpr int kTosdMsgRow = 20;
constexpr int kTosdRampAttrRun = 30;  // cells of one attribute in the attribute ramp
constexpr uint8_t kTosdFixedAttr = 0x98;  // attribute 24 as a text byte
constexpr uint8_t kTosdNextChar = 0x48;   // "H"

constexpr char kTosdPortRow[] = "A    Io base Add 308 (ZOVE)   Current add:";
constexpr char kTosdChannelRow[] = "H    Channel for write        Current Ch:";

constexpr MenuRow kTestOsdRows[] = {
    {1, 1, "Test OSD "},
    {2, 1, "---------"},
    {4, 1, kTosdPortRow},
    {5, 1, "B    Io base Add 30A (CODB) "},
    {6, 1, "X    Io base Add 306 (CODX) "},
    {7, 1, kTosdChannelRow},
    {8, 1, "I    Init all 24x12"},
    {9, 1, "C    Init color bars"},
    {10, 1, "Z    Clear screen"},
    {11, 1, "1    Write ZovE/B HD/SD        (0=GP IO add)"},
    {12, 1, "2    Write text for test 2"},
    {13, 1, "3    Write text for test 3"},
    {14, 1, "4    Write text for test 4     (5=GP IO add)"},
    {15, 1, "W    Write at position"},
    {16, 1, "*    Write to next position"},
    {17, 1, "T    Write time counter"},
    {18, 1, "Q    Quit"},
};

// The labels of the label tests, codec A to F: the port and the SD and HD labels of the
// codec FPGAs (key "1") and of the GPIO FPGAs (key "0"), as the boards expect them (codec
// C's HD labels lack their second underscore).
struct TosdLabels {
  int port;
  const char* sd;
  const char* hd;
};
constexpr TosdLabels kTosdCodecLabels[] = {
    {0x308, "_ZovE_              _SD_", "_ZovE_              _HD_"},
    {0x30A, "_CodB_              _SD_", "_CodB_              _HD_"},
    {0x320, "_CodC_              _SD_", "_CodC               _HD_"},
    {0x322, "_CodD_              _SD_", "_CodD_              _HD_"},
    {0x328, "_CodE_              _SD_", "_CodE_              _HD_"},
    {0x32A, "_CodF_              _SD_", "_CodF_              _HD_"},
};
constexpr TosdLabels kTosdGpioLabels[] = {
    {0x30C, "_ZovE_     GPIO     _SD_", "_ZovE_     GPIO     _HD_"},
    {0x30E, "_CodB_     GPIO     _SD_", "_CodB_     GPIO     _HD_"},
    {0x324, "_CodC_     GPIO     _SD_", "_CodC      GPIO     _HD_"},
    {0x326, "_CodD_     GPIO     _SD_", "_CodD_     GPIO     _HD_"},
    {0x32C, "_CodE_     GPIO     _SD_", "_CodE_     GPIO     _HD_"},
    {0x32E, "_CodF_     GPIO     _SD_", "_CodF_     GPIO     _HD_"},
};

void TosdReg(int port, int reg, int value) {
  PortIdxWr8(port, uint8_t(reg));
  PortWr8(port, uint8_t(value));
}

void TosdSay(int row, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, 1);
  s.Print(text);
}

void TestOsdValues(TestOsdState& st) {
  plat::Screen& s = plat::Scr();
  s.Locate(4, int(std::strlen(kTosdPortRow)) + 1);
  s.Print(Hex(uint32_t(st.port)));
  s.Locate(7, int(std::strlen(kTosdChannelRow)) + 1);
  s.Print(Hex(uint32_t(st.channel)));
}

void TestOsdSetPort(TestOsdState& st, int port) { st.port = port; }

void TestOsdNextChannel(TestOsdState& st) { st.channel = st.channel >= 2 ? 0 : st.channel + 1; }

// The display of the current port set up for the 24 x 12 text of channel 1's bank.
void TestOsdInit(TestOsdState& st) {
  const int p = st.port;
  Osd_SetCgCtl(p, 0);
  Osd_Enable(p, 1, 0);
  int background = 0;
  Osd_LoadLuts(p, 1, background, 1);
  Osd_LoadFont(p);
  Osd_WrLayout(p, 0, G.gStd == 8 || G.gStd == 9 ? OsdLayoutMain : OsdLayout720p);
  Osd_WrText(p, 0, 0, kTosdLabelAttr, std::string(size_t(kTosdInitCells), '\0'));
  Osd_Enable(p, 1, 1);
}

// Zeros from wherever the text address stands: no address, no attribute.
void TestOsdClear(TestOsdState& st) {
  PortIdxWr8(st.port, OsdReg::TextData);
  for (int n = 0; n < kTosdCells; ++n) PortWr8(st.port, 0);
}

// The label test: the common bank cleared on the current port, then the SD labels into
// channel 2 and the HD labels into channel 1 of codec A to F.
void TestOsdLabels(TestOsdState& st, bool gpio) {
  Osd_WrText(st.port, 0, 0, kTosdLabelAttr, std::string(size_t(kTosdInitCells), '\0'));
  const TosdLabels* table = gpio ? kTosdGpioLabels : kTosdCodecLabels;
  for (int i = 0; i < 6; ++i) Osd_WrText(table[i].port, 2, kTosdLabelCell, kTosdLabelAttr, table[i].sd);
  for (int i = 0; i < 6; ++i) Osd_WrText(table[i].port, 1, kTosdLabelCell, kTosdLabelAttr, table[i].hd);
}

// The 640 cells of the current channel's bank: code n AND 0x7F with attribute n / 30
// (the attribute ramp) or attribute 24 throughout.
void TestOsdRamp(TestOsdState& st, bool attributeRamp) {
  const int p = st.port, bank = 0x20 * st.channel;
  TosdReg(p, bank + OsdReg::TextAddrLo, 0);
  TosdReg(p, bank + OsdReg::TextAddrHi, 0);
  PortIdxWr8(p, uint8_t(bank + OsdReg::TextData));
  for (int n = 0; n < kTosdCells; ++n) {
    PortWr8(p, attributeRamp ? uint8_t(n / kTosdRampAttrRun + 0x80) : kTosdFixedAttr);
    PortWr8(p, uint8_t(n & 0x7F));
  }
}

// The 32 attributes, each before the same nine characters, on all codec FPGAs (port
// 0x306) or on all GPIO FPGAs (0x304).
void TestOsdCharSet(bool gpio) {
  const char* chars = gpio ? "ABab12GPI" : "ABCabc123";
  std::string text;
  for (int n = 0; n < 32; ++n) text += char(0x80 + n) + std::string(chars);
  Osd_WrText(gpio ? kTosdGpioAll : kOsdAllPort, 0, 0, 0, text);
  TosdSay(kTosdMsgRow, "Loop write time code");
}

void TosdCount(int port, const char* codec, int k) {
  Osd_WrText(port, 0, kTosdCountCell, kTosdCountAttr, std::string(" ") + codec + " " + StrZ(k, 5) + " ");
}

void TosdStep(int& k) {
  if (++k > kTosdCountMax) k = 0;
}

// Blanks the 16 rows of the common bank on every codec FPGA and says that a counter runs.
void TosdCounterStart() {
  for (int n = 0; n < kTosdRows; ++n)
    Osd_WrText(kOsdAllPort, 0, kTosdRowCells * n, 0, std::string(size_t(kTosdRowCells), ' '));
  TosdSay(kTosdMsgRow, "Loop write time code");
}

// The two-codec counter, one pair of counts per genlock field, until a key (dropped).
void TestOsdTimeCounter() {
  TosdCounterStart();
  int k = 0;
  Glk_WaitVcntFld(1, 1);
  do {
    Glk_WaitVcntAny(1);
    TestOsdTimePair(k);
  } while (plat::Inkey().empty());
}

// The same count on every codec FPGA as fast as the port takes it, until a key (dropped).
void TestOsdFastCounter() {
  TosdCounterStart();
  int k = 0;
  do {
    TosdCount(kOsdAllPort, "A", k);
    TosdStep(k);
  } while (plat::Inkey().empty());
}

void TestOsdWriteAt(TestOsdState& st) {
  const int start = int(ValLng(plat::Input("Start add:")));
  const int attribute = int(ValLng(plat::Input("Atr:")));
  const std::string text = plat::Input("Text:");
  Osd_WrText(st.port, 0, start, attribute, text);
}

// "H" in the cell after the last one written.
void TestOsdNextChar(TestOsdState& st) {
  PortIdxWr8(st.port, OsdReg::TextData);
  PortWr8(st.port, kTosdNextChar);
}

// In the order the keys are compared, each taking both cases. "C" (colour bars) has no
// set-up to run: like any key of no entry it only redraws the menu.
constexpr MenuKey<TestOsdState> kTestOsdKeys[] = {
    {{"x", "X"}, MENU_CALL(TestOsdSetPort, st, kOsdAllPort)},
    {{"a", "A"}, MENU_CALL(TestOsdSetPort, st, kTosdPortA)},
    {{"b", "B"}, MENU_CALL(TestOsdSetPort, st, kTosdPortB)},
    {{"h", "H"}, MENU_CALL(TestOsdNextChannel, st)},
    {{"i", "I"}, MENU_CALL(TestOsdInit, st)},
    {{"z", "Z"}, MENU_CALL(TestOsdClear, st)},
    {{"0"}, MENU_CALL(TestOsdLabels, st, true)},
    {{"1"}, MENU_CALL(TestOsdLabels, st, false)},
    {{"2"}, MENU_CALL(TestOsdRamp, st, true)},
    {{"3"}, MENU_CALL(TestOsdRamp, st, false)},
    {{"4"}, MENU_CALL(TestOsdCharSet, false)},
    {{"5"}, MENU_CALL(TestOsdCharSet, true)},
    {{"t", "T"}, MENU_CALL(TestOsdTimeCounter)},
    {{"f", "F"}, MENU_CALL(TestOsdFastCounter)},
    {{"w", "W"}, MENU_CALL(TestOsdWriteAt, st)},
    {{"*"}, MENU_CALL(TestOsdNextChar, st)},
    {{"q", "Q"}, MENU_QUIT},
};

constexpr Menu<TestOsdState> kTestOsdMenu{
    .rows = kTestOsdRows, .keys = kTestOsdKeys, .tail = TestOsdValues, .cursorRow = kTosdMsgRow, .cursorCol = 1};

}  // namespace

void TestOsdTimePair(int& k) {
  TosdCount(kTosdPortA, "A", k);
  ++k;
  TosdCount(kTosdPortB, "B", k);
  TosdStep(k);
}

void TestOsd() {
  TestOsdState st;
  RunMenu(kTestOsdMenu, st);
}

std::span<const MenuKey<TestOsdState>> TestOsdKeys() { return kTestOsdKeys; }
