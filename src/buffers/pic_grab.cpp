// Recording pictures for inspection: the grab of one picture and the D8-MIX input
// check of every module against its reference file.
#include <span>
#include <string>
#include <vector>

#include "access/channel_cmds.h"
#include "access/genlock_waits.h"
#include "access/host_buffer.h"
#include "access/host_play_rec.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/f3m_file.h"
#include "buffers/pic_restore.h"
#include "buffers/settings.h"
#include "codec/cod_def_regs.h"
#include "codec/rec_ply_mods.h"
#include "codec/rec_ply_starts.h"
#include "console/msgline.h"
#include "console/param_file.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr uint32_t kGrabStep = 0x8000;
// Input B, channel 1, uses a buffer 0x8000 above the input A buffer at 0x40000.
constexpr uint32_t kD8Base = 0x40000, kD8InputStep = 0x8000;
constexpr int kD8Preset = 2;
// Counting stops past 99 differences, which shows as "Ner>>99".
constexpr int kD8MostErrors = 99;
// The first 128 bytes of each picture are left out of the comparison.
constexpr int kD8FirstCompared = 128;
constexpr int kD8MarkBursts = 8;
// This word is written over the start and end of the buffer before each module records, so any
// part the recording does not reach reads back as the mark and not as the previous module's data.
constexpr uint32_t kD8Mark = 0xCCCCCCCCu;
constexpr int kCod3E3InputAPrime = 0x08, kCod3E3Inputs = 0x18;

std::span<int32_t> PgSpan(BArr<int>& a) { return {a.Data(), a.Size()}; }

// Bit 0 of the slow decode mode means two fields per picture.
int PgFieldsPerPicture() { return (G.gSlowDecMode & 1) ? 2 : 1; }

// LC of the first entry of a table read.
int FirstEntryLc() { return 256 * G.gFldTbl(4) + G.gFldTbl(5); }

// n / 128 rounded to the nearest whole number, a half to the even one.
int RoundedBursts(int n) {
  // For example, 200 gives 1 remainder 72, rounded to 2. 192 gives 1 remainder 64, with 1 odd, so
  // also 2. 320 gives 2 remainder 64, with 2 even, so it stays 2.
  int q = n / 128;
  const int r = n % 128;
  if (r > 64 || (r == 64 && (q & 1))) ++q;
  return q;
}

}  // namespace

void GrabFrameRec1(uint32_t base, int channel, int& lc, int& module) {
  const int fields = PgFieldsPerPicture();
  const std::string recc = G.gRecc;
  // In G.gRecc the first digit is the recording module and the rest are playing modules: "132"
  // records on module 1 and plays on modules 3 and 2. An empty string records on module 0 and
  // plays nothing.
  int recMod = recc.empty() ? 0 : recc[0] - '0';
  if (G.gQ3mTDCh == 0) {
    // The record call clears bit 0 of the loop mode, while the play calls use it unchanged.
    CodRec(recMod, fields, base, 1, G.gCodLpMd & 0xFE);
    Glk_WaitNFrm(6);
    for (size_t i = 1; i < recc.size(); ++i) CodPlay(recMod, recc[i] - '0', fields, base, 1, G.gCodLpMd);
  } else {
    std::string recList, plyList;
    int plyMod = 0, recMask = 0, plyMask = 0;
    ParseRecPlyMods("A", recList, plyList, recMod, plyMod, recMask, plyMask);
    VcodPreIni(recMask, plyMask);
    int subMode = 0, word = 0;
    GenN3MOpMode(G.gNmmFwOpMode, 0, 1, subMode, word);
    CodRecEx2(recMod, fields, subMode, word, base, kGrabStep, 1, 0);
    // Record waits 11 frames here and 6 frames in the other branch before playback starts.
    Glk_WaitNFrm(11);
    GenN3MOpMode(G.gNmmFwOpMode, 1, 1, subMode, word);
    for (size_t i = 0; i < plyList.size(); ++i)
      CodPlayEx2(recMod, channel, 0, plyList[i] - '0', fields, subMode, word, base, kGrabStep, i == 0 ? 1 : -1, 0, 0,
                 0, 0);
  }
  // The module returned is the recording module, which ParseRecPlyMods may have changed in the
  // second branch. Its channel table gives lc.
  module = recMod;
  RdChTable(module, channel, 0, PgSpan(G.gFldTbl), PgSpan(G.gFldTbl2));
  lc = FirstEntryLc();
}

void ChkD8Mix(const plat::KeyCode& inputKey, int firstModule, int lastModule, int& errors) {
  plat::Screen& s = plat::Scr();
  errors = 0;
  CodParam_Preset(1, kD8Preset, 0);
  // Both input bits are cleared first, so only the L key's bit can end up set.
  G.gCod3E3Reg &= ~kCod3E3Inputs;
  const std::string key = UCase(inputKey);
  std::string input = "IN A";
  int channel = 0;
  if (key == "L") {
    input = "IN A'";
    G.gCod3E3Reg |= kCod3E3InputAPrime;
  } else if (key == "B") {
    input = "IN B";
    channel = 1;
  }
  Full_Reinit_Ch();
  int refLc = 0, records = 0, count = 0;
  GetF3m_Array("D8-mix.f3m", PgSpan(G.gD8MixFile), refLc, records, count);
  // For example, 4096 bytes give 32, so the end marks land at the buffer address plus 24.
  const int lastOffset = RoundedBursts(count);

  ClrScr();
  s.PrintLine("Chk all codec in REC DNX 1080i:");
  s.PrintLine(std::string(31, '-'));
  s.NewLine();

  const uint32_t address = kD8Base + kD8InputStep * uint32_t(channel);
  std::string recList, plyList;
  int recMod = 0, plyMod = 0, recMask = 0, plyMask = 0;
  ParseRecPlyMods("0", recList, plyList, recMod, plyMod, recMask, plyMask);
  VcodPreIni(recMask, plyMask);
  int subMode = 0, word = 0;
  GenN3MOpMode(G.gNmmFwOpMode, 0, 1, subMode, word);

  // Only a lower-case key waits at the end after a difference in the data.
  const bool lower = key != inputKey;
  // lower is true when upper-casing changed the key.
  bool wait = false;
  std::vector<int32_t> companions(256);
  for (int m = firstModule; m <= lastModule; ++m) {
    const std::string head = "Chk nMod" + Hex(uint32_t(m)) + " " + input + "  ";
    // The same 256 mark words go as 8 bursts at the buffer's start and 8 bursts ending at the
    // rounded length.
    for (int i = 0; i < 256; ++i) G.gHbufWrBuf(i) = int(kD8Mark);
    const std::span<const int32_t> marks(G.gHbufWrBuf.Data(), 256);
    WrHbuf(address, kD8MarkBursts, marks);
    WrHbuf(address + uint32_t(lastOffset) - kD8MarkBursts, kD8MarkBursts, marks);
    CodRecEx2(m, 1, subMode, word, kD8Base, kD8InputStep, 1, 0);
    Glk_WaitNFrm(3);
    RdChTable(m, channel, 0, PgSpan(G.gFldTbl), companions);
    // The recorded LC is scaled by 8 when G.gCodExtLC is 1, before it is compared with the file's
    // LC.
    const int recorded = FirstEntryLc() * (G.gCodExtLC == 1 ? 8 : 1);
    const std::string result = "  Lcod:" + StrR(recorded, 6) + "    LcodExp:" + StrR(refLc, 6) + "    ";
    s.Print(head + result);
    // A wrong LC counts one error, makes the routine wait at the end whatever the key's case, and
    // skips the data comparison for that module.
    if (recorded != refLc) {
      s.SetFg(12);
      s.PrintLine("Bad last code");
      s.NewLine();
      s.SetFg(7);
      ++errors;
      wait = true;
      Beep2();
      continue;
    }
    for (int r = 0; r < records; ++r) {
      RdHbuf(address + uint32_t(r) * kF3mRecordBursts, kF3mRecordBursts, PgSpan(G.gHbufRdBuf));
      for (int w = 0; w < kF3mWordsPerRecord; ++w) {
        // Each record is unpacked into bytes high byte first, at r times kF3mRecordBytes in the
        // picture array.
        const uint32_t v = uint32_t(G.gHbufRdBuf(w));
        for (int b = 0; b < 4; ++b) G.gD8MixPic(r * kF3mRecordBytes + 4 * w + b) = int((v >> (24 - 8 * b)) & 0xFF);
      }
    }
    int differ = 0;
    // The comparison covers bytes 128 to count-1 and stops at 100 differences.
    for (int i = kD8FirstCompared; i < count && differ <= kD8MostErrors; ++i)
      if (G.gD8MixPic(i) != G.gD8MixFile(i)) ++differ;
    if (differ == 0) {
      s.SetFg(10);
      s.PrintLine("Ok");
    } else {
      s.SetFg(12);
      s.PrintLine(differ > kD8MostErrors ? "Bad Dat, Ner>>99" : "Bad Dat, Ner=" + StrS(differ));
      Beep2();
      ++errors;
      wait = lower;
    }
    s.NewLine();
    s.SetFg(7);
  }
  if (wait) WaitKey();
  // The preset and channel state set at the start are put back after all modules, even when errors
  // were found.
  CodParam_Preset(0, 0, 1);
  Full_Reinit_Ch();
}
