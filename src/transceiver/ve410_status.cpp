// The retimer status and eye screen of the host-to-storage link (retimer_screens.h).
// Text rows 1 to 7 hold the legend, the channels' status and the two lanes' PMA values;
// the retimer maps are drawn from pixel row 122, the lanes' eyes from pixel row 265.
#include <array>
#include <string>

#include "access/tq27m_i2c_spi.h"
#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "platform/io.h"
#include "transceiver/eye_draw.h"
#include "transceiver/eye_scan.h"
#include "transceiver/retimer_screens.h"
#include "transceiver/settings.h"

// The screen's state while it is open.
struct Ve410Screen {
  // laneA and laneB are the two lanes whose PMA rows and eyes are shown. Lane A's eye is drawn at
  // x 310 and lane B's at 460.
  int Sx = 0, bus = 0, address = 0, laneA = 0, laneB = 0;
  std::string title;
  int range = 2;       // vertical EOM range, 4 automatic
  int autoE = 0;       // eye box after each PMA step
  int select = 0;      // 0 all channels, k channel k - 1
  int active = 0;      // the lane that PMA steps and single eyes act on
  int param = 0;       // selected PMA parameter 0 to 7
  int rate = 2;        // 1 HD or 3G, 2 10G, 3 12G
  int ctle = 0;        // the manual CTLE counter
  bool pmaRows = true;  // the PMA rows are to be read again
  EomMap eom;
  EyeMap eye;
};

namespace {

// The four retimer channels are reached one at a time through the channel register 0xFF.
constexpr int kVsChannels = 4, kVsPmaParams = 8;
constexpr int kVsValueCol = 78, kVsPromptRow = 24, kVsPromptWidth = 38;
constexpr int kVsEyeTop = 265, kVsEyeA = 310, kVsEyeB = 460;
// Sample count for the E and 3 map reads; F reads with a count of 1.
constexpr int kVsEomN = 16;

// The column labels follow the order of the channels, which differs between the Q4M and L4M
// variants.
constexpr const char* kVsTitleQ4m = " VE410 Q4M L2Q-L1 L2Q-L2 Q2L-L2 Q2L-L1";
constexpr const char* kVsTitleL4m = " VE410 L4M Q2L-L1 Q2L-L2 L2Q-L2 L2Q-L1";
constexpr const char* kVsRows[] = {
    " .....................................   <E> DsEye    <K> QEye     <O> AEye",
    " HEO/VEO                                 <I> AdpMode  <P> Emph     <U> Upd",
    " STA/CTLE                                <C> CtlE     <A> VOD      <V> VEOM",
    " VEOM/VOD                                <1> HD       <L> 3G       <H> 12G",
    "                                         <Z> Res/10G  < > ClrEr    <Y> AutoE",
    " PMA:                                    <2> AEye 2x  <R> ReIni    <N> DsCh",
    " PMA:                                    <3> AllEye   <8> Param    <X> EyLch",
};
// Counter labels printed on rows 18 to 22.
constexpr const char* kVsCounterRows[] = {" CRC Er", " OVF Er", " PKT Er", " PKT Ok", " PFR Er"};
constexpr int kVsCounterTop = 18;

// A masked write: (register, mask, value).
struct VsWrite {
  int reg, mask, value;
};

// Writes channel + 4 to register 0xFF: channel 0 gives 4 and channel 3 gives 7. The choice holds
// until the next select, so later writes without a select go to the last channel chosen.
void VsSelect(const Ve410Screen& st, int channel) { TQ27m_I2cWr2(st.Sx, st.bus, st.address, 0xFF, channel + 4); }

void VsRmw(const Ve410Screen& st, int reg, int mask, int value) {
  TQ27m_I2cRmw(st.Sx, st.bus, st.address, reg, mask, value);
}

// The first and the last channel of the selection.
int VsFirst(const Ve410Screen& st) { return st.select == 0 ? 0 : st.select - 1; }
int VsLast(const Ve410Screen& st) { return st.select == 0 ? kVsChannels - 1 : st.select - 1; }

template <size_t N>
void VsWriteSelected(const Ve410Screen& st, const std::array<VsWrite, N>& writes) {
  // Each channel gets the whole write list in order before the next channel, so set-then-clear
  // pairs reach a channel back to back.
  for (int c = VsFirst(st); c <= VsLast(st); ++c) {
    VsSelect(st, c);
    for (const VsWrite& w : writes) VsRmw(st, w.reg, w.mask, w.value);
  }
}

// Shift passed to the map drawing: 60 for rate 1, 16 for rate 3, and 11 otherwise.
int VsShift(const Ve410Screen& st) { return st.rate == 1 ? 60 : st.rate == 3 ? 16 : 11; }
// A lane that is not lane A draws at lane B's position.
int VsEyeX(const Ve410Screen& st) { return st.active == st.laneA ? kVsEyeA : kVsEyeB; }

// A number typed at the prompt row.
int VsAskNumber(const char* prompt) {
  plat::Scr().Locate(kVsPromptRow, 1);
  return int(Val(plat::Input(prompt)));
}

// The prompt is erased by printing 38 blanks in colour 7.
void VsClearPrompt() { PrintAt(kVsPromptRow, 1, 7, std::string(kVsPromptWidth, ' ')); }

// All channels share one map, so each is drawn before the next read overwrites it.
void VsRetimerEyes(Ve410Screen& st, int value2A, int n) {
  for (int c = VsFirst(st); c <= VsLast(st); ++c) {
    VE410_RdEom(st.Sx, st.bus, st.address, c, st.range, value2A, n, st.eom);
    VE410_DrawEye(c, VsShift(st), st.eom);
  }
}

void VsLaneEyes(Ve410Screen& st) {
  // Both lanes share one eye map, so lane A is drawn before lane B is scanned.
  TQ27m_EyeScanFast(st.Sx, st.laneA, 0, kEyeLimit, st.eye);
  DrawEye2x(kVsEyeA, kVsEyeTop, st.eye, kEyeDrawOnly, 0);
  TQ27m_EyeScanFast(st.Sx, st.laneB, 0, kEyeLimit, st.eye);
  DrawEye2x(kVsEyeB, kVsEyeTop, st.eye, kEyeDrawOnly, 0);
}

void VsEyeBox(Ve410Screen& st) {
  int left = 0, right = 0, centre = 0, down = 0, up = 0;
  // The automatic scan of the active lane gives the box bounds, which are drawn over that lane's
  // eye.
  TQ27m_EyeAuto(st.Sx, st.active, 0, left, right, centre, down, up, st.eye);
  DrawEyeBox(VsEyeX(st), kVsEyeTop, left, right, centre, down, up);
}

// ---- Drawing ----

void VsDrawAll(Ve410Screen& st) {
  // The legend fills rows 1 to 7 and the counter labels start at row 18. Flagging the PMA rows
  // makes the next pass read them again.
  ClrScr();
  int row = 1;
  for (const char* text : kVsRows) PrintAt(row++, 1, 15, text);
  row = kVsCounterTop;
  for (const char* text : kVsCounterRows) PrintAt(row++, 1, 15, text);
  // The title overwrites the start of row 1: its first 10 characters in colour 13, the rest from
  // column 11 in colour 15.
  if (st.title.size() > 10) PrintAt(1, 11, 15, st.title.substr(10));
  PrintAt(1, 1, 13, st.title.substr(0, 10));
  st.pmaRows = true;
}

void VsPmaRow(const Ve410Screen& st, int row, int lane) {
  for (int m = 0; m < kVsPmaParams; ++m) {
    int value = 0;
    Rd_Emphasis(st.Sx, lane, m, value);
    // Parameters 0 to 7 sit at columns 7, 11 and so on up to 35. The selected parameter of the
    // active lane shows in colour 10, all others in 14.
    PrintAt(row, 4 * m + 7, m == st.param && st.active == lane ? 10 : 14, StrZS(value, 2));
  }
}

// Runs every 10 ms as the menu refresh. The state values go into column 78 of rows 2 to 7, then
// each channel's registers are read. The PMA rows are read only when flagged.
void VsPass(Ve410Screen& st) {
  PrintAt(2, kVsValueCol, 14, "1");
  PrintAt(3, kVsValueCol, 14, Hex(uint32_t(st.range)));
  PrintAt(5, kVsValueCol, 14, Hex(uint32_t(st.autoE)));
  // VsChannelKey keeps the selection in 0 to 4, so it indexes "A1234": A for all channels,
  // otherwise the channel number.
  PrintAt(6, kVsValueCol, 14, std::string(1, "A1234"[st.select]));
  PrintAt(7, kVsValueCol, 14, StrZ(st.active, 2));
  std::array<int32_t, 2> b{};
  for (int l = 0; l < kVsChannels; ++l) {
    // Channel columns are 12, 19, 26 and 33.
    const int col = 12 + 7 * l;
    VsSelect(st, l);
    TQ27m_I2cWrRd(st.Sx, st.bus, st.address, 0x27, 2, b);
    PrintAt(2, col, 14, HexByte(b[0]) + " " + HexByte(b[1]));
    TQ27m_I2cWrRd(st.Sx, st.bus, st.address, 0x02, 2, b);
    PrintAt(3, col, 14, HexByte(b[0]) + " " + HexByte(b[1]));
    TQ27m_I2cWrRd(st.Sx, st.bus, st.address, 0x29, 1, b);
    // Register 0x29 bits 5 to 6; register 0x2D bits 0 to 2 follow three columns to the right. The
    // pass ends with channel 3 selected.
    PrintAt(4, col, 14, HexByte(b[0] >> 5 & 3));
    TQ27m_I2cWrRd(st.Sx, st.bus, st.address, 0x2D, 1, b);
    PrintAt(4, 15 + 7 * l, 14, HexByte(b[0] & 7));
  }
  if (st.pmaRows) {
    VsPmaRow(st, 6, st.laneA);
    VsPmaRow(st, 7, st.laneB);
    // Colour 7 is restored after the PMA rows are printed.
    plat::Scr().SetFg(7);
    st.pmaRows = false;
  }
}

// ---- Keys ----

void VsLaneKey(Ve410Screen& st) {
  // The PMA rows are flagged so the highlight moves to the other lane on the next pass.
  st.active = st.active == st.laneA ? st.laneB : st.laneA;
  st.pmaRows = true;
}

void VsParamKey(Ve410Screen& st) {
  // Right steps up and Left steps down. The result is clamped to 0 to 7, so Right at 7 stays at 7.
  st.param += MenuKeyPressed() == KeyRight ? 1 : -1;
  st.param = st.param < 0 ? 0 : st.param >= kVsPmaParams ? kVsPmaParams - 1 : st.param;
  st.pmaRows = true;
}

void VsStepKey(Ve410Screen& st) {
  int value = 0;
  Rd_Emphasis(st.Sx, st.active, st.param, value);
  // Up adds 1 to the parameter's read-back value and Down subtracts 1.
  TQ27m_Wr_Emphasis(st.Sx, st.active, st.param, value + (MenuKeyPressed() == KeyUp ? 1 : -1));
  if (st.autoE == 1) VsEyeBox(st);
  st.pmaRows = true;
}

void VsLaneEyeKey(Ve410Screen& st) {
  TQ27m_EyeScan(st.Sx, st.active, 0, kEyeLimit, st.eye);
  DrawEye2x(VsEyeX(st), kVsEyeTop, st.eye, kEyeDrawOnly, 0);
}

void VsAllEyesKey(Ve410Screen& st) {
  VsRetimerEyes(st, 8, kVsEomN);
  VsLaneEyes(st);
}

void VsAutoEKey(Ve410Screen& st) { st.autoE = st.autoE == 0 ? 1 : 0; }
// Cycles 0, 1, 2, 3, 4 and back to 0.
void VsChannelKey(Ve410Screen& st) { st.select = (st.select + 1) % (kVsChannels + 1); }

void VsRangeKey(Ve410Screen& st) {
  // The typed range is kept and used by the next map read.
  st.range = VsAskNumber(" Vertical EOM range(0,1,2,3,4=Auto)");
  VsClearPrompt();
}

void VsVodKey(Ve410Screen& st) {
  const int v = VsAskNumber(" VOD (0-7)");
  VsWriteSelected(st, std::array<VsWrite, 1>{{{0x2D, 0x07, v}}});
  VsClearPrompt();
}

void VsEmphKey(Ve410Screen& st) {
  const int v = VsAskNumber(" DeEmph (0-7)");
  VsWriteSelected(st, std::array<VsWrite, 1>{{{0x15, 0x07, v}}});
  VsClearPrompt();
}

void VsAdaptKey(Ve410Screen& st) {
  const int m = VsAskNumber(" Adapt Manual Mode (0-3)");
  // Mode m goes into bits 5 to 6 of 0x31 (m × 32, so 3 gives 0x60). Bit 3 of 0x1E is cleared, then
  // bit 0 of 0x2F and bit 2 of 0x24 are each set and cleared.
  VsWriteSelected(st, std::array<VsWrite, 6>{{{0x31, 0x60, m * 32},
                                              {0x1E, 0x08, 0},
                                              {0x2F, 0x01, 1},
                                              {0x2F, 0x01, 0},
                                              {0x24, 0x04, 4},
                                              {0x24, 0x04, 0}}});
  VsClearPrompt();
}

// The rate set-up of every channel, whatever the selection.
void VsRate(Ve410Screen& st, int state, int r60, int r61, int r18) {
  st.rate = state;
  const VsWrite writes[] = {{0x60, 0xFF, r60}, {0x61, 0xFF, r61}, {0x62, 0xFF, r60},   {0x63, 0xFF, r61},
                            {0x64, 0xFF, 0xFF}, {0x09, 0xFF, 0x04}, {0x18, 0xFF, r18}, {0x0A, 0x0C, 0x0C},
                            {0x0A, 0x0C, 0}};
  for (int c = 0; c < kVsChannels; ++c) {
    VsSelect(st, c);
    for (const VsWrite& w : writes) VsRmw(st, w.reg, w.mask, w.value);
  }
}
void VsRateHd(Ve410Screen& st) { VsRate(st, 1, 0x57, 0xBB, 0x30); }
void VsRate3g(Ve410Screen& st) { VsRate(st, 1, 0x90, 0xB3, 0x10); }
void VsRate12g(Ve410Screen& st) { VsRate(st, 3, 0x57, 0xBB, 0x00); }

// 10G: register 0x18 once on the channel the status pass left selected (the last one),
// then the reset of the selected channels.
void VsRate10g(Ve410Screen& st) {
  st.rate = 2;
  VsRmw(st, 0x18, 0xFF, 0);
  // Writes 0x0F to register 0x00 of each selected channel.
  VsWriteSelected(st, std::array<VsWrite, 1>{{{0x00, 0xFF, 0x0F}}});
}

void VsCtle(Ve410Screen& st, int v) {
  // Clears the adapt mode bits of 0x31, then writes the same value to 0x03, 0x3A and 0x40.
  VsWriteSelected(st, std::array<VsWrite, 4>{{{0x31, 0x60, 0}, {0x03, 0xFF, v}, {0x3A, 0xFF, v}, {0x40, 0xFF, v}}});
}

void VsCtleKey(Ve410Screen& st) {
  plat::Scr().Locate(kVsPromptRow, 1);
  int32_t v = 0;
  // The answer is parsed as hexadecimal.
  HexValueAnswer(plat::Input(" Manual Ctle value (hexa)"), v);
  VsCtle(st, v);
  VsClearPrompt();
}

void VsCtleStep(Ve410Screen& st) {
  // The counter is written before it steps, so the value written lags the keys: the first + writes
  // 0 and leaves the counter at 1.
  VsCtle(st, st.ctle);
  st.ctle += MenuKeyPressed() == "+" ? 1 : -1;
}

// E: value 8 when typed as e, else 0x80.
void VsEomKey(Ve410Screen& st) { VsRetimerEyes(st, MenuKeyPressed() == "e" ? 8 : 0x80, kVsEomN); }
void VsEomFineKey(Ve410Screen& st) { VsRetimerEyes(st, 0x80, 1); }

// Leaving the screen returns to text mode.
void VsQuit(Ve410Screen&) { plat::Scr().OpenText(); }

// Only Q and Esc leave the screen; every other entry stays on it.
constexpr MenuKey<Ve410Screen> kVsKeys[] = {
    {{"x", "X"}, MENU_CALL(VsLaneKey, st), MenuNext::kStay},
    {{KeyRight, KeyLeft}, MENU_CALL(VsParamKey, st), MenuNext::kStay},
    {{KeyUp, KeyDown}, MENU_CALL(VsStepKey, st), MenuNext::kStay},
    {{"o", "O"}, MENU_CALL(VsLaneEyeKey, st), MenuNext::kStay},
    {{"k", "K"}, MENU_CALL(VsEyeBox, st), MenuNext::kStay},
    {{"2"}, MENU_CALL(VsLaneEyes, st), MenuNext::kStay},
    {{"3"}, MENU_CALL(VsAllEyesKey, st), MenuNext::kStay},
    {{"y", "Y"}, MENU_CALL(VsAutoEKey, st), MenuNext::kStay},
    {{"n", "N"}, MENU_CALL(VsChannelKey, st), MenuNext::kStay},
    {{"r", "R"}, MENU_CALL(VsDrawAll, st), MenuNext::kStay},
    {{"v", "V"}, MENU_CALL(VsRangeKey, st), MenuNext::kStay},
    {{"a", "A"}, MENU_CALL(VsVodKey, st), MenuNext::kStay},
    {{"p", "P"}, MENU_CALL(VsEmphKey, st), MenuNext::kStay},
    {{"i", "I"}, MENU_CALL(VsAdaptKey, st), MenuNext::kStay},
    {{"1"}, MENU_CALL(VsRateHd, st), MenuNext::kStay},
    {{"l", "L"}, MENU_CALL(VsRate3g, st), MenuNext::kStay},
    {{"h", "H"}, MENU_CALL(VsRate12g, st), MenuNext::kStay},
    {{"z", "Z"}, MENU_CALL(VsRate10g, st), MenuNext::kStay},
    {{"c", "C"}, MENU_CALL(VsCtleKey, st), MenuNext::kStay},
    {{"+", "-"}, MENU_CALL(VsCtleStep, st), MenuNext::kStay},
    {{"e", "E"}, MENU_CALL(VsEomKey, st), MenuNext::kStay},
    {{"f", "F"}, MENU_CALL(VsEomFineKey, st), MenuNext::kStay},
    {{"q", "Q", KeyEsc}, MENU_CALL(VsQuit, st), MenuNext::kLeave},
    // 8, U, the blank and every other key: the next pass.
    {{}, "none", nullptr, MenuNext::kStay},
};

// The screen is drawn once by the head and not cleared between keys. VsPass runs every 10 ms, with
// the cursor kept at the prompt row.
constexpr Menu<Ve410Screen> kVsMenu{.keys = kVsKeys,
                                    .clear = MenuClear::kNone,
                                    .head = VsDrawAll,
                                    .cursorRow = kVsPromptRow,
                                    .cursorCol = 1,
                                    .refresh = VsPass,
                                    .refreshMs = 10};

}  // namespace

std::span<const MenuKey<Ve410Screen>> Ve410StatusKeys() { return kVsKeys; }

void VE410_DisStatus(int Sx, int bus, int address, int laneA, int laneB) {
  Ve410Screen st;
  // Sx & 3 picks the title: 1 gives Q4M and 3 gives L4M. Any other value shows the error, and the
  // screen still opens with an empty title.
  switch (Sx & 3) {
    case 1: st.title = kVsTitleQ4m; break;
    case 3: st.title = kVsTitleL4m; break;
    default: ErrMsg("VE410_DisStatus Error - Bad Sx value: 0x" + Hex(uint32_t(Sx), 3));
  }
  ScreenInit();
  st.Sx = Sx;
  st.bus = bus;
  st.address = address;
  st.laneA = laneA;
  st.laneB = laneB;
  st.active = laneA;
  // The maps are dimensioned before the menu starts, as the eye keys read into them.
  DimEomMap(st.eom);
  DimEyeMap(st.eye);
  RunMenu(kVsMenu, st);
}
