// "Test Pattern Generator:": the standard and pattern selection and the error status
// of the host board's pattern generator.
#include <cstdint>
#include <span>
#include <string>

#include "access/host_qmm.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/buffer_tests.h"
#include "buffers/move_gen.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Bits 4-0 of the status are the CRC error count, as the legend printed on screen says.
constexpr int kPgCrcErrors = 0x1F;
constexpr int kPgStatusRow = 6;
constexpr int kPgBlankRow = 18, kPgBlanks = 64;

// A wrong value is written as typed: the generator's own business.
void PgSelect() {
  const std::string typed = plat::Input("Select standard (hexa):");
  // Trailing spaces are trimmed before the text is parsed as hexadecimal.
  WrQmm16(kPatSelect, ValHex(RTrim(typed)));
}

void PgErrorStatus() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("b7   = pvid");
  s.PrintLine("b6   = vlock");
  s.PrintLine("b5   = erpvid");
  s.PrintLine("b4-0 = crcerr");
  do {
    // Zero is written to the status register before each read. The loop beeps while any CRC error
    // bit is set and ends at the first key.
    WrQmm16(kPatStatus, 0);
    int status = 0;
    RdQmm16(kPatStatus, status);
    s.Locate(kPgStatusRow, 1);
    s.Print("status:" + Hex(uint32_t(status)));
    if (status & kPgCrcErrors) Beep2();
  } while (plat::Inkey().empty());
}

// The menu runs this after every key to blank row 18.
void PgBlankLine() {
  plat::Screen& s = plat::Scr();
  s.Locate(kPgBlankRow, 1);
  s.PrintLine(std::string(kPgBlanks, ' '));
}

constexpr MenuRow kPgRows[] = {
    {0, 1, "Test Pattern Generator:"},
    {0, 1, "-----------------------"},
    {0, 1, ""},
    {0, 1, "S Std and pattern selection"},
    {0, 1, "E Error status"},
    {0, 1, "Q quit"},
};

// Both the lower-case and the upper-case letter choose each entry.
constexpr MenuKey<> kPgKeys[] = {
    {{"s", "S"}, MENU_CALL(PgSelect)},
    {{"e", "E"}, MENU_CALL(PgErrorStatus)},
    {{"q", "Q"}, MENU_QUIT},
};

constexpr Menu<> kPgMenu{.rows = kPgRows, .keys = kPgKeys, .afterKey = [](MenuNoState&) { PgBlankLine(); }};

}  // namespace

std::span<const MenuKey<>> PatGenKeys() { return kPgKeys; }

void TestPatGen() { RunMenu(kPgMenu); }
