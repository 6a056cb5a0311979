// Writing a picture dump file.
#include <string>
#include <vector>

#include "access/channel_cmds.h"
#include "access/host_buffer.h"
#include "buffers/settings.h"
#include "base/numtext.h"
#include "buffers/f3m_file.h"
#include "buffers/f3m_layout.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kKindBase = 0x5A;

// Views a BArr's storage as a span for the table and buffer calls.
std::span<int32_t> Span(BArr<int>& a) { return {a.Data(), a.Size()}; }

}  // namespace

void SaveF3m(const std::string& name, uint32_t base, int module, int channel, int& entryIndex, int& lc, int fi) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Save:" + name);
  const F3mLayout layout = F3mWriterLayout();
  if (!layout.dual) s.PrintLine("np:" + StrS(layout.blocks));
  BArr<int>& tbl = G.gFldTbl;
  std::vector<uint8_t> file;
  for (int m = 0; m < layout.blocks; ++m) {
    const int e = layout.dual ? entryIndex : layout.slow ? 8 * (m & 1) : 0;
    // The entry's 8 elements must lie within the table's bounds, Lo to Hi.
    if (e < tbl.Lo() || e + kF3mEntryBytes - 1 > tbl.Hi()) {
      ErrMsg("SaveF3m - Entry index out of range: " + std::to_string(e));
      return;
    }
    if (module < 0) {
      // A built entry is all zero except LC (high, low) and Fi. For example, lc 300 gives 1 and
      // 44.
      for (int k = 0; k < kF3mEntryBytes; ++k) tbl(e + k) = 0;
      tbl(e + 4) = lc / 256;
      tbl(e + 5) = lc - 256 * tbl(e + 4);
      tbl(e + 6) = fi;
    } else {
      // The channel table is read again for every block. lc takes that block's LC, so the last
      // block's value is the one left.
      RdChTable(module, layout.dual ? channel : 0, 0, Span(G.gFldTbl), Span(G.gFldTbl2));
      lc = 256 * tbl(e + 4) + tbl(e + 5);
    }
    const int mode = layout.dual ? (layout.slow ? 1 : 0) : (layout.slow ? 1 : 0) + (layout.linked ? 2 : 0);
    // Bit 0 is slow decode and bit 1 is linked. For example, 64-byte units with slow decode gives
    // 0x5A + 16 + 1 = 0x6B.
    tbl(e) = kKindBase + 16 * G.gCodExtLC + mode;
    std::string line = "ofs:" + StrS(e) + " Tbl:";
    for (int k = 0; k < kF3mEntryBytes; ++k) {
      line += Hex(uint32_t(tbl(e + k) & 0xFF), 2) + " ";
      file.push_back(uint8_t(tbl(e + k)));
    }
    s.PrintLine(line);
    // The LC counts 64-byte units when G.gCodExtLC is 1, so it is scaled by 8 before counting
    // records.
    const int64_t records = F3mRecords(G.gCodExtLC == 1 ? int64_t(lc) * 8 : lc);
    const uint32_t address = base + uint32_t(layout.slots[size_t(m)] * G.gCodAddInc);
    s.PrintLine("add:" + Hex(address, 8));
    for (int64_t k = 0; k < records; ++k) {
      RdHbuf(address + uint32_t(k * kF3mRecordBursts), kF3mRecordBursts, Span(G.gHbufRdBuf));
      for (int w = 0; w < kF3mWordsPerRecord; ++w) {
        const uint32_t word = uint32_t(G.gHbufRdBuf(w));
        // Each word is stored most significant byte first, the order the reader expects for
        // nonzero kinds.
        for (int b = 3; b >= 0; --b) file.push_back(uint8_t(word >> (8 * b)));
      }
    }
    if (layout.dual) entryIndex += kF3mEntryBytes;
  }
  // The file is written only after every block has been gathered.
  if (!plat::WriteBytes(name, file)) ErrMsg("SaveF3m - Cannot write file " + name);
  if (!layout.dual) WaitKey();
  PressAnyKey();
}
