#include "console/mem_page_view.h"

#include <cctype>
#include <cstdio>

#include "console/key_numeric.h"
#include "console/screen_draw.h"
#include "platform/io.h"

int IsVisibleChar(int byte) { return byte > 32 ? 1 : 0; }

void PrintColorAt(int row, int col, int colour, std::string_view text) {
  plat::Screen& s = plat::Scr();
  int r = s.CsrLin(), c = s.Pos();
  s.Locate(row, col);
  s.SetFg(colour);
  s.Print(text);
  s.Locate(r, c);
  s.SetFg(7);
}

namespace {

std::string Hex2(unsigned v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02X", v & 0xFFu);
  return b;
}

// Bytes from hiFirst to hiLast are shown in colour 14; an empty range highlights none.
void DrawPage(int row, MemPage page, uint64_t hiFirst, uint64_t hiLast, bool highlight) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, 5);
  s.SetFg(7);
  for (unsigned i = 0; i < 16; ++i) s.Print(Hex2(i) + " ");
  s.NewLine();
  auto colourOf = [&](unsigned off) { return highlight && off >= hiFirst && off <= hiLast ? 14 : 7; };
  for (unsigned line = 0; line < 256; line += 16) {
    s.SetFg(7);
    s.Print(Hex2(line) + "  ");
    for (unsigned i = 0; i < 16; ++i) {
      s.SetFg(colourOf(line + i));
      s.Print(Hex2(page[line + i]) + " ");
    }
    s.SetFg(7);
    s.Print("       ");
    for (unsigned i = 0; i < 16; ++i) {
      uint8_t b = page[line + i];
      s.SetFg(colourOf(line + i));
      char ch = IsVisibleChar(b) ? static_cast<char>(b) : '.';
      s.Print(std::string_view(&ch, 1));
    }
    s.SetFg(7);
    s.NewLine();
  }
}

uint32_t NormalWidth(uint32_t w) { return (w == 2 || w == 4 || w == 8) ? w : 1; }

// Reads a hexadecimal number from the start of the entry (blanks before it skipped),
// stopping at the first other character; the low 32 bits are kept.
uint32_t LeadingHex(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  uint32_t v = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    int c = std::toupper(static_cast<unsigned char>(text[i]));
    v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  return v;
}

}  // namespace

int MemPageView(int row, MemPage page, MemPageState& st, std::string_view hint) {
  // A width other than 1, 2, 4 or 8, or a cursor past the page, would read outside the
  // page: both are brought back into it first.
  uint32_t w = NormalWidth(st.width);
  uint64_t cMax = kMemPageBytes - w;
  if (st.cursor > cMax) st.cursor = cMax;
  st.width = w;

  DrawPage(row, page, st.cursor, st.cursor + w - 1, true);

  uint64_t& a = st.pageAddr;
  uint64_t& c = st.cursor;
  const uint64_t s = st.startAddr;
  // The start of the last page. A range shorter than a page has only its first page:
  // without this the last page would lie before the start or wrap round to the top.
  const uint64_t last = (st.endAddr >= kMemPageBytes && st.endAddr - kMemPageBytes >= s)
                            ? st.endAddr - kMemPageBytes
                            : s;
  auto back = [&](uint64_t step) { a = (a >= s && a - s >= step) ? a - step : s; };
  auto fwd = [&](uint64_t step) { a = (a < last && last - a > step) ? a + step : last; };

  int key = KeyPoll();
  int result = 0;
  switch (key) {
    case 'U': case 'u': case '-': back(0x100); break;
    case 'D': case 'd': case '+': fwd(0x100); break;
    case kNumKeyPgUp: back(0x1000); break;
    case kNumKeyPgDn: fwd(0x1000); break;
    case kNumKeyCtrlPgUp: back(0x10000); break;
    case kNumKeyCtrlPgDn: fwd(0x10000); break;
    case kNumKeyHome: a = s; break;
    case kNumKeyEnd: a = last; break;
    case kNumKeyLeft: if (c > 0) --c; break;
    case kNumKeyRight: if (c < cMax) ++c; break;
    case kNumKeyUp: c = c < 16 ? 0 : c - 16; break;
    case kNumKeyDown: c = c + 16 > cMax ? cMax : c + 16; break;
    case 'A': case 'a': {
      plat::Screen& scr = plat::Scr();
      scr.Locate(25, 1);
      uint64_t typed = LeadingHex(plat::LineInput("Add (Hexa): "));
      if (typed > last) typed = last;
      if (typed < s || typed - s < kMemPageBytes) typed = s;
      a = typed & ~uint64_t(0xFF);
      if (a < s) a = s;  // a start that is not page-aligned stays the first page
      ClrScr();
      break;
    }
    case ' ':
      w = w >= 8 ? 1 : w * 2;
      st.width = w;
      cMax = kMemPageBytes - w;
      if (c > cMax) c = cMax;
      break;
    default: result = key; break;
  }

  uint64_t val = 0;
  for (uint32_t i = w; i-- > 0;) val = (val << 8) | page[c + i];

  plat::Screen& scr = plat::Scr();
  scr.Locate(24, 1);
  scr.SetFg(7);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%010llX", static_cast<unsigned long long>(a));
  std::string line = std::string("Current Addr : ") + buf + " <A><a>,<PgU>,<PgD>,<+>,<->,Up,Dwn,Lft,Rght";
  // The line must not run into row 25: that would scroll the page off its rows.
  line += hint.substr(0, line.size() < 80 ? 80 - line.size() - 1 : 0);
  scr.Print(line);
  scr.NewLine();
  std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(2 * w), static_cast<unsigned long long>(val));
  // Padded to the widest value, so a narrower one leaves no digits of the last behind.
  std::string valLine = std::string("Val : ") + buf;
  valLine.resize(6 + 16, ' ');
  scr.Print(valLine);
  return result;
}

int MemPageShow(MemPage page, int row) {
  DrawPage(row, page, 1, 0, false);
  return KeyWait();
}
