// The generation-3 codec buffer fill and fixed pattern, and the codec table dump.
#include <array>
#include <cstdio>
#include <string>

#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/codec_mem_cmds.h"
#include "buffers/n3m_codbuf.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// Each WriteCodbuf call takes four words as sixteen byte entries, four per word, so one 64 KB
// block of 0x4000 words needs 0x4000 / 4 = 4096 writes.
constexpr int kNfWords = 4;
constexpr uint32_t kNfBlockWords = 0x4000;  // 64 KB
constexpr int kNfBlockWrites = int(kNfBlockWords) / kNfWords;
constexpr const char* kNfHeader = "Clear codec Codbuf         nMod:          nCh:       CodBuf: ";
// The three word addresses that WrCodbufPattern writes to, each with the same four words.
constexpr uint32_t kNfPatternAt[] = {0x2E900, 0x837A0, 0xD8640};
// Four bytes per word: the first two words all 0xFF, the third all 0x00 and the fourth 0xFF, 0xFF,
// 0xFF, 0x00.
constexpr std::array<int32_t, 4 * kNfWords> kNfPattern = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00};

// The table dump's registers and sizes.
constexpr uint32_t kTdTableLow = 0x147D, kTdTableHigh = 0x147E, kTdMode = 0x15E4;
constexpr uint32_t kTdData = 0x15E0, kTdRowLow = 0x15E6, kTdRowHigh = 0x15E7;
// Each dump row is 18 reads of the data register, and the dump waits five fields after selecting a
// table before it reads anything.
constexpr int kTdDataRows = 4096, kTdRowBytes = 18, kTdSettleFields = 5;

void NfAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// The cleared screen with the header line and the buffer's numbers.
void NfHeader(int module, int channel, int buffer) {
  ClrScr();
  plat::Scr().PrintLine(kNfHeader);
  // The numbers go at columns 33, 47 and 61, just after the nMod, nCh and CodBuf labels of the
  // header line.
  NfAt(1, 33, StrS(module));
  NfAt(1, 47, StrS(channel));
  NfAt(1, 61, StrS(buffer));
}

}  // namespace

// Fills 64 KB blocks with 0xFF, starting at a typed hexadecimal word address. An empty start
// answer keeps address 0 and one block, and the block count is asked only after a start address.
// For example, start 0x10000 and count 2 write blocks at 0x10000 and 0x14000, and print each
// block's address before filling it.
void FillCodbuf(int module, int channel, int buffer) {
  plat::Screen& s = plat::Scr();
  NfHeader(module, channel, buffer);
  s.Locate(3, 1);
  uint32_t start = 0;
  int64_t blocks = 1;
  if (const std::string first = plat::Input("Start add (hexa)"); !Trim(first).empty()) {
    start = uint32_t(ValHex(first));
    const std::string count = plat::Input("Nbr of 64K byte to fill (16=1MB, 256=16MB)");
    // A count of zero or below leaves the loop below without a single write.
    if (!Trim(count).empty()) blocks = ValLng(count);
  }
  std::array<int32_t, 4 * kNfWords> ones;
  ones.fill(0xFF);
  for (int64_t j = 0; j < blocks; ++j) {
    // Block j starts 0x4000 words after block j-1, in unsigned 32-bit arithmetic, so a large start
    // and count wrap around to 0.
    const uint32_t at = start + uint32_t(j) * kNfBlockWords;
    s.Print(Hex(at, 6) + "  ");
    for (int k = 0; k < kNfBlockWrites; ++k) WriteCodbuf(module, channel, buffer, kNfWords, at + uint32_t(k * kNfWords), ones);
    // A key pressed between blocks ends the fill at once and skips the closing PressAnyKey.
    if (!plat::Inkey().empty()) return;
  }
  PressAnyKey();
}

void WrCodbufPattern(int module, int channel, int buffer) {
  NfHeader(module, channel, buffer);
  plat::Scr().Locate(3, 1);
  for (uint32_t at : kNfPatternAt) WriteCodbuf(module, channel, buffer, kNfWords, at, kNfPattern);
  PressAnyKey();
}

void DumpCodTblToFile(const std::string& file, int table, int module) {
  // The table number is split over two byte registers, low byte first. Mode 0 and the five-field
  // wait must come before the rows are read.
  WrCod(kTdTableLow, table & 0xFF, module);
  WrCod(kTdTableHigh, (table >> 8) & 0xFF, module);
  WrCod(kTdMode, 0, module);
  Glk_WaitNFld(kTdSettleFields);
  // The file is opened only after the table is selected, so a failed open returns with the
  // registers already set.
  std::FILE* f = std::fopen(plat::HostPath(file).c_str(), "wb");
  if (!f) {
    ErrMsg("DumpCodTblToFile - Cannot create file: " + file);
    return;
  }
  std::string digits;
  for (int i = 0; i < kTdDataRows; ++i) {
    // The row number shown at row 1, column 60 is the dump's progress.
    NfAt(1, 60, StrS(i));
    WrCod(kTdRowLow, i & 0xFF, module);
    // The high byte of the row takes only 0 to 15, because rows stop at 4095.
    WrCod(kTdRowHigh, i >> 8, module);
    std::string line;
    for (int k = 0; k < kTdRowBytes; ++k) {
      // Each read replaces digits, and its text is added to the row line as it comes.
      RdCod(kTdData, digits, module);
      line += digits;
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
  }
  std::fclose(f);
}
