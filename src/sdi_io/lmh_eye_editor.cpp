// The LMH eye and PMA editor of the TULP 4F2S board (tulp_chip_editors.h): the frame of
// the VE410 editor (PMA row, eye keys, prompts, counters, the 10 ms loop) with the four
// LMH devices in place of the retimer's channels. Every device access selects its page
// (register 0xFF) first.
#include <array>
#include <cstdint>
#include <string>

#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/channel_status.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/eom_map.h"
#include "pic/lmh_access.h"
#include "pic/lmh_setup.h"
#include "pic/sdi_debug.h"
#include "pic/tulp_com.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "sdi_io/settings.h"
#include "sdi_io/tulp_chip_editors.h"
#include "transceiver/eye_draw.h"
#include "transceiver/eye_scan.h"
#include "transceiver/xcvr_reconfig.h"

namespace {

// Lane 20 and bandwidth 3 are the eye settings in use until "X" changes them. They stay across
// openings, since only the state reset restores them.
constexpr int kLeFirstLane = 20, kLeFirstBw = 3;
constexpr int kLePmaParams = 8;
// Flags at column 78. The prompt row 24 is cleared over 38 columns after a prompt, or over 78
// columns after each "X" prompt.
constexpr int kLeValueCol = 78, kLePromptRow = 24, kLePromptClear = 38, kLeRowBlank = 78;
constexpr int kLeEyeX = 310, kLeEyeY = 265;
constexpr int kLeCounterRow = 19, kLeCounterCol = 3;
// Passed to each device's EOM scan by the hit-map keys.
constexpr int kLeEomValue = 0x80;
constexpr int kLeLmhBoard = 3;  // the board type of the link check

// The lane and the eye setting, kept for the run.
struct LeKept {
  // The PMA and eye routines all take the lane and bandwidth from here, not from the editor's
  // state.
  int lane = kLeFirstLane, bw = kLeFirstBw;
};
LeKept leKept;
void ResetLeKept() { leKept = {}; }
Q3M_STATE_RESET(ResetLeKept);

// Rows 1 to 7. Device d prints its values at column 7d + 5 (12, 19, 26, 33), under the "d:"
// headers of row 1.
constexpr const char* kLeRows[] = {
    "           1:IN1  2:OU1  3:IN2  4:OU2    <E> LmhEye   <K> QEye     <O> AEye",
    " HEO/VEO                                 <I> AdpMode  <P> Emph     <U> Upd",
    " AVR/CTLE                                <C> CtlE     <A> VOD      <V> VEOM",
    " Rate/Cli                                <G> 10G      <L> 3G       <H> 12G",
    "                                         <Z> CdrRes   < > ClrEr    <Y> AutoE",
    "                                         <X> EParam   <R> ReIni    <N> DsCh",
    " PMA:                                    <7> IniMCO   <8> Reg0x27  <9> TBD",
};
constexpr const char* kLeCounterTitle = " Pvid PCnt  CrcCnt";

// "7": the lane's PMA parameters 0 to 7 for the LMH outputs.
constexpr std::array<int, kLePmaParams> kLeIniPma = {0, 0, 0, 0, 27, 24, 28, 4};

}  // namespace

// One opening of the editor.
struct LmhEyeState {
  int xcvrSx = 0;   // the selector of the PMA and eye routines
  // Picks the hit map's start row: 60 for SDI (1), 16 otherwise.
  int rate = 2;     // 1 SDI, 2 10G, 3 12G: the hit map's start row
  int status = 1;   // the device rows shown
  int range = 2;    // vertical EOM range, 4 automatic
  int param = 0;    // the PMA parameter selected
  int autoEye = 0;
  // Cycled by "N" through 0 to kLmhDevices, and shown as "A" or the device's number.
  int select = 0;   // 0 all devices, else that device
  int vod = 0, emph = 0;
  bool quickEye = false, promptClear = false;
  bool pmaRedraw = true, redraw = true, linkCheck = true;
  EyeMap eye;
  EomMap eom;
};

namespace {

// ---- The devices ----

int LeFirst(const LmhEyeState& st) { return st.select == 0 ? 1 : st.select; }
// Together with LeFirst: select 0 gives devices 1 to kLmhDevices, any other value that device
// alone.
int LeLast(const LmhEyeState& st) { return st.select == 0 ? kLmhDevices : st.select; }
// Even devices (2 and 4, OU1 and OU2 on row 1) get the driver set-up. Odd ones get the equaliser
// set-up.
bool LeDriver(int device) { return device % 2 == 0; }

// Only the low three bits of the page register change (mask 0x07).
void LePage(int device, int page) { Tulp_LMH_Rmw(device, kLmhPageReg, page, 0x07); }
int LeRead(int device, int reg) {
  int value = 0;
  Tulp_LMH_SPI_Rd(device, reg, value);
  return value;
}

// ---- One pass ----

// Characters waiting in the receive FIFO: said, and the channel reset.
void LeFifoCheck(const char* where) {
  // Said with the count and the channel reset. It is called on each pass and after each device's
  // EOM scan, so stray characters do not reach the next exchange.
  const int waiting = Tulp_ComLoc();
  if (waiting == 0) return;
  ErrMsg(where + StrS(waiting));
  Tulp_ComReset();
}

void LeDrawStatic(LmhEyeState& st) {
  ClrScr();
  int row = 1;
  for (const char* text : kLeRows) PrintAt(row++, 1, 15, text);
  PrintAt(kLeCounterRow - 1, 1, 15, kLeCounterTitle);
  st.redraw = false;
  st.pmaRedraw = true;
}

// Rows 2 to 4 of device d at column 7d + 5.
void LeDeviceRows(int d) {
  // Column 7d + 5. Page 4 is selected again before each group of reads, and page 5 for the last
  // one.
  const int col = 7 * d + 5;
  LePage(d, 4);
  const int heo = LeRead(d, 0x27), veo = LeRead(d, 0x28);
  PrintAt(2, col, 14, HexByte(heo) + " " + HexByte(veo));
  LePage(d, 4);
  std::string range;
  // Bit 6 of 0x2C clear means manual: "M" + bits 6–7 of 0x11 (0x80 gives "M2"). Set means
  // automatic: "A" + bits 5–6 of 0x29.
  if ((LeRead(d, 0x2C) & 0x40) == 0) range = "M" + Hex(uint32_t(LeRead(d, 0x11) >> 6 & 3));
  else range = "A" + Hex(uint32_t(LeRead(d, 0x29) >> 5 & 3));
  PrintAt(3, col, 14, range + "   ");
  LePage(d, 4);
  // Register 0x02 is read twice, under two values of 0x0C's high nibble. With 0 it gives the lock
  // (both bits 3 and 4 set is 'L'). With 0x3 its bits 3 to 5 give the rate.
  Tulp_LMH_Rmw(d, 0x0C, 0x00, 0xF0);
  const char lock = (LeRead(d, 0x02) & 0x18) == 0x18 ? 'L' : 'U';
  Tulp_LMH_Rmw(d, 0x0C, 0x30, 0xF0);
  const int rate = LeRead(d, 0x02) >> 3 & 7;
  LePage(d, 5);
  const int cli = LeRead(d, 0x25) & 0x3F;
  PrintAt(4, col, 14, std::string(1, lock) + Hex(uint32_t(rate), 1) + " " + HexByte(cli));
}

void LePmaRow(LmhEyeState& st) {
  for (int k = 0; k < kLePmaParams; ++k) {
    int number = k, value = 0;
    Xcvr_RdPmaParam(leKept.lane, number, value);
    // Parameter k at column 4k + 7 (7 to 35) of row 7, the selected one green.
    PrintAt(7, 4 * k + 7, k == st.param ? 10 : 14, StrZS(value, 2));
  }
  st.pmaRedraw = false;
}

void LeEyeBox(LmhEyeState& st) {
  int left = 0, right = 0, centre = 0, down = 0, up = 0;
  // An automatic eye on the kept lane and bandwidth, its limits drawn as a box where the full eye
  // scan is drawn.
  TQ27m_EyeAuto(st.xcvrSx, leKept.lane, leKept.bw, left, right, centre, down, up, st.eye);
  DrawEyeBox(kLeEyeX, kLeEyeY, left, right, centre, down, up);
}

// What the last key asked for at the end of its pass, then the next pass.
void LePass(LmhEyeState& st) {
  // Done first, so a key's eye box and prompt clear happen at the end of that key's pass. The link
  // check runs once at the opening and again after "R".
  if (st.quickEye) LeEyeBox(st);
  if (st.promptClear) PrintAt(kLePromptRow, 1, 7, std::string(kLePromptClear, ' '));
  st.quickEye = st.promptClear = false;
  LeFifoCheck("Receive FIFO not empty in main Loop ");
  if (st.linkCheck) {
    st.linkCheck = false;
    int type = kLeLmhBoard, ok = 0;
    Tulp_Chk_Com(type, ok);
  }
  if (st.redraw) LeDrawStatic(st);
  PrintAt(2, kLeValueCol, 14, Hex(uint32_t(st.status)));
  PrintAt(3, kLeValueCol, 14, Hex(uint32_t(st.range)));
  PrintAt(5, kLeValueCol, 14, Hex(uint32_t(st.autoEye)));
  // Select 0 shows "A" (all devices), otherwise the device number.
  PrintAt(6, kLeValueCol, 14, std::string(1, "A1234"[st.select]));
  // With status 0 ("U") the rows are not read again and keep their last text.
  if (st.status == 1)
    for (int d = 1; d <= kLmhDevices; ++d) LeDeviceRows(d);
  if (st.pmaRedraw) LePmaRow(st);
  // The channel error counters at row 19, column 3, not cleared (0); the space key clears them
  // (1).
  Tq27n_DisChErr(kLeCounterRow, kLeCounterCol, 0);
}

// ---- Prompts ----

std::string LeAsk(const std::string& prompt) {
  // The cursor goes to the start of row 24, so each prompt is typed there.
  plat::Scr().Locate(kLePromptRow, 1);
  return plat::LineInput(prompt);
}
void LeBlankRow(int width) { PrintAt(kLePromptRow, 1, 7, std::string(size_t(width), ' ')); }
int LeDecimal(const std::string& text) { return int(Val(text)); }
int LeHex(const std::string& text) {
  int32_t v = 0;
  HexValueAnswer(text, v);
  return v;
}

// The masked write on page 5 of each device of the range.
void LePage5Write(const LmhEyeState& st, int reg, int value, int mask) {
  // The page is set again for each device before its masked write.
  for (int d = LeFirst(st); d <= LeLast(st); ++d) {
    LePage(d, 5);
    Tulp_LMH_Rmw(d, reg, value, mask);
  }
}

// ---- Keys ----

void LeIniMcoKey(LmhEyeState& st) {
  // The eight kLeIniPma values go to the kept lane. Then VOD 5 and emphasis 2 go to each selected
  // device: 0x30 gets 0x25 under mask 0x27, and 0x31 gets 0x42 under mask 0x47.
  for (int k = 0; k < kLePmaParams; ++k) TQ27m_Wr_Emphasis(st.xcvrSx, leKept.lane, k, kLeIniPma[size_t(k)]);
  st.vod = 5;
  st.emph = 2;
  for (int d = LeFirst(st); d <= LeLast(st); ++d) {
    LePage(d, 5);
    Tulp_LMH_Rmw(d, 0x30, 0x20 | st.vod, 0x27);
    Tulp_LMH_Rmw(d, 0x31, 0x40 | st.emph, 0x47);
  }
  // With auto-eye on, a change to the output is followed by an eye box in the same pass.
  if (st.autoEye == 1) st.quickEye = true;
  st.pmaRedraw = true;
}

void LeBypassKey(LmhEyeState& st) {
  const std::string a = LeAsk(" EQ bypass 0=dflt C=bypass (hexa)");
  // Only bits 2 and 3 of page-5 register 0x27 change: "C" sets both and "0" clears both. An empty
  // answer writes nothing.
  if (!a.empty()) LePage5Write(st, 0x27, LeHex(a), 0x0C);
  st.promptClear = true;
  st.pmaRedraw = true;
}

void LeParamKey(LmhEyeState& st) {
  // The parameter stays within 0 to 7: Right at 7 and Left at 0 leave it unchanged.
  if (MenuKeyPressed() == KeyRight) st.param = st.param < kLePmaParams - 1 ? st.param + 1 : st.param;
  else st.param = st.param > 0 ? st.param - 1 : 0;
  st.pmaRedraw = true;
}

void LeStepKey(LmhEyeState& st) {
  int value = 0;
  Rd_Emphasis(st.xcvrSx, leKept.lane, st.param, value);
  // The current value is read back first. Up adds 1 and Down subtracts 1.
  TQ27m_Wr_Emphasis(st.xcvrSx, leKept.lane, st.param, value + (MenuKeyPressed() == KeyUp ? 1 : -1));
  if (st.autoEye == 1) st.quickEye = true;
  st.pmaRedraw = true;
}

void LePmaValueKey(LmhEyeState& st) {
  const std::string a = LeAsk(" PMA new value");
  if (!a.empty()) {
    // The new value is typed in decimal. An empty answer writes nothing and asks for no eye box.
    TQ27m_Wr_Emphasis(st.xcvrSx, leKept.lane, st.param, LeDecimal(a));
    if (st.autoEye == 1) st.quickEye = true;
  }
  st.promptClear = true;
  st.pmaRedraw = true;
}

void LeEyeScanKey(LmhEyeState& st) {
  // The full scan to kEyeLimit, drawn at double size over the place of the eye box.
  TQ27m_EyeScan(st.xcvrSx, leKept.lane, leKept.bw, kEyeLimit, st.eye);
  DrawEye2x(kLeEyeX, kLeEyeY, st.eye, kEyeDrawOnly, 0);
}

void LeQuickEyeKey(LmhEyeState& st) { st.quickEye = true; }
void LeAutoEyeKey(LmhEyeState& st) { st.autoEye = st.autoEye == 0 ? 1 : 0; }

void LeEyeParamKey(LmhEyeState& st) {
  // Both are typed in decimal, and each prompt's row is blanked over 78 columns.
  leKept.lane = LeDecimal(LeAsk(" Input Eye_lch (0-20) "));
  LeBlankRow(kLeRowBlank);
  leKept.bw = LeDecimal(LeAsk(" Input Eye_bw (0-3) "));
  LeBlankRow(kLeRowBlank);
  st.pmaRedraw = true;
}

// For example, with four devices: 0, 1, 2, 3, 4, then 0 again.
void LeSelectKey(LmhEyeState& st) { st.select = (st.select + 1) % (kLmhDevices + 1); }

void LeClearCountersKey(LmhEyeState&) { Tq27n_DisChErr(kLeCounterRow, kLeCounterCol, 1); }

// The channel is reset first, then the device rows are switched off or on again.
void LeUpdateKey(LmhEyeState& st) {
  Tulp_ComReset();
  st.status = st.status == 1 ? 0 : 1;
}

// Only the text console returns here. The table's kLeave leaves the menu.
void LeQuitKey(LmhEyeState&) { plat::Scr().OpenText(); }

void LeRangeKey(LmhEyeState& st) {
  // Stored for the hit maps only; nothing is written to the devices.
  st.range = LeDecimal(LeAsk(" Vertical EOM range(0,1,2,3,4=Auto)"));
  st.promptClear = true;
}

void LeVodKey(LmhEyeState& st) {
  st.vod = LeDecimal(LeAsk(" VOD (0-7)"));
  // Bit 5 and the value in bits 0 to 2 under mask 0x27: VOD 3 writes 0x23.
  LePage5Write(st, 0x30, st.vod | 0x20, 0x27);
  st.promptClear = true;
  if (st.autoEye == 1) st.quickEye = true;
}

void LeEmphKey(LmhEyeState& st) {
  st.emph = LeDecimal(LeAsk(" DeEmph (0-7)"));
  // Bit 6 and the value in bits 0 to 2 under mask 0x47: 5 writes 0x45.
  LePage5Write(st, 0x31, st.emph | 0x40, 0x47);
  st.promptClear = true;
  if (st.autoEye == 1) st.quickEye = true;
}

// "I" and "C" take their value and leave the devices alone.
void LeAdaptKey(LmhEyeState& st) {
  LeAsk(" Adapt Manual Mode (0-3)");
  st.promptClear = true;
}
void LeCtleKey(LmhEyeState& st) {
  LeAsk(" Manual Ctle value (hexa)");
  st.promptClear = true;
}

// "G": every device, whatever the selection, re-initialised for 10G.
void Le10gKey(LmhEyeState& st) {
  // Rate 2 sets the hit maps' start row to 16. Each device is re-initialised and its CDR reset
  // before its 10G set-up.
  st.rate = 2;
  for (int d = 1; d <= kLmhDevices; ++d) {
    Tulp_LMH_ReIni(d);
    Tulp_LMH_CdrReset(d);
    if (LeDriver(d)) {
      Tulp_LMH_CdIni(d);
      Tulp_LMH_CdRate10G(d);
    } else {
      Tulp_LMH_EqRate10G(d);
    }
  }
}

// "L" and "H": the same SDI set-up on the range; only the rate state differs.
void LeSdiKey(LmhEyeState& st) {
  // "l" and "L" give rate 1 (hit maps from row 60). "h" and "H" give rate 3.
  st.rate = UCase(MenuKeyPressed()) == "L" ? 1 : 3;
  for (int d = LeFirst(st); d <= LeLast(st); ++d) {
    if (LeDriver(d)) {
      Tulp_LMH_CdIni(d);
      Tulp_LMH_CdRateSdi(d);
    } else {
      Tulp_LMH_EqRateSdi(d);
    }
  }
}

void LeCdrResetKey(LmhEyeState& st) {
  for (int d = LeFirst(st); d <= LeLast(st); ++d) Tulp_LMH_CdrReset(d);
}

void LeReinitKey(LmhEyeState& st) {
  for (int d = LeFirst(st); d <= LeLast(st); ++d) {
    Tulp_LMH_ReIni(d);
    Tulp_LMH_CdrReset(d);
  }
  // The next pass checks the link again and redraws the whole frame.
  st.linkCheck = true;
  st.redraw = true;
}

// The devices' hit maps from the rate's start row, "EOM.txt" the last one; "e" one
// sweep, "E" sweeps until a key, which is dropped.
void LeHitMapsKey(LmhEyeState& st) {
  // Lower-case "e" does one sweep. "E" repeats full sweeps of the range, and a key is noticed only
  // after a sweep ends.
  const int startRow = st.rate == 1 ? 60 : 16;
  const bool once = MenuKeyPressed() == "e";
  for (;;) {
    for (int d = LeFirst(st); d <= LeLast(st); ++d) {
      Tulp_LMH_EyeScan(d, st.range, kLeEomValue, st.eom);
      DrawEomMap(d - 1, startRow, st.eom, 0, 0);
      // Written after each device, so the file ends up with the map of the last device of the
      // range.
      SaveEomTxt(st.eom);
      LeFifoCheck("Receive FIFO not empty in EOM ");
    }
    if (once || !plat::Inkey().empty()) return;
  }
}

// Except "Q", "q" and Esc, every key stays in the menu, and LePass does the work a key has left in
// the flags.
constexpr MenuKey<LmhEyeState> kLeKeys[] = {
    {{"7"}, MENU_CALL(LeIniMcoKey, st), MenuNext::kStay},
    {{"8"}, MENU_CALL(LeBypassKey, st), MenuNext::kStay},
    {{KeyRight, KeyLeft}, MENU_CALL(LeParamKey, st), MenuNext::kStay},
    {{KeyUp, KeyDown}, MENU_CALL(LeStepKey, st), MenuNext::kStay},
    {{KeyEnter}, MENU_CALL(LePmaValueKey, st), MenuNext::kStay},
    {{"o", "O"}, MENU_CALL(LeEyeScanKey, st), MenuNext::kStay},
    {{"k", "K"}, MENU_CALL(LeQuickEyeKey, st), MenuNext::kStay},
    {{"y", "Y"}, MENU_CALL(LeAutoEyeKey, st), MenuNext::kStay},
    {{"x", "X"}, MENU_CALL(LeEyeParamKey, st), MenuNext::kStay},
    {{"n", "N"}, MENU_CALL(LeSelectKey, st), MenuNext::kStay},
    {{" "}, MENU_CALL(LeClearCountersKey, st), MenuNext::kStay},
    {{"u", "U"}, MENU_CALL(LeUpdateKey, st), MenuNext::kStay},
    {{"q", "Q", KeyEsc}, MENU_CALL(LeQuitKey, st), MenuNext::kLeave},
    {{"v", "V"}, MENU_CALL(LeRangeKey, st), MenuNext::kStay},
    {{"a", "A"}, MENU_CALL(LeVodKey, st), MenuNext::kStay},
    {{"p", "P"}, MENU_CALL(LeEmphKey, st), MenuNext::kStay},
    {{"i", "I"}, MENU_CALL(LeAdaptKey, st), MenuNext::kStay},
    {{"c", "C"}, MENU_CALL(LeCtleKey, st), MenuNext::kStay},
    {{"g", "G"}, MENU_CALL(Le10gKey, st), MenuNext::kStay},
    {{"l", "L", "h", "H"}, MENU_CALL(LeSdiKey, st), MenuNext::kStay},
    {{"z", "Z"}, MENU_CALL(LeCdrResetKey, st), MenuNext::kStay},
    {{"r", "R"}, MENU_CALL(LeReinitKey, st), MenuNext::kStay},
    {{"e", "E"}, MENU_CALL(LeHitMapsKey, st), MenuNext::kStay},
    // "9" and every other key: the next pass.
    {{}, "none", nullptr, MenuNext::kStay},
};

// No clear between passes, the cursor parked on the prompt row, and LePass every 10 ms.
constexpr Menu<LmhEyeState> kLeMenu{.keys = kLeKeys,
                                    .clear = MenuClear::kNone,
                                    .cursorRow = kLePromptRow,
                                    .cursorCol = 1,
                                    .refresh = LePass,
                                    .refreshMs = 10};

}  // namespace

std::span<const MenuKey<LmhEyeState>> LmhEyeMenuKeys() { return kLeKeys; }

// Each opening starts from a fresh state, so status 1, range 2, a full redraw and a link check.
// Only the lane and bandwidth carry over, in leKept.
void Tulp_LmhEyeMenu() {
  LmhEyeState st;
  // The module number times 256 is the selector the PMA and eye routines are given.
  st.xcvrSx = G.nMod * 256;
  DimEyeMap(st.eye);
  DimEomMap(st.eom);
  ScreenInit();
  RunMenu(kLeMenu, st);
}
