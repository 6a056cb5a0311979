// The "Video Codec" menu: its two pages, its status fields, the live channel lines and
// the key cycle, on the menu kit. Every key leaves the kit's loop so that the cycle picks
// the page and the kind of wait (live lines or a plain wait) for the next key.
#include "codec/vcod_menu.h"

#include <string_view>

#include "access/channel_cmds.h"
#include "access/mdprv_queue.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/chan_tables.h"
#include "codec/cod_def_regs.h"
#include "codec/codec_menus.h"
#include "codec/codec_rate.h"
#include "codec/settings.h"
#include "codec/vcod_keys.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// kVmAll (-1) fills the two module arguments of the WrMDprvRegs2 call at entry, and kVmSendWait is
// its first argument.
constexpr int kVmAll = -1;
constexpr int kVmSendWait = 2;
// The interpolator mode set at every entry; it is the same as the state's default interp of 8.
constexpr int kEntryInterp = 8;
// The refresh period of the live menus, in milliseconds.
constexpr int kLiveMs = 10;
// Where ShowLines puts the channel lines. TakeKey blanks rows 4 and 5 from column 2 when a loop
// key stops them.
constexpr int kLinesRow = 4, kLinesCol = 2;
// The G.gStd value that gives a GOP length of 15 instead of 12.
constexpr int kStd1080 = 8;

// Rows 1 to 8 are shared by both pages: the title, the right-hand tool labels, and blank stretches
// that the status fields and channel lines overwrite.
#define VCOD_COMMON_ROWS                                                                               \
  {1, 1, "Video Codec:", "", 15, 8},                                                                   \
      {3, 1, " LC User Target                                         . Full_Reinit_Ch      ", "", 7},     \
      {4, 1, "                                                        # Reinit_Ch for UpConv", "", 7},     \
      {5, 1, "                                                                              ", "", 7},     \
      {6, 1, "                                                       Pu Menu Page 1         ", "", 7},     \
      {7, 1, "                                                       Pd Menu Page 2         ", "", 7},     \
      {8, 1, "                                                                              ", "", 7}

// Page 1 labels. DrawStatus writes the values after the dotted labels at fixed columns, so a
// change to a label's length must move those columns as well.
constexpr MenuRow kPage1Rows[] = {
    VCOD_COMMON_ROWS,
    {9, 1, " A Lp Rec1, Last Ply       N Number of Tf.........     F1 NmM ConfMenu       ", "", 7},
    {10, 1, " B Lp Last Rec, Ply1       C Comp TzMbit..........     F2 ", "", 7},
    {11, 1, " P Lp Rec1, Other Ply      F Sf Min Value.........     F3 Clr HBUF            ", "", 7},
    {12, 1, " 0 Infini Lp all Rec       R Resolution n64p......     F4 Dump HBUF           ", "", 7},
    {13, 1, " 1 1x Rec1, All RePlay     U Ext Register.........     F5 Dump CodBuf         ", "", 7},
    {14, 1, " 2 Infini Lp all Ply       M Mpeg Register........     F6 Sel Input (x)       ", "", 7},
    {15, 1, " 3 Lp 3Rec 3Ply (5=Ex)     I Interpol mode........     F7 Dump Codv Dpr       ", "", 7},
    {16, 1, " 4 Lp 3Ply 3Rec (6=Ex)     H Hphase adjust........     F8 Wr/Rd NmM FPGA      ", "", 7},
    {17, 1, " 7 Debug Rec Ply           V Vphase adjust........     F9 ", "", 7},
    {18, 1, " Y Auto test HD            X OutCtrl..............                            ", "", 7},
    {19, 1, " T Display Fld Tbl         E En/Dis Vanc/334......      S Rec/Ply Sync (x)    ", "", 7},
    {20, 1, " Z Chk LC Seq (mode 3)     + Slow Frame Mode......      L Loop Seq length (x) ", "", 7},
    {21, 1, " G XDCAM/LR Menu           - FwMode...............      D Fpga RBF ReDwld (xx)", "", 7},
};

// Page 2 labels. DrawStatus only fills the right-hand fields shared with page 1 here, such as the
// F6, S, L and D brackets.
constexpr MenuRow kPage2Rows[] = {
    VCOD_COMMON_ROWS,
    {9, 1, " CF1 Load F3M Picture      SF1                         F1 NmM ConfMenu        ", "", 7},
    {10, 1, " CF2 Temp                  SF2                         F2 ", "", 7},
    {11, 1, " CF3                       SF3 nMod0 IP IN             F3 Clr HBUF            ", "", 7},
    {12, 1, " CF4                       SF4 nMod0 SDI IN            F4 Dump HBUF           ", "", 7},
    {13, 1, " CF5                       SF5 LCH 17/19 10G           F5 Dump CodBuf         ", "", 7},
    {14, 1, " CF6                       SF6 LCH 17/19 12G5 HiR      F6 Sel Input (x)       ", "", 7},
    {15, 1, " CF7                       SF7 LCH 17/19 12G5 HiG      F7 Dump Codv Dpr       ", "", 7},
    {16, 1, " CF8                       SF8 GX init All             F8 Wr/Rd NmM FPGA      ", "", 7},
    {17, 1, " CF9                       SF9                         F9 ", "", 7},
    {18, 1, "                                                                              ", "", 7},
    {19, 1, " ! N4M Temp Monitoring     K GetLog                     S Rec/Ply Sync (x)    ", "", 7},
    {20, 1, " * Select Test point       J QolNetEnc Version          L Loop Seq length (x) ", "", 7},
    {21, 1, "                                                        D Fpga RBF ReDwld (xx)", "", 7},
};

#undef VCOD_COMMON_ROWS

// The key letters, printed downwards over the labels: (row, column, letters).
struct VLetters {
  // The text is drawn downwards: its nth character lands at (row + n, col).
  int row, col;
  const char* text;
};
// Right-hand letters for both pages: "." on row 3, "#" on row 4, P over u and d on rows 6 and 7,
// F1 to F9 on rows 9 to 17, and S, L, D on rows 19 to 21.
constexpr VLetters kBothLetters[] = {{3, 56, "   PP FFFFFFFFF    "}, {3, 57, ".# ud 123456789 SLD"}};
// Page 1 letters: the record and play keys run down column 2 and the settings keys down column 28,
// over rows 9 to 21.
constexpr VLetters kPage1Letters[] = {{9, 2, "ABP012347YTZG"}, {9, 28, "NCFRUMIHVXE+-"}};
// Page 2 letters: CF1 to CF9 and SF1 to SF9 are each spelled over three columns, with "!" and "*"
// at column 2 and K and J at column 28 on rows 19 and 20.
constexpr VLetters kPage2Letters[] = {{9, 2, "CCCCCCCCC !* "},  {9, 3, "FFFFFFFFF    "}, {9, 4, "123456789    "},
                                      {9, 28, "SSSSSSSSS KJ "}, {9, 29, "FFFFFFFFF    "}, {9, 30, "123456789    "}};

// The last w hexadecimal digits, zero-padded.
std::string HexW(uint32_t v, int w) {
  // If Hex gives more than w digits, only the last w are kept: 0x12345 with w 4 shows as 2345.
  const std::string h = Hex(v, w);
  return h.substr(h.size() - size_t(w));
}

void At(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// Key letters are drawn in colour 14 on the current background.
void DrawLetters(std::span<const VLetters> letters) {
  const int bg = plat::Scr().Bg();
  for (const VLetters& l : letters) PrintV(l.row, l.col, l.text, 14, bg);
}

void DrawStatus(VcodMenuState& st) {
  plat::Screen& s = plat::Scr();
  // The colours are saved here and restored at the end, so the menu kit's colour is the same after
  // the status is drawn.
  const int fg = s.Fg(), bg = s.Bg();
  int tz = 0;
  // CalcTz derives tz from G.gCodTzKb. Row 3 shows tz as four hex digits followed by five decimal
  // columns.
  CalcTz(G.gCodTzKb, tz);
  s.SetColor(7, bg);
  At(3, 2, std::string(G.gCodExtLC == 1 ? "LC64B " : "LC08B ") + "User Target  " + HexW(uint32_t(tz), 4) + "H " +
               StrR(tz, 5));
  s.SetColor(15, bg);
  // Five spaces overwrite an earlier (FRZ) when freeze is off.
  At(3, 36, st.freeze == 1 ? "(FRZ)" : "     ");
  s.SetColor(7, bg);
  // The settings value fields exist only on page 1; page 2 has other labels in these columns.
  if (st.page == 1) {
    // Bit 15 acts as a sign over a 15-bit magnitude: 0x8005 shows as -5 and 0x0005 shows as 5.
    const int sf = (G.gCodSfMin & 0x8000) ? -(G.gCodSfMin & 0x7FFF) : G.gCodSfMin;
    At(9, 48, StrDot(st.fields, 4));
    // The target size is shown in thousands with one decimal, so 2500 shows as 2.5.
    At(10, 46, StrReal(float(G.gCodTzKb) / 1000.0f, 4, 1, ""));
    At(11, 46, StrDot(sf, 6));
    At(12, 50, StrDot(G.gCodn64p, 2));
    At(13, 50, HexW(uint32_t(G.gCodExtReg), 2));
    At(14, 50, HexW(uint32_t(G.gCodMpgReg), 2));
    At(15, 50, HexW(uint32_t(st.interp), 2));
    At(16, 47, StrDot(st.hPhase, 5));
    At(17, 47, StrDot(st.vPhase, 5));
    At(18, 48, HexW(uint32_t(G.gOutCtrlWord), 4));
    At(19, 50, HexW(uint32_t(G.gCodVancReg), 2));
    At(20, 51, HexW(uint32_t(G.gSlowDecMode), 1));
    At(21, 40, G.gNmmFwOpMode_Name);
  }
  // On generation 4 this shows the top byte of G.gN4mStartFeat, then its bits 2 to 7 combined with
  // bits 0 and 1 of G.gLowResMask. For example, StartFeat 0x050000F4 with mask 1 gives (05/F5).
  if (G.gEnN4M == 1)
    At(9, 72, "(" + HexW(uint32_t(G.gN4mStartFeat) >> 24, 2) + "/" +
                  HexW(uint32_t((G.gLowResMask & 3) | (G.gN4mStartFeat & 0xFC)), 2) + ")");
  if (G.gXDCamEnable == 1) At(10, 70, "(" + HexW(uint32_t(G.gSelMvpOut), 1) + ")");
  // Bit 3 of G.gCod3E3Reg shows the input next to F6 as A'. Otherwise A is followed by a space,
  // which clears an earlier quote.
  At(14, 69, std::string("(") + ((G.gCod3E3Reg & 8) ? "A')" : "A) "));
  At(19, 72, "(" + HexW(uint32_t(G.gCodSyncMd), 1) + ")");
  At(20, 75, "(" + HexW(uint32_t(G.gCodLenSeq), 1) + ")");
  At(21, 75, "(" + HexW(uint32_t(G.gFpgaRbfConf), 2) + ")");
  s.SetColor(fg, bg);
}

// After the rows: the title text, the labels of the fitted generation, the key letters
// and the status fields.
void DrawTail(VcodMenuState& st) {
  plat::Screen& s = plat::Scr();
  const int fg = s.Fg(), bg = s.Bg();
  s.SetColor(10, bg);
  // The title is cut to 80 - titleCol characters; at the default column 16 that is at most 64.
  At(1, st.titleCol, st.title.substr(0, size_t(80 - st.titleCol)));
  s.SetColor(7, bg);
  const bool n4m = G.gEnN4M == 1;
  // These two labels depend on the fitted generation, so they are drawn here rather than in the
  // fixed rows.
  At(10, 59, n4m ? "PMA Adj" : "Disp XDCAM");
  At(17, 59, n4m ? "Dump PC Dpr" : "Debug XDCAM");
  s.SetColor(fg, bg);
  DrawLetters(kBothLetters);
  if (st.page == 1)
    DrawLetters(kPage1Letters);
  else
    DrawLetters(kPage2Letters);
  DrawStatus(st);
}

// The menu kit's refresh hook: the channel lines of infoModule at row 4, column 2, as infoOn asks.
void ShowLines(VcodMenuState& st) { ShowChanLcLines(st.infoOn, st.infoModule, kLinesRow, kLinesCol); }

// Every key: the key kept as read and upper-cased; the keys of loops that stop the
// channel lines; the message row cleared.
void TakeKey(VcodMenuState& st) {
  plat::Screen& s = plat::Scr();
  // rawKey keeps the case as typed. VcodLoopRecPly reads it to tell upper-case A or B from
  // lower-case a or b.
  st.rawKey = MenuKeyPressed();
  // Only a character is upper-cased: an extended key's scan code stays as read.
  st.key = st.rawKey.size() == 1 ? UCase(st.rawKey) : std::string(st.rawKey);
  // Keys whose loops or starts stop the live channel lines. For these, infoOn drops to 0 and 50
  // columns of rows 4 and 5 are blanked, so no stale lines stay on screen.
  static constexpr std::string_view kLineOff[] = {"A", "B", "P", "1", "2", "5", "6", "7", "Y"};
  for (std::string_view k : kLineOff) {
    if (st.key != k) continue;
    st.infoOn = 0;
    At(4, 2, std::string(50, ' '));
    At(5, 2, std::string(50, ' '));
  }
  // The message row is blanked over 64 columns on every key, so prompts and loop output start on
  // an empty row.
  s.Locate(st.msgRow, 1);
  s.Print(std::string(64, ' '));
}

// Every entry passes st to its routine and ends with kLeave, so only Q makes the outer cycle
// return.
#define VCOD_KEY(keys, routine) {keys, MENU_CALL(routine, st), MenuNext::kLeave}
// Matched in order. Letter keys list both cases; extended keys appear once, as the menu compares
// them.
constexpr MenuKey<VcodMenuState> kVcodKeys[] = {
    {{"q", "Q"}, MENU_QUIT},
    // Settings.
    VCOD_KEY(MenuKeyList({"n", "N"}), VcodAskFields),
    VCOD_KEY(MenuKeyList({"c", "C"}), VcodAskTargetSize),
    VCOD_KEY(MenuKeyList({"f", "F"}), VcodAskSfMin),
    VCOD_KEY(MenuKeyList({"r", "R"}), VcodAskN64p),
    VCOD_KEY(MenuKeyList({"u", "U"}), VcodAskExtReg),
    VCOD_KEY(MenuKeyList({"m", "M"}), VcodAskMpgReg),
    VCOD_KEY(MenuKeyList({"i", "I"}), VcodAskInterp),
    VCOD_KEY(MenuKeyList({"x", "X"}), VcodAskOutCtrl),
    VCOD_KEY(MenuKeyList({"e", "E"}), VcodToggleVanc),
    VCOD_KEY(MenuKeyList({"+"}), VcodToggleSlowDec),
    VCOD_KEY(MenuKeyList({"-"}), VcodFwModeMenu),
    VCOD_KEY(MenuKeyList({KeyF6}), VcodToggleInput),
    VCOD_KEY(MenuKeyList({"s", "S"}), VcodToggleSyncMd),
    VCOD_KEY(MenuKeyList({"l", "L"}), VcodToggleLenSeq),
    VCOD_KEY(MenuKeyList({" "}), VcodToggleFreeze),
    VCOD_KEY(MenuKeyList({KeyPgUp}), VcodPageUp),
    VCOD_KEY(MenuKeyList({KeyPgDn}), VcodPageDown),
    VCOD_KEY(MenuKeyList({"h", "H"}), VcodHPhaseLoop),
    VCOD_KEY(MenuKeyList({"v", "V"}), VcodVPhaseLoop),
    // Record and play.
    VCOD_KEY(MenuKeyList({"a", "A", "b", "B"}), VcodLoopRecPly),
    VCOD_KEY(MenuKeyList({"p", "P"}), VcodLoopRecOthers),
    VCOD_KEY(MenuKeyList({"0"}), VcodRecAll),
    VCOD_KEY(MenuKeyList({"1"}), VcodRecThenPlay),
    VCOD_KEY(MenuKeyList({"2"}), VcodPlayAll),
    VCOD_KEY(MenuKeyList({"3", "4"}), VcodSeqInf),
    VCOD_KEY(MenuKeyList({"5", "6"}), VcodSeqEx),
    VCOD_KEY(MenuKeyList({"7"}), VcodDebugRecPly),
    // The tools. Ctrl-PgDn reaches Shift-F3, as its scan code upper-cased; Ctrl-Home only
    // redraws.
    VCOD_KEY(MenuKeyList({KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF7, KeyF8, KeyF9, KeyCtrlF1, KeyCtrlF2, KeyCtrlF3}),
             VcodToolKey),
    VCOD_KEY(MenuKeyList({KeyShiftF3, KeyShiftF4, KeyShiftF5, KeyShiftF6, KeyShiftF7, KeyShiftF8, KeyCtrlPgDn}),
             VcodToolKey),
    VCOD_KEY(MenuKeyList({"d", "D", "g", "G", "t", "T", "y", "Y", "z", "Z", "j", "J", "k", "K"}), VcodToolKey),
    VCOD_KEY(MenuKeyList({".", "!", "*", "#", "/"}), VcodToolKey),
};
#undef VCOD_KEY

// [page - 1][live]: live menus refresh the channel lines every 10 ms while they wait.
constexpr Menu<VcodMenuState> kVcodMenus[2][2] = {
    {{.rows = kPage1Rows, .keys = kVcodKeys, .tail = DrawTail, .afterKey = TakeKey, .refresh = ShowLines},
     {.rows = kPage1Rows, .keys = kVcodKeys, .tail = DrawTail, .afterKey = TakeKey, .refresh = ShowLines,
      .refreshMs = kLiveMs}},
    {{.rows = kPage2Rows, .keys = kVcodKeys, .tail = DrawTail, .afterKey = TakeKey, .refresh = ShowLines},
     {.rows = kPage2Rows, .keys = kVcodKeys, .tail = DrawTail, .afterKey = TakeKey, .refresh = ShowLines,
      .refreshMs = kLiveMs}},
};

}  // namespace

// transfers becomes st.fields by reference, so key N changes the caller's field count too.
void Nmm_VideoCodecMenu(int& transfers) {
  VcodMenuState st(transfers);
  // G.gStd 8 gives a GOP of 15; any other standard gives 12.
  st.gop = G.gStd == kStd1080 ? 15 : 12;
  // The first character of G.gRecc is taken as a digit; an empty G.gRecc gives module 0.
  st.firstModule = G.gRecc.empty() ? 0 : G.gRecc[0] - '0';
  // Before the first draw, the channels are reinitialised, the interpolator is set to mode 8, and
  // the module-DPRAM phase registers are written with hPhase and vPhase, both 0 at entry.
  Full_Reinit_Ch();
  SetInterpMode(kEntryInterp);
  WrMDprvRegs2(kVmSendWait, kVmAll, kVmAll, st.hPhase, st.vPhase);
  for (;;) {
    // The menu is live only when the channel lines are on and not frozen. After key 0 (infoOn 1),
    // for example, the lines refresh every 10 ms until space freezes them.
    const bool live = st.infoOn != 0 && st.freeze == 0;
    // Page 2 picks the second pair of kVcodMenus; any other page value uses page 1.
    const plat::KeyCode key = RunMenu(kVcodMenus[st.page == 2 ? 1 : 0][live ? 1 : 0], st);
    // Every other key comes back here after its routine, and the loop redraws with the page and
    // live mode it now has.
    if (key == "q" || key == "Q") return;
  }
}

std::span<const MenuKey<VcodMenuState>> VcodMenuKeys() { return kVcodKeys; }
