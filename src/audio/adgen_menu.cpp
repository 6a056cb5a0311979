// The AdGen screen: the transfer splits and input switch modes the audio test menu's
// AdGen keys choose from, and half of the transfer table as the audio board holds it.
#include <array>
#include <string>

#include "audio/adgen.h"
#include "audio/audio_data.h"
#include "audio/j3m_mailbox.h"
#include "base/numtext.h"
#include "console/screen_draw.h"
#include "access/genlock_waits.h"
#include "platform/io.h"

namespace {

// Character printed in column 1 beside the chosen split line and the chosen switch mode line.
constexpr int kAdgMarkChar = 0xFE;
// Transfer table layout: column h starts at screen column 32 + 8h, and its 16 entries sit on rows
// 4 to 19.
constexpr int kAdgTableRow = 4, kAdgTableCol = 32, kAdgColumnWidth = 8;
constexpr int kAdgColumns = 6, kAdgColumnEntries = 16;
// One screen page shows 96 entries, so page 0 lists entries 0 to 95 and page 1 lists 96 to 191.
constexpr int kAdgPageEntries = kAdgColumns * kAdgColumnEntries;  // 96
// DrawAdgenScreen puts F1 on row 16 and F8 on row 23, so switch mode m is marked on row 15 + m.
constexpr int kAdgSwitchRow = 15;                                 // + mode 1 to 8

constexpr const char* kAdgSplitRows[] = {
    "      REC  PLAY",
    " <R>  192     0",
    " <C>  144    48",
    " <A>   96    96",
    " <B>   48   144  (RWComBuf)",
    " <Z>   96    96  (ContRes)",
    " <M>    8   184  (RWComBuf)",
    " <P>    0   192",
    " <X>   96    96  (RWComBuf)",
};

// Draws the fixed text. The header is row 1, the REC/PLAY heading row 4, the split lines <R> to
// <X> rows 5 to 12, and F1 to F8 rows 16 to 23. AdgSplitRow and kAdgSwitchRow depend on this
// order.
void DrawAdgenScreen(int firstInput, int lastInput, int page) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  // The page is shown 1-based in hexadecimal, so page 0 prints "1".
  s.PrintLine("Init RVQ ADGEN:                Init Q3M Transfer Table:          <1><2> Page " +
              Hex(uint32_t(page + 1)));
  s.PrintLine("----------------               ------------------------");
  s.NewLine();
  for (const char* row : kAdgSplitRows) s.PrintLine(row);
  s.NewLine();
  s.NewLine();
  s.NewLine();
  s.PrintLine(" <F1>  EMB 32-mono/Video");
  s.PrintLine(" <F2>  EMB 16-mono/Video");
  s.PrintLine(" <F3>  Ana/Dig/EMB-32");
  s.PrintLine(" <F4>  Digital");
  s.PrintLine(" <F5>  User:" + StrS(firstInput) + StrS(lastInput));
  s.PrintLine(" <F6>  Debug               IN: 00-191=DES 192-199=ANA 200-215=AES 512-639=MADI");
  s.PrintLine(" <F7>  MADI");
  s.PrintLine(" <F8>  Ana/Dig/EMB-16");
}

// The row of the split's line; 0 when it has none. Later rules win.
int AdgSplitRow(int record, int rwComBuf, int contRes) {
  int row = 0;
  // Each record value picks the row of its line in kAdgSplitRows. With record 24, contRes 1 and
  // rwComBuf 1 the result is row 12, because the rwComBuf rule comes last.
  if (record == 48) row = 5;
  if (record == 36) row = 6;
  if (record == 24) row = 7;
  if (record == 12) row = 8;
  if (record == 24 && contRes == 1) row = 9;
  if (record == 1) row = 10;
  if (record == 0) row = 11;
  if (record == 24 && rwComBuf == 1) row = 12;
  return row;
}

// Marks the chosen split and switch mode in colour 14 on 0, then sets the foreground back to 7.
void MarkAdgChoices(int record, int rwComBuf, int contRes, int swiMode) {
  plat::Screen& s = plat::Scr();
  s.SetColor(14, 0);
  const std::string mark(1, char(kAdgMarkChar));
  // Row 0 means no split line matches, so nothing is marked.
  if (const int row = AdgSplitRow(record, rwComBuf, contRes); row > 0) {
    s.Locate(row, 1);
    s.Print(mark);
  }
  // Switch modes outside 1 to 8 get no mark.
  if (swiMode >= 1 && swiMode <= 8) {
    s.Locate(kAdgSwitchRow + swiMode, 1);
    s.Print(mark);
  }
  s.SetFg(7);
}

// Half a page of the transfer table read back from the DPRAM (register N is DPRAM byte
// 1024 + N), in six columns of 16 entries.
void ShowAdgXferPage(int page) {
  plat::Screen& s = plat::Scr();
  for (int h = 0; h < kAdgColumns; ++h) {
    // Each column reads 32 bytes, that is 16 two-byte entries. Example: page 1, column 2 starts 32
    // × (2 + 6) = 256 bytes past the table start.
    const int first = kAudRegDpram + kAudRegTfTbl + 32 * (h + kAdgColumns * page);
    std::array<int32_t, 32> bytes{};
    // Two reads of 16 bytes fill the low and high halves of the 32-slot array.
    RdJ3mDpr(first, 16, std::span(bytes).first(16));
    RdJ3mDpr(first + 16, 16, std::span(bytes).last(16));
    for (int i = 0; i < kAdgColumnEntries; ++i) {
      // The entry is stored low byte first: bytes 0x34 then 0x12 give 0x1234.
      const int entry = (bytes[size_t(2 * i + 1)] & 0xFF) << 8 | (bytes[size_t(2 * i)] & 0xFF);
      s.Locate(kAdgTableRow + i, kAdgTableCol + kAdgColumnWidth * h);
      s.SetFg(7);
      // The index label is 16h + i + 96 × page. For page 1, column 2, row 5 that is 32 + 5 + 96 =
      // 133.
      s.Print(StrZ(kAdgColumnEntries * h + i + kAdgPageEntries * page, 3) + ":");
      s.SetFg(14);
      // The value 1024 is printed as "---" instead of a number.
      s.Print(entry == 1024 ? "---" : StrZ(entry, 3));
      s.SetFg(7);
    }
  }
}

}  // namespace

// Sets done to 1 before any step, and IniZoveAdgen may change it. The table is written and one
// frame waited before the generator is loaded. The marks and table page are drawn after the
// writes, so the page shows what was just written. Each flag is cleared once its step runs, so a
// later call repeats a step only when the flag is set again.
void IniRvqAdgenMenu(int record, int play, int groups, int rwComBuf, int& done, int contRes, int swiMode,
                     int firstInput, int lastInput, int& writeXfer, int& loadAdgen, int show, int page) {
  done = 1;
  if (show == 1) DrawAdgenScreen(firstInput, lastInput, page);
  // A generator load always rewrites the transfer table first.
  if (writeXfer == 1 || loadAdgen == 1) {
    WrRvqXferTbl(record, play, groups, swiMode, firstInput, lastInput);
    Glk_WaitNFrm(1);
    writeXfer = 0;
  }
  if (loadAdgen == 1) {
    IniZoveAdgen(record, play, groups, rwComBuf, done, contRes);
    Glk_WaitNFrm(1);
    loadAdgen = 0;
  }
  if (show != 1) return;
  MarkAdgChoices(record, rwComBuf, contRes, swiMode);
  ShowAdgXferPage(page);
}
