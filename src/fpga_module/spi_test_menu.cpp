// "SPI Test Menu": the SPI tools of Sx, the sector count of the dumps and tests and the
// choice to erase the tested sectors afterwards.
#include <algorithm>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/files.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "fpga_module/spi_tools.h"
#include "fpga_module/tool_menus.h"
#include "platform/io.h"

// The caller's selector, changed in place; the sector count and the erase-after flag
// live for one opening.
struct SpiTestMenuState {
  int& Sx;
  int sectors = 16;
  int eraseAfter = 0;
};

namespace {

constexpr int kSpiFullPages = 512;

// The device size of the dumps: sectors x 64 KB.
int SpiMenuSize(const SpiTestMenuState& st) {
  return int(std::clamp<int64_t>(int64_t(st.sectors) * 0x10000, INT32_MIN, INT32_MAX));
}

void DrawSpiTestValues(SpiTestMenuState& st) {
  PrintAt(4, 18, 7, Hex(uint32_t(st.Sx), 3));
  PrintAt(11, 34, 7, StrT(st.sectors) + " (" + std::to_string(int64_t(st.sectors) * 64) + "KB)");
  PrintAt(12, 34, 7, st.eraseAfter ? "YES" : "NO ");
}

void SetSpiTestSectors(SpiTestMenuState& st) {
  const std::string answer = Trim(plat::Input("Select number of 64K Sector:"));
  if (!answer.empty()) st.sectors = int(std::clamp<int64_t>(ValLng(answer), INT32_MIN, INT32_MAX));
}

// Until Esc or a file that compares equal; a file that differs opens the selector again
// with the count of differing bytes.
void VerifySpiTestFile(SpiTestMenuState& st) {
  std::string alert;
  for (;;) {
    std::string name;
    plat::KeyCode key;
    int clear = 1;
    FileSel("Select File for Verify", "", alert, "bin", name, 0, key, clear);
    alert.clear();
    if (key == KeyEsc) return;
    if (key != KeyEnter || name.empty() || FileExist(name) == 0) continue;
    int errors = 0;
    SpiVerify(st.Sx, name, 0, 1, errors);
    if (errors == 0) return;
    alert = "Verify Failure - Tner =" + StrT(errors);
  }
}

constexpr MenuRow kSpiTestRows[] = {
    {1, 1, "SPI Test Menu", "", 15},
    {2, 1, "--------------"},
    {4, 1, " <X> Sx value  0x", " <X>"},
    {6, 1, " <U> SPI Dump (24-bit address)", " <U>"},
    {7, 1, " <1> SPI Dump (16-bit address)", " <1>"},
    {9, 1, " <V> Verify SPI ", " <V>"},
    {11, 1, " <N> Nbr of 64K sector.........:", " <N>"},
    {12, 1, " <E> Erase after test..........:", " <E>"},
    {14, 1, " <F> Fast Flash Test (data lost)", " <F>"},
    {15, 1, " <A> Full Flash Test (data lost)", " <A>"},
};

constexpr MenuKey<SpiTestMenuState> kSpiTestKeys[] = {
    {{"x", "X"}, "InputHexV", [](SpiTestMenuState& st) { st.Sx = InputHexV(" Sx value"); }},
    {{"u", "U"}, MENU_CALL(SpiFlashDump, st.Sx, SpiMenuSize(st))},
    {{"1"}, MENU_CALL(SpiEeprDump16, st.Sx, SpiMenuSize(st))},
    {{"v", "V"}, MENU_CALL(VerifySpiTestFile, st)},
    {{"n", "N"}, MENU_CALL(SetSpiTestSectors, st)},
    {{"e", "E"}, "toggle", [](SpiTestMenuState& st) { st.eraseAfter ^= 1; }},
    {{"f", "F"}, MENU_CALL(SpiFlashChk, st.Sx, st.sectors, 0, st.eraseAfter, 0)},
    {{"a", "A"}, MENU_CALL(SpiFlashChk, st.Sx, st.sectors, kSpiFullPages, st.eraseAfter, 0)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<SpiTestMenuState> kSpiTestMenu{
    .rows = kSpiTestRows,
    .keys = kSpiTestKeys,
    .tail = DrawSpiTestValues,
    .cursorRow = 19,
    .keyBg = -1,
};

}  // namespace

void TQ27m_SpiTestMenu(int& Sx) {
  SpiTestMenuState st{Sx};
  RunMenu(kSpiTestMenu, st);
}

std::span<const MenuKey<SpiTestMenuState>> TQ27m_SpiTestMenuKeys() { return kSpiTestKeys; }
