/*
 * Moves picture memory pages between the board and host files. Each operation reads or writes
 * whole 128-word pages through the shared read or write buffer, four bursts at a time, and steps
 * its address one page per pass. The saves ask for a first and last page, while the load checks
 * the file length before it asks where to put the data. Once a loop has run, address holds the
 * page after the last one handled. A key pressed during a save is taken after the page in hand and
 * stops the loop.
 */
#include "buffers/hbuf_files.h"

#include <cstdio>
#include <string>

#include "access/host_buffer.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/hbuf_view.h"
#include "buffers/settings.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// The name is fixed and the file is opened with "wb", so each text save replaces the previous
// dump.
constexpr const char* kTextFile = "hbuf.txt";
constexpr const char* kRawExt = "Bin";
// Eight lines of 16 words cover the 128 words of one page.
constexpr int kTextLines = 8, kTextWords = 16;
constexpr int kProgressRow = 1, kProgressCol = 70;

// The fields are 64-bit so the loops' a += 4 cannot overflow past the largest int32 page. A last
// page below the first saves no page.
struct Stretch {
  int64_t first = 0, last = 0;  // signed page addresses, as typed
};

// Clearing the two low bits rounds the typed burst address down to a four-burst page boundary:
// "1007" gives 0x1004.
int32_t AskPage(const char* prompt) { return ValHex(plat::Input(prompt)) & ~3; }

Stretch AskStretch(const char* kind) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine(kind);
  s.NewLine();
  Stretch st;
  st.first = AskPage("Start add for save (hexa)");
  st.last = AskPage("End   add for save (hexa)");
  return st;
}

// The span views the shared read buffer, so the next read overwrites what an earlier call
// returned.
std::span<int32_t> ReadPage(int64_t address) {
  std::span<int32_t> page(G.gHbufRdBuf.Data(), kHbufPageWords);
  RdHbuf(uint32_t(address), kHbufPageBursts, page);
  return page;
}

void ShowProgress(int64_t address) {
  plat::Screen& s = plat::Scr();
  s.Locate(kProgressRow, kProgressCol);
  s.Print(Hex(uint32_t(address), 8));
}

// Whether the operator asked to stop (the key is taken).
bool Stopped() { return !plat::Inkey().empty(); }

// A file chosen in the selector; "" when the operator left it with Esc.
std::string ChooseFile(const char* title, int mode) {
  // The selector is shown again until Esc or a non-empty name, so an empty choice asks again
  // rather than cancelling.
  for (;;) {
    std::string name;
    plat::KeyCode key;
    FileSel(title, "", "", kRawExt, name, mode, key, 1);
    if (key == KeyEsc) return "";
    if (!name.empty()) return name;
  }
}

// Names are mapped through plat::HostPath before fopen.
std::FILE* Open(const std::string& name, const char* how) { return std::fopen(plat::HostPath(name).c_str(), how); }

}  // namespace

void HbufSaveText(int32_t& address) {
  plat::Screen& s = plat::Scr();
  const Stretch st = AskStretch("Save to file (txt mode)");
  std::FILE* f = Open(kTextFile, "wb");
  if (!f) {
    ErrMsg(std::string("DumpHbuf - Cannot create file: ") + kTextFile);
    return;
  }
  int64_t a = st.first;
  // The text file is created even when last is below first; then no page is written and address
  // ends on first.
  while (a <= st.last) {
    const std::span<int32_t> page = ReadPage(a);
    for (int n = 0; n < kTextLines; ++n) {
      std::string line = Hex(uint32_t(a) + uint32_t(n / 2), 8) + "   ";
      for (int k = 0; k < kTextWords; ++k) line += Hex(uint32_t(page[size_t(n * kTextWords + k)]), 8) + "  ";
      s.PrintLine(line);
      // The screen line is printed without the CR LF, and the binary-mode file receives it
      // verbatim.
      line += "\r\n";
      std::fwrite(line.data(), 1, line.size(), f);
    }
    a += kHbufPageBursts;
    if (Stopped()) break;
  }
  std::fclose(f);
  // Whether a key or the last page ended the loop, a already points one page past the last page
  // written.
  address = int32_t(uint32_t(a));
}

void HbufSaveRaw(int32_t& address) {
  const Stretch st = AskStretch("Save to file (Bin Mode)");
  const std::string name = ChooseFile("Save HBUF data to file", 1);
  if (name.empty()) return;
  // An existing file is removed before it is opened for writing.
  if (plat::FileExists(name)) plat::Kill(name);
  std::FILE* f = Open(name, "wb");
  if (!f) {
    ErrMsg("DumpHbuf - Cannot create file: " + name);
    return;
  }
  int64_t a = st.first;
  uint8_t bytes[kHbufPageBytes];
  while (a <= st.last) {
    ShowProgress(a);
    const std::span<int32_t> page = ReadPage(a);
    for (size_t w = 0; w < page.size(); ++w)
      for (size_t k = 0; k < 4; ++k) bytes[4 * w + k] = uint8_t(uint32_t(page[w]) >> (24 - 8 * k));
    std::fwrite(bytes, 1, sizeof bytes, f);
    a += kHbufPageBursts;
    if (Stopped()) break;
  }
  std::fclose(f);
  ClrScr();
  address = int32_t(uint32_t(a));
}

void HbufLoadRaw(int32_t& address) {
  plat::Screen& s = plat::Scr();
  const std::string name = ChooseFile("Get data from file and load in HBUF (Bin Mode)", 0);
  if (name.empty()) return;
  std::FILE* f = Open(name, "rb");
  if (!f) {
    ErrMsg("DumpHbuf - Cannot open file: " + name);
    return;
  }
  // The file is already open when its length is checked, so each early return below closes it.
  const int64_t length = plat::FileLen(name);
  ClrScr();
  // HbufFileLengthOk accepts zero, which writes nothing and leaves address on the start page.
  if (!HbufFileLengthOk(length)) {
    s.PrintLine("File length Not Ok (must be multiple of 512 byte): " + std::to_string(length));
    std::fclose(f);
    WaitKey();
    return;
  }
  s.PrintLine("File length ok: " + std::to_string(length));
  const std::string answer = plat::Input("Start add for load (hexa)");
  // An empty answer cancels the load without touching memory or address.
  if (Trim(answer).empty()) {
    std::fclose(f);
    return;
  }
  const int64_t start = ValHex(answer) & ~3;
  int64_t a = start;
  uint8_t bytes[kHbufPageBytes];
  std::span<int32_t, kHbufPageWords> words(G.gHbufWrBuf.Data(), kHbufPageWords);
  // Example: 1536 bytes loaded at 0x100 fill the pages 0x100, 0x104 and 0x108 and leave address at
  // 0x10C. A short read stops the load early.
  for (int64_t piece = 0; piece < length / kHbufPageBytes; ++piece) {
    if (std::fread(bytes, 1, sizeof bytes, f) != sizeof bytes) break;
    ShowProgress(a);
    HbufPageWords(bytes, words);
    WrHbuf(uint32_t(a), kHbufPageBursts, words);
    a += kHbufPageBursts;
  }
  std::fclose(f);
  address = int32_t(uint32_t(a));
}
