// Restoring picture dump files into the codec channels, one picture or a sequence.
#include "buffers/pic_restore.h"

#include <algorithm>
#include <span>

#include "access/channel_cmds.h"
#include "access/host_play_rec.h"
#include "base/numtext.h"
#include "buffers/f3m_file.h"
#include "buffers/settings.h"
#include "codec/rec_ply_mods.h"
#include "codec/rec_ply_starts.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

// Single-channel layout: module m's picture sits at 0x110000 + m * 0x10000, and a module range
// uses 0x100000.
constexpr uint32_t kOldOneBase = 0x110000, kOldOneStep = 0x10000, kOldRangeBase = 0x100000;
// Two-channel layout: module m at 0x100000 + m * 0x80000 and a range at 0x400000, with each
// channel 0x800000 further on.
constexpr uint32_t kDualOneBase = 0x100000, kDualOneStep = 0x80000, kDualRangeBase = 0x400000;
constexpr uint32_t kChannelStep = 0x800000;
constexpr int kSeqEntries = 64;

std::span<int32_t> RpSpan(BArr<int>& a) { return {a.Data(), a.Size()}; }

int RpFieldsPerPicture() { return (G.gSlowDecMode & 1) ? 2 : 1; }

int RpModuleMask(int first, int last) {
  // One bit per module, with the shift kept below 32: modules 0 to 3 give 0xF.
  int mask = 0;
  for (int m = first; m <= last; ++m) mask |= 1 << (m & 31);
  return mask;
}

// The file into picture memory and the field tables of modules first to last.
void RestoreToTables(const std::string& file, uint32_t base, int first, int last, int channel, int& lc,
                     int firstEntry, int parity) {
  // The copies of the load address and entry are local, so GetF3m_Sub's advances are dropped. The
  // same table in G.gFldTbl2 goes to every module's channel table from firstEntry on.
  uint32_t at = base;
  int entry = 0;
  GetF3m_Sub(file, at, lc, entry, parity, RpSpan(G.gFldTbl2));
  for (int m = first; m <= last; ++m) WrChTable(m, channel, firstEntry, RpSpan(G.gFldTbl2));
}

void PrintRestore(const std::string& file, const char* at, uint32_t address) {
  plat::Scr().PrintLine("Restore:" + file + at + Hex(address, 8));
}

}  // namespace

void RestorePicTbl(const std::string& file, uint32_t base, int module, int channel, int& lc, int firstEntry,
                   int parity) {
  // kRestoreAllModules stands for the whole range G.gMod0 to G.gMod1.
  const bool all = module == kRestoreAllModules;
  RestoreToTables(file, base, all ? G.gMod0 : module, all ? G.gMod1 : module, channel, lc, firstEntry, parity);
}

void RestorePic(const std::string& file, int freeze, int parity, int firstModule, int lastModule, int firstChannel,
                int lastChannel) {
  // Channels past the last one of a module are pulled back to it: with one channel per module both
  // become 0.
  firstChannel = std::min(firstChannel, G.gNmmChPerMod - 1);
  lastChannel = std::min(lastChannel, G.gNmmChPerMod - 1);
  const int fields = RpFieldsPerPicture();
  const bool one = firstModule == lastModule;
  // A single module restores into its own table only, whatever its number (the table
  // routine's module 6 stands for the whole range).
  const int tblFirst = one ? firstModule : G.gMod0, tblLast = one ? firstModule : G.gMod1;
  int lc = 0;
  if (G.gQ3mTDCh == 0) {
    // A single module 2 gives 0x130000.
    const uint32_t address = one ? kOldOneBase + uint32_t(firstModule) * kOldOneStep : kOldRangeBase;
    PrintRestore(file, "@ add:", address);
    RestoreToTables(file, address, tblFirst, tblLast, 0, lc, 0, parity);
    // Each module plays its own picture from the one shared address.
    for (int m = firstModule; m <= lastModule; ++m) CodPlay(m, m, fields, address, G.gCodSyncMd, G.gCodLpMd);
    return;
  }
  // The play mask covers every module in the range and the record mask is empty.
  VcodPreIni(0, RpModuleMask(G.gMod0, G.gMod1));
  for (int c = firstChannel; c <= lastChannel; ++c) {
    const uint32_t modBase = one ? kDualOneBase + uint32_t(firstModule) * kDualOneStep : kDualRangeBase;
    // Module 1, channel 1 gives 0x180000 + 0x800000 = 0x980000.
    const uint32_t address = modBase + uint32_t(c) * kChannelStep;
    PrintRestore(file, " @ add:", address);
    RestoreToTables(file, address, tblFirst, tblLast, c, lc, 0, parity);
    int subMode = 0, word = 0;
    GenN3MOpMode(G.gNmmFwOpMode, freeze == 2 ? 1 : 0, 1, subMode, word);
    // freeze 2 selects the other operating mode, and any freeze other than 0 passes a count of 2.
    const int freezeCount = freeze == 0 ? 1 : 2;
    for (int m = firstModule; m <= lastModule; ++m)
      CodPlayEx2(m, 0, 1, m, fields, subMode, word, modBase, kChannelStep, G.gCodSyncMd, freezeCount, 0, 0, 0);
  }
}

void RestorePic2(const std::string& file, int freeze, int parity, int firstModule, int lastModule, int channel) {
  // The routine works only in the two-channel mode and does nothing otherwise.
  if (G.gQ3mTDCh != 1) return;
  VcodPreIni(0, RpModuleMask(G.gMod0, G.gMod1));
  // The source is module 0 or 1 by the parity of firstModule, and every second module from there
  // plays it: first 3 and last 7 give source 1, playing 3, 5 and 7.
  const int source = firstModule & 1;
  const uint32_t modBase = kDualOneBase + uint32_t(source) * kDualOneStep;
  const uint32_t address = modBase + uint32_t(channel) * kChannelStep;
  PrintRestore(file, " @ add:", address);
  int lc = 0;
  RestoreToTables(file, address, source, source, channel, lc, 0, parity);
  int subMode = 0, word = 0;
  GenN3MOpMode(G.gNmmFwOpMode, freeze == 2 ? 1 : 0, 1, subMode, word);
  const int freezeCount = freeze == 0 ? 1 : 2;
  for (int m = firstModule; m <= lastModule; m += 2)
    CodPlayEx2(source, 0, 1, m, RpFieldsPerPicture(), subMode, word, modBase, kChannelStep, G.gCodSyncMd,
               freezeCount, 0, 0, 0);
}

void RestorePic_Seq(const std::string& file, int, int, int& firstModule, int lastModule, int channel, int& newSeq,
                    int& total) {
  // Ranges are refused, and firstModule is set to lastModule for the caller.
  if (firstModule != lastModule) {
    ErrMsg("RestorePic_Seq - To be done 1");
    firstModule = lastModule;
    return;
  }
  const int fields = RpFieldsPerPicture();
  const uint32_t address = kOldOneBase + uint32_t(firstModule) * kOldOneStep;
  // newSeq 1 starts a new sequence: base address, empty table, one picture. Later calls append the
  // file after the pictures loaded so far.
  if (newSeq == 1) {
    G.gSeqAddr = int(address);
    G.gSeqTblIdx = 0;
    G.gSeqCnt = 1;
    G.gSeqTbl.Fill(0);
  } else {
    ++G.gSeqCnt;
    // With slow decode a picture takes two entries: only half as many fit.
    if (G.gSeqCnt > kSeqEntries / fields) {
      ErrMsg("RestorePic_Seq - To long sequence");
      return;
    }
  }
  // The total counts fields: 3 pictures with slow decode give 6.
  total = G.gSeqCnt * fields;
  plat::Scr().PrintLine("Restore File " + file + "  @ add:" + Hex(uint32_t(G.gSeqAddr), 8) +
                        "  Total Nbr of Fld:" + StrZ(total, 2));
  uint32_t at = uint32_t(G.gSeqAddr);
  const int entryBefore = G.gSeqTblIdx;
  int lc = 0;
  GetF3m_Sub(file, at, lc, G.gSeqTblIdx, -1, RpSpan(G.gSeqTbl));
  // newSeq is cleared so the next call appends.
  newSeq = 0;
  if (G.gSeqTblIdx == entryBefore) {
    // The file was refused: the sequence stays as it was and plays on.
    --G.gSeqCnt;
    total = G.gSeqCnt * fields;
    return;
  }
  // The next file loads where this one ended.
  G.gSeqAddr = int(at);
  // The whole sequence table is rewritten and played from the sequence's start address, with the
  // total field count.
  WrChTable(firstModule, channel, 0, RpSpan(G.gSeqTbl));
  CodPlay(firstModule, firstModule, total, address, G.gCodSyncMd, G.gCodLpMd);
}
