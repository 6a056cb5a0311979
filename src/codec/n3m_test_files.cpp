// The keys of the generation-3 debug menu that save or load files: the XDCAM table, the
// codec statistics, the MVP logic analyser's samples and the SMPTE 334 captures.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "access/channel_cmds.h"
#include "access/codec_mbx.h"
#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "access/record_tables.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/n3m_codbuf.h"
#include "codec/n3m_test_menu.h"
#include "codec/settings.h"
#include "codec_base/dpr_tools.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// Key handlers that move data between the codec and host files. The XDCAM record table goes
// between the selected module and channel and a .tbx file, through st.table. Three channel blocks
// of statistics are sampled 128 times into DUFR.TBL and then shown. The MVP logic analyser is read
// through registers at G.gN3mAMvp + 4 * nCh. SMPTE 334 is exercised through the registers at
// 0x20E0 and 0x20C0 and a codec buffer window. In the file-selector loops, F1 and F2 change
// st.nMod and st.nCh, and those changes stay in the shared menu state after the key returns.
constexpr int kXdRecords = 16, kXdSaved = 8, kXdBytes = 256;
constexpr int kStatBlocks[] = {24, 25, 26};
constexpr int kStatRecords = 128, kStatFileEntries = 5;
constexpr int kLaSamples = 16384, kLaShown = 64;
constexpr int kSmpteDecReg = 0x20E0, kSmpteEncReg = 0x20C0;
constexpr int kSmpteDecReads = 41, kSmpteWords = 24;
constexpr uint32_t kSmpteEncAddr = 0x2A000;

constexpr char kXdHelp[] = "<F1> To Select Module    <F2> To Select Ch";

void XdLine(const std::string& text) { plat::Scr().PrintLine(text); }

// Cycles through the active range and wraps back to G.gMod0. For example, with gMod0 = 0 and gMod1
// = 3 the sequence is 0, 1, 2, 3, 0. A value already above gMod1 also goes back to gMod0.
void XdNextModule(N3mTestState& st) { st.nMod = st.nMod >= G.gMod1 ? G.gMod0 : st.nMod + 1; }

// Every name is resolved through plat::HostPath. A null result is passed on, and every caller
// checks for it before writing.
std::FILE* XdOpen(const std::string& name, const char* mode) {
  return std::fopen(plat::HostPath(name).c_str(), mode);
}

// Every line in the text files ends in CR LF.
void XdWriteLine(std::FILE* f, const std::string& line) {
  const std::string out = line + "\r\n";
  std::fwrite(out.data(), 1, out.size(), f);
}

// The MVP logic analyser's registers of the selected channel.
uint32_t LaReg(const N3mTestState& st, int offset) { return uint32_t(G.gN3mAMvp + 4 * st.nCh + offset); }

// Keeps only the low byte of each half RdCod16 returns. For example, low = 0x34 and high = 0x12
// give 0x1234.
int LaRead(const N3mTestState& st, int offset) {
  int low = 0, high = 0;
  RdCod16(LaReg(st, offset), low, high, st.nMod);
  return (high & 0xFF) << 8 | (low & 0xFF);
}

// Arms the analyser's read-out: the word count read twice (the second kept) written back.
void LaStart(const N3mTestState& st) {
  LaRead(st, 0x72);
  const int count = LaRead(st, 0x72);
  // Splits the kept count back into the low and high bytes that WrCod16 takes, the reverse of
  // LaRead. The read of 0x71 that follows is discarded before any sample is taken.
  WrCod16(LaReg(st, 0x71), count & 0xFF, count >> 8, st.nMod);
  LaRead(st, 0x71);
}

}  // namespace

void N3mSaveXdcam(N3mTestState& st) {
  for (;;) {
    std::string file;
    plat::KeyCode key;
    int clr = 1;
    // The title is rebuilt on every pass, so a module or channel changed by F1 or F2 shows on the
    // next redraw.
    FileSel("Save XDCAM Table      nMod =" + std::to_string(st.nMod) + "    nCh =" + std::to_string(st.nCh),
            kXdHelp, "", "tbx", file, 1, key, clr);
    if (key == KeyEsc) return;
    if (key == KeyF1) {
      XdNextModule(st);
    } else if (key == KeyF2) {
      // Toggles the channel between 0 and 1.
      st.nCh ^= 1;
    } else if (key == KeyF3) {
      // F3 refreshes st.table from 16 records and stays in the selector without writing a file.
      RdRecTable(st.nMod, st.nCh, 0, kXdRecords, st.table);
    } else if (!file.empty()) {
      std::FILE* f = XdOpen(file, "wb");
      if (!f) {
        ErrMsg(file + " - cannot be written");
        return;
      }
      // Only 8 records are read again just before the write, but the whole 256-byte st.table is
      // then written.
      RdRecTable(st.nMod, st.nCh, 0, kXdSaved, st.table);
      std::fwrite(st.table.data(), 1, st.table.size(), f);
      std::fclose(f);
      return;
    }
  }
}

void N3mLoadXdcam(N3mTestState& st) {
  for (;;) {
    std::string file;
    plat::KeyCode key;
    int clr = 1;
    FileSel("Get XDCAM Table      nMod =" + std::to_string(st.nMod) + "    nCh =" + std::to_string(st.nCh), kXdHelp,
            "", "tbx", file, 0, key, clr);
    if (key == KeyEsc) return;
    if (key == KeyF1) {
      XdNextModule(st);
    } else if (key == KeyF2) {
      st.nCh ^= 1;
    } else if (!file.empty()) {
      std::FILE* f = XdOpen(file, "rb");
      if (!f) {
        ErrMsg(file + " - cannot be read");
        return;
      }
      // Starts zero-filled, and st.table is replaced only after a complete read.
      std::array<uint8_t, kXdBytes> bytes{};
      const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
      // A short file would send the records of an earlier table with it.
      if (n < bytes.size()) {
        ErrMsg(file + " - not a 256-byte XDCAM table");
        return;
      }
      st.table = bytes;
      // Only the first 8 records of the loaded table are written to the module.
      WrRecTable(st.nMod, st.nCh, 0, kXdSaved, st.table);
      return;
    }
  }
}

void N3mSaveStats(N3mTestState& st) {
  ClrScr();
  std::FILE* f = XdOpen("DUFR.TBL", "wb");
  if (!f) {
    ErrMsg("DUFR.TBL - cannot be written");
    return;
  }
  XdWriteLine(f, "#DUFR STAT");
  // Blocks 24, 25 and 26 land at word offsets 0, 32 and 64, filling the 96 entries.
  std::array<int32_t, 96> rec{};
  // Builds a little-endian value from the low bytes of n consecutive entries. For example, entries
  // 0x78, 0x56, 0x34, 0x12 give 0x12345678.
  auto le = [&rec](int at, int n) {
    uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k) v = v << 8 | uint32_t(rec[size_t(at + k)] & 0xFF);
    return int32_t(v);
  };
  // Each of the 128 samples reads fresh blocks after Glk_WaitVcntAny(40). It writes five lines,
  // one per index k: LC from entries 4k, then SF, B0, B1, B2 and B3 from 20 + 2k, 30 + 2k, 40 +
  // 2k, 50 + 2k and 60 + 2k. A blank line follows.
  for (int r = 0; r < kStatRecords; ++r) {
    plat::Scr().Locate(1, 1);
    Glk_WaitVcntAny(40);
    for (int b = 0; b < 3; ++b) RdChBlock32(st.nMod, kStatBlocks[b], rec, 32 * b);
    for (int k = 0; k < kStatFileEntries; ++k)
      XdWriteLine(f, "LC:" + StrZ(le(4 * k, 4), 6) + " SF:" + StrZ(le(20 + 2 * k, 2), 5) +
                         " B0:" + StrZ(le(30 + 2 * k, 2), 5) + " B1:" + StrZ(le(40 + 2 * k, 2), 5) +
                         " B2:" + StrZ(le(50 + 2 * k, 2), 5) + " B3:" + StrZ(le(60 + 2 * k, 2), 5));
    XdWriteLine(f, " ");
  }
  std::fclose(f);
  ViewTxtFile("Dufr.tbl");
}

void N3mSaveLogAna(N3mTestState& st) {
  // Shows "----" until the first refresh reads a word count.
  std::string words = "----";
  for (;;) {
    std::string file;
    plat::KeyCode key;
    int clr = 1;
    FileSel("Save MVP LogAna Data in File        nMod =" + std::to_string(st.nMod) +
                "     nCh =" + std::to_string(st.nCh) + "     Wcnt = " + words,
            kXdHelp, "", "dla", file, 1, key, clr);
    if (key == KeyEsc) return;
    if (key == KeyF1) XdNextModule(st);
    if (key == KeyF2) st.nCh ^= 1;
    // Any key that gives no file, and F1 or F2 even with a file, only re-reads the word count: the
    // second of two reads, shown as 4 hex digits. Then the selector is drawn again.
    if (file.empty() || key == KeyF1 || key == KeyF2) {
      LaRead(st, 0x72);
      words = Hex(uint32_t(LaRead(st, 0x72)), 4);
      continue;
    }
    plat::Scr().PrintLine("Saving LogAna Data");
    LaStart(st);
    // Stores two bytes per sample, low byte first, so the file is 32768 bytes.
    std::vector<uint8_t> bytes(2 * kLaSamples);
    for (int i = 0; i < kLaSamples; ++i) {
      const int v = LaRead(st, 0x71);
      bytes[size_t(2 * i)] = uint8_t(v);
      bytes[size_t(2 * i + 1)] = uint8_t(v >> 8);
    }
    std::FILE* f = XdOpen(file, "wb");
    if (!f) {
      ErrMsg(file + " - cannot be written");
      return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return;
  }
}

void N3mShowLogAna(N3mTestState& st) {
  LaStart(st);
  for (int i = 0; i < kLaShown; ++i) {
    const int v = LaRead(st, 0x71);
    // Each of the 64 samples is printed as four hex digits, high byte first.
    XdLine(HexByte(v >> 8) + HexByte(v));
  }
  PressAnyKey();
}

void N3mSmpteDecoder(N3mTestState& st) {
  ClrScr();
  XdLine("Tst smpte334 decoder");
  XdLine("");
  std::FILE* f = XdOpen("334decX.txt", "wb");
  constexpr int kSet[] = {0, 1, 15, 0, 0, 250, 3, 0, 0};
  // Writes the nine setup values to 0x20E0 through 0x20E8 before window 0 of the codec buffer is
  // selected.
  for (int i = 0; i < 9; ++i) WrCod(uint32_t(kSmpteDecReg + i), kSet[i], st.nMod);
  SelCodbufWin(0, 0, st.nMod, 1);
  // All 41 reads come from the same register, 0x20E9. They are printed and also saved when the
  // file opened. If it did not, the error shows only after the readings.
  for (int i = 0; i < kSmpteDecReads; ++i) {
    std::string v;
    RdCod16Hex(kSmpteDecReg + 9, v, st.nMod);
    plat::Scr().Print(v + " ");
    if (f) XdWriteLine(f, v);
  }
  if (f) std::fclose(f);
  else ErrMsg("334decX.txt - cannot be written");
  WaitKey();
}

void N3mSmpteEncoder(N3mTestState& st) {
  ClrScr();
  XdLine("Tst smpte334 decoder");
  XdLine("");
  std::string line;
  if (std::FILE* f = XdOpen("334dec.txt", "rb")) {
    int c = 0;
    while ((c = std::fgetc(f)) != EOF && c != '\n' && c != '\r') line += char(c);
    std::fclose(f);
  }
  SelCodbufWin(kSmpteEncAddr, 0, st.nMod, 1);
  for (int i = 0; i < kSmpteWords; ++i) {
    // Word i is characters 4i to 4i + 3, right-trimmed. For example, "12345678" gives "1234" and
    // "5678", and the remaining 22 words are empty.
    const std::string word = RTrim(line.size() > size_t(4 * i) ? line.substr(size_t(4 * i), 4) : "");
    WrCod16W(uint32_t(G.gN3mCodBufE), ValHex(word), st.nMod);
  }
  // Sets 0 and 20 in the encoder registers once, before the loop that repeats the 0x6A then 0x62
  // writes each pass.
  WrCod(kSmpteEncReg, 0, st.nMod);
  WrCod(kSmpteEncReg + 3, 20, st.nMod);
  do {
    Glk_WaitVcntAny(8);
    plat::Scr().Locate(1, 1);
    // Each pass selects the window again, with the second argument 1, before reading the 24 words
    // back.
    SelCodbufWin(kSmpteEncAddr, 1, st.nMod, 1);
    WrCod(kSmpteEncReg + 1, 0x6A, st.nMod);
    WrCod(kSmpteEncReg + 1, 0x62, st.nMod);
    for (int i = 0; i < kSmpteWords; ++i) {
      std::string v;
      RdCod16Hex(uint32_t(G.gN3mCodBufE + 1), v, st.nMod);
      plat::Scr().Print(v + " ");
    }
  } while (plat::Inkey().empty());
  // Clears the register the loop wrote once a key ends it.
  WrCod(kSmpteEncReg + 1, 0, st.nMod);
}

void N3mDprEdit() {
  // VSelCod is set to 1 around the editor and restored to 0 after it returns.
  VSelCod(1);
  int offset = 0, module = 0;
  DprEdit_Qmm("Q3M", offset, module);
  VSelCod(0);
}
