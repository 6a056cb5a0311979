// The HD auto test: pictures from dump files into picture memory, a source module playing
// the test picture, its partner recording it into three slots, and the slots compared
// with the reference twice a pass.
#include "codec/auto_test_hd.h"

#include <span>
#include <string>
#include <vector>

#include "access/audio_cmds.h"
#include "access/channel_cmds.h"
#include "access/host_buffer.h"
#include "access/host_play_rec.h"
#include "access/window.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/buf_compare.h"
#include "buffers/f3m_file.h"
#include "buffers/hbuf_view.h"
#include "buffers/n3m_codbuf.h"
#include "codec/chan_tables.h"
#include "codec/cod_def_regs.h"
#include "codec/rec_ply_mods.h"
#include "codec/rec_ply_starts.h"
#include "codec/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/param_file.h"
#include "platform/io.h"
#include "platform/screen.h"
#include "platform/paths.h"
#include "platform/state_reset.h"

namespace {

// These are the picture memory locations that the dump files are loaded into. The source, black
// and reference pictures lie 0x4000 apart.
constexpr uint32_t kSrcPic = 0x40000, kBlackPic = 0x44000, kRefPic = 0x48000;
// Slot bases per channel. The three slots lie kSlotStep apart, so channel 0 uses 0x50000, 0x54000
// and 0x58000.
constexpr uint32_t kChanBase[2] = {0x50000, 0x60000};
constexpr uint32_t kSlotStep = 0x4000;
constexpr int kSlots = 3;
// The picture's length in bursts: 216 for PATHO and 856 for MIX. It bounds both the 0xAA fill and
// the compare.
constexpr int kLcPatho = 0xD8, kLcMix = 0x358;
constexpr int kSkip = 5;          // bursts left out at the start of each compare
constexpr int kFillBursts = 8, kFillWords = 256;
// NextAutoKey moves to the next module when the pass counter is 5. It then resets the counter to
// 0, and the following passes count back up.
constexpr int kPassesLeft = 5;    // pass counter value that moves on to the next module
// The count is capped so it fits the 5-digit error field.
constexpr int kMaxErrors = 32000;
// Each logged difference lists at most this many lines.
constexpr int kLogLines = 128;
constexpr int kOsdPort = 0x306, kOsdEnableReg = 0x1E;
constexpr int kStatusRow = 18;
constexpr int kTableBytes = 512;

// The three field-table arrays, one byte per element; kept for the whole run.
std::vector<int32_t> gAtSrcTbl(kTableBytes);
std::vector<int32_t> gAtBlackTbl(kTableBytes);
std::vector<int32_t> gAtRefTbl(kTableBytes);
// Zeroes all three tables, keeping their size of 512 elements.
void ResetAutoTestTables() {
  gAtSrcTbl.assign(kTableBytes, 0);
  gAtBlackTbl.assign(kTableBytes, 0);
  gAtRefTbl.assign(kTableBytes, 0);
}
Q3M_STATE_RESET(ResetAutoTestTables);

// What the 8-bit variant does differently.
struct AtVariant {
  // When set, the plain CodPlay and CodRec commands are used. The menu offers no F or C key and
  // takes no table writes.
  bool eightBit;
  const char* mixName;    // key 1
  const char* pathoName;  // key 2
  const char* mixBase;    // picture base names
  const char* pathoBase;
  const char* ndatLabel;
};
constexpr AtVariant kHd{false, "<1> MIX", "<2> PATHO", "D8-MIX", "D8-PATHO", "  Ndat_Chk:"};
constexpr AtVariant kHd8{true, "<1> MIX_8", "<2> PATHO_8", "J-MIX8", "J-PAT8", "  Ndat:"};

struct AtState {
  const AtVariant* v = nullptr;
  std::string title, srcFile, status;
  int lc = kLcPatho;
  // dst is always recomputed in Start as src XOR 1, pairing modules 0-1, 2-3 and 4-5.
  int src = 0, dst = 1, channel = 0, errors = 0;
  int beep = 1, log = 0, autoAll = 0, full = 0, modCount = 0, passCount = 0;
  bool redraw = true;
  char heart = '>';
  // The low nibble is the foreground and the high nibble the background. 7 is the normal value, 10
  // follows a matching compare, and 0x4F follows a difference.
  int colour = 7;
};

void AtAt(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

void SetOsd(int value) {
  // The index register 0x1E is selected first, then its value is written to the same port.
  PortIdxWr8(kOsdPort, uint8_t(kOsdEnableReg));
  PortWr8(kOsdPort, uint8_t(value));
}

void Draw(AtState& st) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  s.PrintLine(st.title);
  // The underline has the same length as the title. The menu rows that follow (L/B on row 11, A on
  // 13, F/C on 14) are where the loop later prints the flag values.
  s.PrintLine(std::string(st.title.size(), '-'));
  s.PrintLine("");
  s.PrintLine("<0>  Src: Cod0 [P1]    dst: Cod1 [R5]        SrcFile: " + st.srcFile);
  for (const char* l : {"<1>  Src: Cod1 [P2]    dst: Cod0 [R6]", "<2>  Src: Cod2 [P3]    dst: Cod3 [R3]",
                        "<3>  Src: Cod3 [P4]    dst: Cod2 [R4]", "<4>  Src: Cod4 [P5]    dst: Cod5 [R1]",
                        "<5>  Src: Cod5 [P6]    dst: Cod4 [R2]", ""})
    s.PrintLine(l);
  s.PrintLine("<L>  Enable LOG file (No)                    <B>  Bip on/off (off)");
  s.PrintLine("<D>  Dump Buffer                             <S>  Save Buffer");
  if (st.v->eightBit) {
    s.PrintLine("<A>  Auto test 0...5  ( )                    < >  Res Er Cnt + Display LC");
    s.PrintLine("<Q>  Quit                                    ");
  } else {
    s.PrintLine("<A>  Auto Test all Module ( )                < >  Res Er Cnt + Display LC");
    s.PrintLine("<F>  Full Test all Mod & Ch ( )              <C>  Channel ");
  }
}

// Plays the source picture on the source module (its channel), black on the others,
// and records on the partner twice; then overwrites the three slots with 0xAA.
void Start(AtState& st) {
  plat::Screen& s = plat::Scr();
  st.errors = 0;
  // The error count starts over for each new source.
  st.dst = st.src ^ 1;
  const std::string ch = st.channel == 0 ? "-Ch1" : "-Ch2";
  st.status = " " + Hex(uint32_t(st.src)) + ":  SrcFile -> Cod" + StrT(st.src) + ch + "   Cod" + StrT(st.dst) + ch +
              " -> Chk HBUF  ";
  CodPlayAllMod();
  AtAt(kStatusRow, 1, "Restore src");
  int sub = 0, op = 0;
  // sub and op, as left by GenN3MOpMode, are passed to every CodPlayEx2 and CodRecEx2 call below.
  GenN3MOpMode(G.gNmmFwOpMode, 1, 1, sub, op);
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    if (st.v->eightBit) {
      CodPlay(m, m, 1, m == st.src ? kSrcPic : kBlackPic, 0, 2);
      continue;
    }
    if (m == st.src) {
      // The source module gets the source table on channel 0 and the black table on channel 1. Its
      // play uses st.channel and starts from kSrcPic.
      WrChTable(m, 0, 0, gAtSrcTbl);
      WrChTable(m, 1, 0, gAtBlackTbl);
      CodPlayEx2(m, st.channel, 1, m, 1, sub, op, kSrcPic, kSlotStep, 0, 0, 0, 0, 0);
    } else {
      WrChTable(m, 0, 0, gAtBlackTbl);
      CodPlayEx2(m, 0, 0, m, 1, sub, op, kBlackPic, 0, 0, 0, 0, 0, 0);
    }
  }
  AtAt(kStatusRow, 1, std::string(79, ' '));
  for (int k = 0; k < 2; ++k) {
    if (st.v->eightBit)
      CodRec(st.dst, 3, kChanBase[0], 1, 2);
    else
      CodRecEx2(st.dst, 3, sub, op, kChanBase[0], 0x10000, 1, 0);
    // The recording command is issued twice, with a longer wait after the first issue than after
    // the second.
    plat::SleepKey(k == 0 ? 500 : 150);
  }
  const std::vector<int32_t> fill(kFillWords, int32_t(0xAAAAAAAAu));
  for (int k = 0; k < kSlots; ++k) {
    const uint32_t slot = kChanBase[st.channel] + kSlotStep * uint32_t(k);
    // Each slot is filled from its base to base + lc + 8 in steps of 8 bursts. Example: for lc
    // 216, b runs 0, 8, ... 224 relative to the slot. That is 29 writes of 8 bursts, covering
    // bursts 0-231 and so the whole compared range.
    for (uint32_t b = slot; b <= slot + uint32_t(st.lc) + kFillBursts; b += kFillBursts) WrHbuf(b, kFillBursts, fill);
  }
  plat::SleepKey(150);
  s.Locate(kStatusRow, 1);
}

// Two compares of the three slots against the reference; the first difference of a
// compare counts, is logged when asked and stops an automatic run.
void Compare(AtState& st) {
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < kSlots; ++k) {
      // The first kSkip bursts are skipped in both the reference and the slot. For PATHO this
      // compares 216 - 5 = 211 bursts.
      int ref = int(kRefPic) + kSkip, slot = int(kChanBase[st.channel] + kSlotStep * uint32_t(k)) + kSkip;
      int length = st.lc - kSkip, result = 0;
      CmpBuf(uint32_t(ref), uint32_t(slot), length, result);
      // The colour keeps the result of the last compare made.
      if (result == 0) {
        st.colour = 10;
        continue;
      }
      if (st.errors < kMaxErrors) ++st.errors;
      if (st.log) {
        AtAt(kStatusRow, 1, st.v->ndatLabel + StrS(length * 32) + "  ");
        int failed = 0, limit = kLogLines;
        ChkBufQ(ref, slot, length, failed, limit);
      }
      // An error clears both automatic modes. NextAutoKey then only counts passes, and the loop
      // continues with manual keys.
      st.autoAll = 0;
      st.full = 0;
      if (st.beep) Beep2();
      st.colour = 0x4F;
      plat::SleepFixed(20);
      // The break ends only the current round. The second round compares again and can count a
      // second error.
      break;
    }
  }
}

// The next key of the automatic modes (six passes a module), or false when they are done.
bool NextAutoKey(AtState& st, std::string& key) {
  // Trace of A: passCount starts at 5, so the first call moves at once to G.gMod0. The next five
  // calls count 0 to 5, and the call after that moves on. Each module therefore gets six passes.
  if (st.autoAll && st.passCount == kPassesLeft) {
    // Returning false ends the test's loop with quit still 0.
    if (st.modCount == G.gMod1) return false;
  } else if (st.full && st.passCount == kPassesLeft) {
    if (st.modCount == G.gMod1) {
      // In full mode, after the last module on channel 0, the test restarts at G.gMod0 on channel
      // 1. It stops instead if modules play one channel or if channel 1 is already done.
      if (G.gNmmChPerModPly == 1 || st.channel == 1) return false;
      // This is one below G.gMod0 because the increment below brings it back to G.gMod0.
      st.modCount = G.gMod0 - 1;
      st.channel = 1;
    }
  } else {
    ++st.passCount;
    return true;
  }
  st.passCount = 0;
  ++st.modCount;
  // The module's digit becomes the key, so the main loop selects it as the source and runs Start.
  key = StrT(st.modCount);
  return true;
}

void SaveSlots(AtState& st) {
  for (int k = 0; k < kSlots; ++k) {
    const std::string name = "dat" + StrT(k + 1) + ".f3m";
    // The old file is deleted first, so dat1.f3m to dat3.f3m each hold one slot of the destination
    // module.
    plat::Kill(name);
    int entry = 0, lc = 0;
    SaveF3m(name, kChanBase[st.channel] + kSlotStep * uint32_t(k), st.dst, st.channel, entry, lc, 0);
  }
}

// One visit of the test; the way it ends goes to quit.
void RunAutoTest(const AtVariant& v, int ask, int autoAll, const std::string& title, int& quit) {
  plat::Screen& s = plat::Scr();
  AtState st;
  st.v = &v;
  st.title = title;
  CodParam_Preset(1, v.eightBit ? 0 : 2, 0);
  // The 8-bit variant sets these globals itself after the preset.
  if (v.eightBit) {
    G.gNmmFwOpMode = 0;
    G.gCodExtReg = 0;
    G.gCodSfMin = 0x8001;
    G.gCodn64p = 23;
  }
  Full_Reinit_Ch();
  bool patho = true;
  if (ask == 1) {
    s.Cls();
    for (const char* l : {"Auto test HD:", "-------------", "", v.mixName, v.pathoName, ""}) s.PrintLine(l);
    // Any key other than 2 selects MIX. Without ask, PATHO is used.
    patho = WaitKey() == "2";
  }
  const std::string base = patho ? v.pathoBase : v.mixBase;
  st.lc = patho ? kLcPatho : kLcMix;
  st.srcFile = base + ".f3m";
  CodPlayAllMod();
  auto load = [&](const char* what, const std::string& file, uint32_t at, std::vector<int32_t>& table) {
    s.PrintLine(what);
    uint32_t b = at;
    int lc = 0, entry = 0;
    // GetF3m_Sub loads the file into picture memory at the given address and fills the given field
    // table.
    GetF3m_Sub(file, b, lc, entry, 1, table);
  };
  load("Restore GenData:", st.srcFile, kSrcPic, gAtSrcTbl);
  load("Restore Black:", std::string("D8-BLACK.f3m"), kBlackPic, gAtBlackTbl);
  // The reference name adds "2x" to the base, for example D8-PATHO2x.f3m.
  load("Restore Ref_2xEnc:", base + "2x.f3m", kRefPic, gAtRefTbl);
  quit = 0;
  SetInterpMode(0);
  SetOsd(0);
  // The first key is A when autoAll is 1. Otherwise it is the last character of G.gRecc, or 0 when
  // that is empty. For example, a final '3' tests source 3 into module 2.
  std::string key = autoAll == 1 ? "A" : (G.gRecc.empty() ? "0" : std::string(1, G.gRecc.back()));
  for (;;) {
    if (st.redraw) {
      Draw(st);
      st.redraw = false;
    }
    // A is armed only once. Its passCount of 5 makes NextAutoKey pick G.gMod0 in the same pass.
    if (key == "A" && !st.autoAll) {
      st.autoAll = 1;
      st.modCount = G.gMod0 - 1;
      st.passCount = kPassesLeft;
    }
    if (key == "F" && !st.full && !v.eightBit) {
      st.full = 1;
      st.modCount = G.gMod0 - 1;
      st.passCount = kPassesLeft;
    }
    AtAt(13, 28, Hex(uint32_t(st.autoAll)));
    if (!v.eightBit) {
      AtAt(14, 30, Hex(uint32_t(st.full)));
      AtAt(14, 60, Hex(uint32_t(st.channel)));
    }
    // NextAutoKey may replace key with a module digit before the key is dispatched.
    if (!NextAutoKey(st, key)) break;
    bool start = false;
    if (key == "Q") {
      quit = 1;
      break;
    } else if (key == "U") {
      int m = G.gMod0, c = 0, b = 0;
      N3m_CodBufView(m, c, b);
      st.redraw = true;
    } else if (key == "C" && !v.eightBit) {
      st.channel ^= 1;
      start = st.redraw = true;
    } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '5') {
      st.src = key[0] - '0';
      start = true;
    } else if (key == "I") {
      start = true;
    } else if (key == " ") {
      std::string text;
      // A blank shows entry 0 of the destination's channel 0 on row 20 and then clears the error
      // count.
      FmtChanLcEntry(st.dst, 0, text);
      AtAt(20, 1, text);
      plat::SleepKey(500);
      st.errors = 0;
      st.redraw = true;
    } else if (key == "B") {
      st.beep ^= 1;
      AtAt(11, 62, st.beep ? "(on) " : "(off)");
    } else if (key == "L") {
      st.log ^= 1;
      AtAt(11, 22, st.log ? "(Yes)" : "(No) ");
      if (!st.log) AtAt(kStatusRow, 1, std::string(79, ' '));
    } else if (key == "D") {
      int32_t at = int32_t(kRefPic);
      plat::KeyCode k;
      // The reference picture is dumped repeatedly until Esc.
      do DumpHbuf("Dump HBUF:", at, k);
      while (k != KeyEsc);
      st.redraw = true;
    } else if (key == "S") {
      SaveSlots(st);
      st.redraw = true;
    }
    if (start) Start(st);
    // Compare runs on every pass, whether or not a key started a new run.
    Compare(st);
    s.SetColor(st.colour & 0x0F, st.colour >> 4);
    // The status line and the 5-digit error count are printed at row 1, column 24.
    AtAt(1, 24, st.status + StrZ(st.errors, 5) + " ");
    st.heart = st.heart == '>' ? '<' : '>';
    AtAt(kStatusRow, 1, std::string(1, st.heart));
    s.NewLine();
    s.SetColor(7, 0);
    key = UCase(plat::Inkey());
  }
  // On leaving, the channel parameters are preset and reinitialised again, and the OSD is set to 3
  // or 7 depending on G.gNmmFwOpMode.
  CodParam_Preset(0, 0, 1);
  Full_Reinit_Ch();
  s.Locate(4, 1);
  SetOsd(G.gNmmFwOpMode == 0 ? 3 : 7);
}

}  // namespace

void AutoTestHd(int ask, int autoAll, const std::string& title, int& quit) {
  RunAutoTest(kHd, ask, autoAll, title, quit);
}

void AutoTestHd8(int ask, int autoAll, const std::string& title, int& quit) {
  RunAutoTest(kHd8, ask, autoAll, title, quit);
}
