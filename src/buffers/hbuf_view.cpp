/*
 * Runs the picture memory viewer as a redraw loop. DumpHbuf reads and draws the page at the
 * address, waits for a key and upper-cases it. HandleKey then changes the address or calls the
 * page clear, the searches, the saves or the load, which all take the same address by reference.
 * Every handled key, the blank included, leads to a fresh read on the next draw. The first key
 * that no branch or step claims ends the loop and is handed back. The read and write buffers in G
 * are shared with the file and search code.
 */
#include "buffers/hbuf_view.h"

#include <string>

#include "access/host_buffer.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/hbuf_files.h"
#include "buffers/hbuf_search.h"
#include "buffers/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "platform/io.h"

namespace {

// Sixteen lines of eight words show the page's 128 words, four lines to each 32-word burst.
constexpr int kLines = 16, kWordsPerLine = 8, kLinesPerBurst = 4;
// "Z" writes this value into every word of the page.
constexpr int32_t kClearWord = 0x33333333;
// The burst address the End key jumps to.
constexpr int32_t kEndAddress = 0x40000;
constexpr const char* kHelpFile = "DumpHbuf.hlp";

constexpr const char* kKeyLines[] = {
    "<->DecPg   <+>IncPg     <N> 001000H <M>     <I>Add    <S>sch16   <F>SavTxt",
    "<D>add-1   <U>Add+1     <O> 004000H <P>     < >Ref    <L>sch32   <B>SavBin",
    "<Pd>       <Pu>        <Lf> 020000H <Rg>    <H>Hlp    <W>sch64   <G>GetBin",
    "<CPd>      <CPu>      <CLf> 100000H <CRg>   <Q>Quit   <Z>Clr              ",
};

// The address steps of the moving keys (upper-cased key codes); PgUp and "-" are the
// two that stop at 0.
struct Step {
  // Compared with the upper-cased key, so letters and the U forms of extended keys appear
  // upper-case here.
  KeyConst key;
  int32_t bursts;
};
// Each entry here wraps through Moved, PgDn and "+" among them. Their counterparts PgUp and "-"
// are handled apart in HandleKey.
constexpr Step kSteps[] = {
    {KeyConst("U"), -1},           {KeyConst("N"), -0x1000},       {KeyConst("M"), 0x1000},
    {KeyConst("O"), -0x4000},      {KeyConst("P"), 0x4000},        {KeyLeft, -0x20000},
    {KeyRight, 0x20000},           {KeyCtrlLeftU, -0x100000},      {KeyCtrlRightU, 0x100000},
    {KeyConst("D"), 1},            {KeyPgDn, 0x20},                {KeyConst("+"), 4},
};

// Adding as unsigned makes steps wrap instead of overflowing int32: 0 stepped by -1 gives -1, and
// 0x7FFFFFFF stepped by +1 gives the lowest int32.
int32_t Moved(int32_t address, int32_t bursts) { return int32_t(uint32_t(address) + uint32_t(bursts)); }

void DrawPage(const std::string& title, int32_t address) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine(title);
  std::span<int32_t> page(G.gHbufRdBuf.Data(), kHbufPageWords);
  RdHbuf(uint32_t(address), kHbufPageBursts, page);
  s.NewLine();
  for (int line = 0; line < kLines; ++line) {
    // Only the first line of each burst carries its address; the next three get eight blanks to
    // keep the columns aligned.
    std::string text =
        line % kLinesPerBurst == 0 ? Hex(uint32_t(address) + uint32_t(line / kLinesPerBurst), 8) : std::string(8, ' ');
    // The finished text is 8 + 8 × 9 = 80 characters.
    for (int k = 0; k < kWordsPerLine; ++k) text += " " + Hex(uint32_t(page[size_t(line * kWordsPerLine + k)]), 8);
    // The line fills the row: the cursor is on the next row already.
    s.Print(text);
    if (s.Pos() != 1) s.NewLine();
  }
  s.NewLine();
  for (const char* line : kKeyLines) s.PrintLine(line);
}

void ClearPage(int32_t address) {
  // The page is built in the shared write buffer, the same one the raw load uses.
  std::span<int32_t> words(G.gHbufWrBuf.Data(), kHbufPageWords);
  std::fill(words.begin(), words.end(), kClearWord);
  WrHbuf(uint32_t(address), kHbufPageBursts, words);
}

void Search(HbufSearchKind kind, int32_t& address) {
  plat::Screen& s = plat::Scr();
  HbufPattern p;
  p.kind = kind;
  if (kind == HbufSearchKind::k16) {
    // The pattern is only upper-cased, not checked, so a length other than four finds nothing.
    p.text = UCase(plat::Input("Search pattern hexa (16 bit):"));
  } else if (kind == HbufSearchKind::k32) {
    s.PrintLine("Search pattern (32bit aligned)");
    p.first = InputNum("L");
  } else {
    s.PrintLine("Search pattern (2 x 32bit aligned)");
    p.first = InputNum("L0");
    p.second = InputNum("L1");
  }
  HbufSearch(p, address);
}

// Handles one key; false for a key the viewer gives back.
bool HandleKey(const plat::KeyCode& key, int32_t& address) {
  if (key == "Z") {
    ClearPage(address);
  } else if (key == "H") {
    ViewHelpFile(kHelpFile);
  } else if (key == KeyPgUp) {
    // Any address below 0x20, negative ones included, goes to 0 rather than below it.
    address = address < 0x20 ? 0 : address - 0x20;
  } else if (key == "-") {
    address = address < 4 ? 0 : address - 4;
  } else if (key == "I") {
    address = InputHexV("Select HBUF Address");
  } else if (key == KeyHome) {
    address = 0;
  } else if (key == KeyEnd) {
    address = kEndAddress;
  } else if (key == "F") {
    HbufSaveText(address);
  } else if (key == "B") {
    HbufSaveRaw(address);
  } else if (key == "G") {
    HbufLoadRaw(address);
  } else if (key == "S") {
    Search(HbufSearchKind::k16, address);
  } else if (key == "W") {
    Search(HbufSearchKind::k64, address);
  } else if (key == "L") {
    Search(HbufSearchKind::k32, address);
  } else if (key == " ") {
    // A fresh look at the same page.
  } else {
    for (const Step& st : kSteps) {
      if (key == st.key) {
        address = Moved(address, st.bursts);
        return true;
      }
    }
    // A key claimed neither by a branch nor by a step returns false, and DumpHbuf leaves with it.
    return false;
  }
  return true;
}

}  // namespace

void DumpHbuf(const std::string& title, int32_t& address, plat::KeyCode& key) {
  for (;;) {
    DrawPage(title, address);
    // The key is upper-cased before HandleKey, so lowercase letters take the same branches and
    // come back upper-case.
    key = UCase(WaitKey());
    if (!HandleKey(key, address)) return;
  }
}

// Negative lengths are refused, and a length of 0 passes as zero pages.
bool HbufFileLengthOk(int64_t length) { return length >= 0 && length % kHbufPageBytes == 0; }

void HbufPageWords(std::span<const uint8_t, kHbufPageBytes> bytes, std::span<int32_t, kHbufPageWords> words) {
  for (size_t w = 0; w < words.size(); ++w) {
    uint32_t v = 0;
    // Bytes shift in from the right, so the first byte ends up most significant: 12 34 56 78 give
    // 0x12345678.
    for (size_t k = 0; k < 4; ++k) v = v << 8 | bytes[4 * w + k];
    words[w] = int32_t(v);
  }
}
