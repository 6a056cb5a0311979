// The record and play keys of the "Video Codec" menu: loops that record on one module
// and play on others until a key ends a wait, and starts that leave the modules running.
#include <cmath>
#include <string>

#include "access/genlock_waits.h"
#include "access/host_play_rec.h"
#include "access/window.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/rec_ply_mods.h"
#include "codec/rec_ply_starts.h"
#include "codec/settings.h"
#include "codec/vcod_keys.h"
#include "platform/io.h"

namespace {

// The buffer address of the single-channel A, B and P loops.
constexpr uint32_t kLoopAddress = 0x10000;
// The record address of keys 0, 1 and 2, and the start address of the sequence keys, which advance
// it once per pair.
constexpr uint32_t kRecAddress = 0x40000;
// Single-channel keys 0 and 1 first give every module of the range a short record (3 or 5 fields)
// here, without waiting, before the main record.
constexpr uint32_t kPrepAddress = 0x20000;
// The dual-channel counterpart of kPrepAddress for those short records.
constexpr uint32_t kParkAddress = 0x1FC0000;
constexpr uint32_t kSeqStep = 0x40000;
// Frames that SettleWait waits after a loop's record before the plays start.
constexpr int kRecSettleFrames = 11;
// Extra fields that the extended sequence (keys 5 and 6) waits between each record and its play.
constexpr int kExWaitFields = 360;
// In the dual-channel A/B loop, upper-case A or B gives 1000001 play passes and no record at all.
// Lower-case a or b records once and then makes 2 passes per cycle.
constexpr int kOnceRepeats = 1, kLongRepeats = 1000000;
// Port 0x330 is written 0x0F before the plays of each debug pass and 0 before its records.
constexpr int kDebugPort = 0x330;
// Lead fields subtracted in GopCount: 30 for key 1 and 20 for key 2. The count is capped at 16.
constexpr int kGen3Gop1 = 30, kGen3Gop2 = 20, kGopMax = 16;
// A fixed argument that key 2 passes to CodPlayEx and CodPlayEx2.
constexpr int kPlayEx2B20 = 10;
// In each group of starts the first takes G.gCodSyncMd as its wait argument and the rest take -1.
constexpr int kNoWait = -1;

// A module character from a list, such as '3', becomes 3.
int Digit(char c) { return c - '0'; }

// n / 2 + 7 to the nearest integer (an exact half to the even neighbour).
int HalfPlus7(int n) { return int(std::lrint(n / 2.0 + 7.0)); }

// Half the length of the module list, an exact half to the even neighbour.
size_t PairCount(size_t length) {
  // Length 4 gives 2, length 5 gives 2 (q is 2, even), and length 7 gives 4 (q is 3, odd, so it
  // rounds up).
  const size_t q = length / 2;
  return length % 2 == 0 || q % 2 == 0 ? q : q + 1;
}

// Blanks count cells from the start of the row (without scrolling at the screen's end)
// and puts the cursor there.
void BlankFrom(int row, int count) {
  plat::Screen& s = plat::Scr();
  for (int i = 0; i < count; ++i) {
    // Cells past a row's end wrap onto the next row, so with 80 columns 320 cells cover four rows.
    // Rows below the screen's last row are skipped.
    const int r = row + i / s.Cols();
    if (r > s.Rows()) break;
    s.Put(r, 1 + i % s.Cols(), plat::Cell{' ', uint8_t(s.Fg()), uint8_t(s.Bg())});
  }
  s.Locate(row, 1);
}

void Parse(VcodMenuState& st, const std::string& key) {
  // Fills recList, plyList, recMod, plyMod and both masks from the key; every routine below reads
  // them from st.
  ParseRecPlyMods(key, st.recList, st.plyList, st.recMod, st.plyMod, st.recMask, st.plyMask);
}

// The title on row 1, then every module into its direction.
void Announce(VcodMenuState& st, const std::string& title) {
  st.title = title;
  ShowRecPlyStatus(st.title, st.titleCol, st.recMask, st.plyMask);
  // VcodPreIni starts each masked module that runs in the other direction, so the first commands
  // of the loop find the modules already recording or playing as needed.
  VcodPreIni(st.recMask, st.plyMask);
}

// 40 blanks, two more than the 38 the state starts with; DrawTail cuts the title to fit the row.
void EndTitle(VcodMenuState& st) { st.title = std::string(40, ' '); }

// Selector 0 is used for the loops and starts and 2 for the dual-channel sequence. The dual paths
// take bufAddr, step, limit, firstCh and linkCode from this call.
void DualParams(VcodMenuState& st, int selector) {
  ChanOpModeParams(selector, st.chanOpMode, st.bufAddr, st.step, st.limit, st.firstCh, st.linkCode);
}

// Builds subMode and opWord from G.gNmmFwOpMode, flag and value; the Ex2 record and play calls
// pass them on unchanged.
void OpWord(VcodMenuState& st, int flag, int value) { GenN3MOpMode(G.gNmmFwOpMode, flag, value, st.subMode, st.opWord); }

uint32_t Addr(const VcodMenuState& st) { return uint32_t(st.bufAddr); }

// A dot wait of w frames; false when a key ended it. A wait of no frames (a transfer
// count of 0 or 1, or a negative one) still looks at the keyboard once: the loops end
// only on a key.
bool DotWait(int frames) {
  if (frames < 1) return plat::Inkey().empty();
  // A negative result from Glk_WaitNFrmDot means a key ended the wait.
  return Glk_WaitNFrmDot(frames) >= 0;
}

// The wait after a loop's record; false when a key ended it. The key it takes ends the
// loop as a dot wait's does: it would be lost otherwise, and with short dot waits most
// keys come here.
bool SettleWait() { return Glk_WaitNFrm(kRecSettleFrames) >= 0; }

// Prints the number followed by one space at the cursor, so successive counts stay apart.
void PrintNumber(int v) { plat::Scr().Print(StrS(v) + " "); }

std::string ModHex(int module) { return Hex(uint32_t(module)); }

// The record module typed by the operator (keys 1 on generation 3 and 2).
void AskRecModule(VcodMenuState& st) {
  plat::Scr().Locate(st.msgRow, 1);
  st.recMod = int(ValLng(plat::Input("reccod")));
}

int GopCount(const VcodMenuState& st, int lead) {
  // With fields 300, lead 30 and gop 15 this gives floor(270 / 30) = 9. Fewer than lead + 2 * gop
  // fields still gives 1.
  const int n = int(std::floor(double(st.fields - lead) / (2.0 * st.gop)));
  return n < 1 ? 1 : n > kGopMax ? kGopMax : n;
}

// Fields waited between a sequence's record and play starts.
int SeqWaitFields() {
  // 5 fields, or 4 or 6 with sync mode 1 and sequence length 5 or 6, plus 2 when bit 0 of
  // G.gSlowDecMode is set. For example, sync 1, length 6 and slow mode 1 give 8.
  int w = 5;
  if (G.gCodSyncMd == 1 && G.gCodLenSeq == 5) w = 4;
  if (G.gCodSyncMd == 1 && G.gCodLenSeq == 6) w = 6;
  if (G.gSlowDecMode & 1) w += 2;
  return w;
}

}  // namespace

void VcodLoopRecPly(VcodMenuState& st) {
  plat::Screen& s = plat::Scr();
  // st.key is upper-cased, so a and A both show <A> in the title; rawKey keeps the case for the
  // repeat choice below.
  const std::string key = st.key;
  Parse(st, key);
  Announce(st, "<" + key + "> REC: nMod" + st.recList + "   PLY: nMod" + st.plyList);
  // The dot wait after each play: 60 fields give 37 frames.
  const int h = HalfPlus7(st.fields);
  if (G.gQ3mTDCh == 0) {
    st.bufAddr = int(kLoopAddress);
    // The mode is G.gCodExtLC times 8, so an extended-LC value of 1 gives 8.
    const int mode = G.gCodExtLC * 8;
    // Each cycle records, settles, then plays the same buffer twice, with a dot wait after each
    // play. A key in any of these waits ends the loop.
    for (bool go = true; go;) {
      CodRec(st.recMod, st.fields, Addr(st), 0, mode);
      if (!SettleWait()) break;
      BlankFrom(st.msgRow, 320);
      for (int i = 1; i <= 2 && go; ++i) {
        CodPlay(st.recMod, st.plyMod, st.fields, Addr(st), G.gCodSyncMd, mode);
        PrintNumber(i);
        go = DotWait(h);
        // A new line follows only the first play, so the two counts of one cycle stay inside the
        // 320 cells just blanked.
        if (go && i == 1) s.NewLine();
      }
    }
  } else {
    const int repeats = st.rawKey == "A" || st.rawKey == "B" ? kLongRepeats : kOnceRepeats;
    DualParams(st, 0);
    OpWord(st, 0, 0);
    for (bool go = true; go;) {
      if (repeats == kOnceRepeats) {
        CodRecEx2(st.recMod, st.fields, st.subMode, st.opWord, Addr(st), uint32_t(st.limit), 0, 0);
        if (!SettleWait()) break;
      }
      for (int i = 1; i <= repeats + 1 && go; ++i) {
        BlankFrom(st.msgRow + 1, 240);
        s.Print("<" + StrT(i) + ">");
        // Every module of the play list plays the same record, and loopModule ends on the last
        // one. Only the first play takes G.gCodSyncMd as its wait.
        for (size_t k = 0; k < st.plyList.size(); ++k)
          CodPlayEx2(st.recMod, st.firstCh, st.linkCode, st.loopModule = Digit(st.plyList[k]), st.fields, st.subMode, st.opWord,
                     Addr(st), uint32_t(st.limit), k == 0 ? G.gCodSyncMd : kNoWait, st.fields, 0, 0, 0);
        go = DotWait(h);
      }
    }
  }
  EndTitle(st);
}

void VcodLoopRecOthers(VcodMenuState& st) {
  plat::Screen& s = plat::Scr();
  Parse(st, "P");
  Announce(st, "<P> REC: nMod" + st.recList + "   PLY: nMod" + st.plyList);
  if (G.gQ3mTDCh == 0) {
    st.bufAddr = int(kLoopAddress);
    const int h = HalfPlus7(st.fields);
    for (bool go = true; go;) {
      // The mode here is G.gCodLpMd itself, unlike keys A and B, which use G.gCodExtLC * 8.
      CodRec(st.recMod, st.fields, Addr(st), 0, G.gCodLpMd);
      if (!SettleWait()) break;
      BlankFrom(st.msgRow, 320);
      for (int i = 1; i <= 2 && go; ++i) {
        for (size_t k = 0; k < st.plyList.size(); ++k) {
          CodPlay(st.recMod, st.loopModule = Digit(st.plyList[k]), st.fields, Addr(st), k == 0 ? G.gCodSyncMd : kNoWait, G.gCodLpMd);
          if (k == 0) {
            PrintNumber(G.gCodLpMd);
            s.NextZone();
          }
        }
        PrintNumber(i);
        go = DotWait(h);
        s.NewLine();
      }
    }
  } else {
    // Half the field count, rounded to nearest with ties to even: 25 gives 12.
    const int wait = int(std::lrint(st.fields / 2.0));
    DualParams(st, 0);
    for (bool go = true; go;) {
      // The record uses flag 0 and the plays flag 1, so opWord is rebuilt before each of them.
      OpWord(st, 0, 1);
      CodRecEx2(st.recMod, st.fields, st.subMode, st.opWord, Addr(st), uint32_t(st.limit), 0, 0);
      if (!SettleWait()) break;
      BlankFrom(st.msgRow, 320);
      OpWord(st, 1, 1);
      for (size_t k = 0; k < st.plyList.size(); ++k)
        CodPlayEx2(st.recMod, st.firstCh, st.linkCode, st.loopModule = Digit(st.plyList[k]), st.fields, st.subMode, st.opWord,
                   Addr(st), uint32_t(st.limit), k == 0 ? G.gCodSyncMd : kNoWait, 0, 0, 0, 0);
      // The plays start once per record, followed by three dot waits with counts 1 to 3.
      for (int i = 1; i <= 3 && go; ++i) {
        PrintNumber(i);
        go = DotWait(wait);
        s.NewLine();
      }
    }
  }
  EndTitle(st);
}

void VcodRecAll(VcodMenuState& st) {
  Parse(st, "0");
  Announce(st, "<0> Lp Rec on all Mod " + ModHex(st.recMod));
  if (G.gQ3mTDCh == 0) {
    // Each module of the range, recMod included, first records 3 fields at the prep address
    // without waiting. Then recMod records the full field count at kRecAddress.
    for (int m = G.gMod0; m <= G.gMod1; ++m) CodRec(st.loopModule = m, 3, kPrepAddress, kNoWait, G.gCodLpMd);
    CodRec(st.recMod, st.fields, kRecAddress, 1, G.gCodLpMd);
  } else {
    DualParams(st, 0);
    OpWord(st, 1, 1);
    for (int m = G.gMod0; m <= G.gMod1; ++m)
      CodRecEx2(st.loopModule = m, 3, st.subMode, st.opWord, kParkAddress, uint32_t(st.limit), kNoWait, 0);
    CodRecEx2(st.recMod, st.fields, st.subMode, st.opWord, Addr(st), uint32_t(st.limit), 0, 0);
  }
  // Turns the channel lines on for recMod, so the menu is live after this key unless it is frozen.
  st.infoOn = 1;
  st.infoModule = st.recMod;
}

void VcodRecThenPlay(VcodMenuState& st) {
  plat::Screen& s = plat::Scr();
  const int h = HalfPlus7(st.fields);
  // Generation 4 records once and then plays, using the dual-channel commands whatever G.gQ3mTDCh
  // holds.
  if (G.gEnN4M == 1) {
    Parse(st, "1");
    Announce(st, "<1> REC: nMod" + st.recList);
    DualParams(st, 0);
    OpWord(st, 0, 1);
    CodRecEx2(st.recMod, st.fields, st.subMode, st.opWord, Addr(st), uint32_t(st.limit), 0, 0);
    s.Locate(st.msgRow, 1);
    // The result of the dot wait is not used: a key ends only the wait, and the play is still
    // started.
    Glk_WaitNFrmDot(h);
    EndTitle(st);
    BlankFrom(st.msgRow, 320);
    // Parsed again as key 2 so that plyMod and the masks follow key 2 before its play.
    Parse(st, "2");
    Announce(st, "<2> Lp Ply on all Mod " + ModHex(st.recMod));
    OpWord(st, 1, 1);
    CodPlayEx2(st.recMod, st.firstCh, st.linkCode, st.plyMod, st.fields, st.subMode, st.opWord, Addr(st),
               uint32_t(st.limit), G.gCodSyncMd, 0, 0, 0, 0);
    return;
  }
  Parse(st, "1");
  // The typed module replaces the recMod that Parse chose.
  AskRecModule(st);
  const int gops = GopCount(st, kGen3Gop1);
  Announce(st, "<1> Rec 1X on all Mod " + ModHex(st.recMod) + " + NGop:" + StrT(gops));
  // Bit 0 of G.gCodLpMd is cleared for this key's records.
  const int mode = G.gCodLpMd & 0xFE;
  if (G.gQ3mTDCh == 0) {
    for (int m = G.gMod0; m <= G.gMod1; ++m) CodRec(st.loopModule = m, 5, kPrepAddress, kNoWait, mode);
    CodRecEx(st.recMod, st.fields, kRecAddress, kNoWait, mode, gops);
  } else {
    DualParams(st, 0);
    OpWord(st, 0, 1);
    for (int m = G.gMod0; m <= G.gMod1; ++m)
      CodRecEx2(st.loopModule = m, 5, st.subMode, st.opWord, kParkAddress, uint32_t(st.limit), kNoWait, 0);
    CodRecEx2(st.recMod, st.fields, st.subMode, st.opWord, Addr(st), uint32_t(st.limit), 0, 0);
  }
  s.Locate(st.msgRow, 1);
  Glk_WaitNFrmDot(h);
  EndTitle(st);
}

void VcodPlayAll(VcodMenuState& st) {
  Parse(st, "2");
  AskRecModule(st);
  const int gops = GopCount(st, kGen3Gop2);
  Announce(st, "<2> Lp Ply on all Mod " + ModHex(st.recMod) + " + NGop:" + StrT(gops));
  // Plays on the modules listed in G.gRecc, not on the parsed play list.
  const std::string modules = G.gRecc;
  for (size_t k = 0; k < modules.size(); ++k) {
    const int wait = k == 0 ? G.gCodSyncMd : kNoWait;
    if (G.gQ3mTDCh == 0) {
      st.bufAddr = int(kRecAddress);
      CodPlayEx(st.recMod, st.loopModule = Digit(modules[k]), st.fields, Addr(st), wait, G.gCodLpMd, 0, gops, kPlayEx2B20, G.gCodSyncMd);
    } else {
      // DualParams runs again for each module of the list, so bufAddr is reset before every play.
      DualParams(st, 0);
      OpWord(st, 1, 1);
      CodPlayEx2(st.recMod, st.firstCh, st.linkCode, st.loopModule = Digit(modules[k]), st.fields, st.subMode, st.opWord, Addr(st),
                 uint32_t(st.limit), wait, 0, gops, kPlayEx2B20, G.gCodSyncMd);
    }
  }
}

void VcodSeqInf(VcodMenuState& st) {
  const std::string key = st.key;
  Parse(st, key);
  Announce(st, "<" + key + "> Inf REC: nMod" + st.recList + "   PLY: nMod" + st.plyList);
  st.infoOn = 1;
  // The lines follow the first record module; an empty list shows module 0.
  st.infoModule = st.recList.empty() ? 0 : Digit(st.recList[0]);
  const int w = SeqWaitFields();
  // Pairs are about half of G.gRecc, rounded as PairCount does, and also limited by the lengths of
  // both lists. G.gRecc "0123" gives 2 pairs.
  const size_t pairs = PairCount(G.gRecc.size());
  const bool dual = G.gQ3mTDCh != 0;
  if (dual) {
    DualParams(st, 2);
    OpWord(st, 1, 3);
  } else {
    st.bufAddr = int(kRecAddress);
  }
  for (size_t k = 0; k < pairs && k < st.recList.size() && k < st.plyList.size(); ++k) {
    const int r = Digit(st.recList[k]), p = Digit(st.plyList[k]);
    st.loopModule = p;
    if (dual) {
      // Each pair records G.gCodLenSeq fields on r, waits w fields, then plays that record on p
      // from the same address before the address moves on.
      CodRecEx2(r, G.gCodLenSeq, st.subMode, st.opWord, Addr(st), uint32_t(st.limit), 1, 0);
      Glk_WaitNFld(w);
      CodPlayEx2(r, st.firstCh, st.linkCode, p, G.gCodLenSeq, st.subMode, st.opWord, Addr(st), uint32_t(st.limit),
                 kNoWait, 0, 0, 0, G.gCodSyncMd);
      // The dual path advances by step from ChanOpModeParams; the single path advances by kSeqStep
      // (0x40000).
      st.bufAddr = int(Addr(st) + uint32_t(st.step));
    } else {
      CodRec(r, G.gCodLenSeq, Addr(st), 1, G.gCodLpMd);
      Glk_WaitNFld(w);
      CodPlayEx(r, p, G.gCodLenSeq, Addr(st), kNoWait, G.gCodLpMd, 0, 0, 0, G.gCodSyncMd);
      st.bufAddr = int(Addr(st) + kSeqStep);
    }
  }
}

void VcodSeqEx(VcodMenuState& st) {
  const std::string key = st.key;
  Parse(st, key);
  Announce(st, "<" + key + "> Ex  REC: nMod" + st.recList + "   PLY: nMod" + st.plyList);
  st.bufAddr = int(kRecAddress);
  const int w = SeqWaitFields();
  const size_t pairs = PairCount(G.gRecc.size());
  for (size_t k = 0; k < pairs && k < st.recList.size() && k < st.plyList.size(); ++k) {
    const int r = Digit(st.recList[k]), p = Digit(st.plyList[k]);
    st.loopModule = p;
    // Keys 5 and 6 always use the single-channel commands, whatever G.gQ3mTDCh holds.
    CodRec(r, G.gCodLenSeq, Addr(st), 1, G.gCodLpMd);
    // w plus 360 fields, for example 365 with the default w of 5.
    Glk_WaitNFld(w + kExWaitFields);
    CodPlayEx(r, p, G.gCodLenSeq, Addr(st), kNoWait, G.gCodLpMd, 0, 0, 0, G.gCodSyncMd);
    st.bufAddr = int(Addr(st) + kSeqStep);
  }
}

void VcodDebugRecPly(VcodMenuState&) {
  // Pass after pass until a key: the key is looked at between passes (each start's own
  // pause leaves it waiting).
  for (;;) {
    PortWr8(kDebugPort, 0x0F);
    CodPlayAllMod();
    PortWr8(kDebugPort, 0);
    CodRecAllMod();
    // The keyboard is checked only between passes; a waiting key is taken here and control returns
    // to the menu.
    if (!plat::Inkey().empty()) return;
  }
}
