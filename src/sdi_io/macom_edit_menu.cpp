// "Edit MACOM Register" (tulp_chip_editors.h): one register of one MACOM unit at a time,
// read again after every change, changed by the weight 2^s of the adjust step; beside
// it the PMA parameters and the eye of the selected module's transceiver lane.
#include <cstdint>
#include <string>

#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/channel_status.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/tulp_macom.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "sdi_io/settings.h"
#include "sdi_io/tulp_chip_editors.h"
#include "transceiver/eye_draw.h"
#include "transceiver/eye_scan.h"

namespace {

// Runs a live register editor for one MACOM unit. RunMenu calls MePass every 10 ms, which clamps
// the register index, draws the legend once and reprints the unit, step, auto-eye flag and
// lane/setting. It rereads the register line and the PMA column only when a key handler has set
// regLine or pmaRedraw. Handlers in kMeKeys change MacomEditState or write the chip and then set
// those flags, so each write is followed by a fresh read on the next pass. Lane and setting live
// in meKept, outside the per-opening state.
constexpr int kMeFirstLane = 20, kMeFirstBw = 3;
constexpr int kMeUnits = 4, kMeLastReg = 127, kMePageStep = 5;
constexpr int kMePmaParams = 8, kMePmaRow = 12, kMePmaCol = 70;
constexpr int kMePromptRow = 10, kMeRowBlank = 78;
constexpr int kMeEyeX = 200, kMeEyeY = 215;
constexpr int kMeCounterRow = 16, kMeCounterCol = 2;
constexpr size_t kMeRegLineWidth = 50;

// The lane and the eye setting, kept for the run.
struct MeKept {
  int lane = kMeFirstLane, bw = kMeFirstBw;
};
// Outlives each opening; ResetMeKept, registered with Q3M_STATE_RESET, puts back lane 20 and
// setting 3.
MeKept meKept;
void ResetMeKept() { meKept = {}; }
Q3M_STATE_RESET(ResetMeKept);

// Indexed by unit - 1; MePass checks 1 to 4 first, so any other unit number prints without a name.
constexpr const char* kMeUnitNames[] = {" - EQ1 ", " - CD1 ", " - EQ2 ", " - CD2 "};

struct MeStaticRow {
  int row;
  const char* text;
};
constexpr MeStaticRow kMeStatic[] = {
    {1, "Edit MACOM Register "},
    {3, " <F1-F4>  Select Unit Add.......:"},
    {4, " <1>-<F>  Select Adjust Step....:                                    PMA Adj "},
    {5, "                                                                             "},
    {6, " <L> Load RegSet    <O> Eye Opening          < > Clr Cnt             <CUp>   "},
    {7, " <S> Save RegSet    <*> Quick Eye            <X> EParam              <CDn>   "},
    {8, " <V> View RegSet    <Y> Auto Quick Eye       <Z>                     <+>     "},
    {9, "                                                                     <->     "},
    {14, " Pvid PCnt  CrcCnt"},
    {24, " <Up><Dn><Pu><Pd><Home><End> Sel_Reg     <Lf><Rg><ENTER> Sel_RegValue"},
};

}  // namespace

// One opening of the editor.
struct MacomEditState {
  // Points at the caller's int, so a unit chosen with F1 to F4 is still there after leaving.
  int* unit = nullptr;
  int reg = 0;
  // MeWeightKey adds to or subtracts from this copy, so it must be reread after every write; each
  // handler that writes sets regLine for that.
  int value = 0;   // the register's value as last read
  int step = 0;    // the weight is 2^step
  int xcvrSx = 0;  // the selector of the PMA and eye routines
  int param = 0;   // the PMA parameter selected
  int autoEye = 0;
  // All three start true so the first pass draws the legend, the register line and the PMA column.
  bool firstDraw = true, regLine = true, pmaRedraw = true;
  EyeMap eye;
};

namespace {

void MeDrawStatic(MacomEditState& st) {
  for (const MeStaticRow& r : kMeStatic) PrintAt(r.row, 1, 15, r.text);
  st.firstDraw = false;
}

// The label is padded with dots, or cut, to 50 characters so the value always lands in the same
// column.
void MeRegisterLine(MacomEditState& st) {
  Tulp_MAC_SPI_Rd(*st.unit, st.reg, st.value);
  std::string text = HexByte(st.reg) + " Register " + HexByte(st.reg);
  text.resize(kMeRegLineWidth, '.');
  PrintAt(12, 1, 14, text + " : " + HexByte(st.value));
  st.regLine = false;
}

// Each of the 8 parameters is read for the kept lane; the selected one is drawn in colour 10, the
// rest in 14.
void MePmaColumn(MacomEditState& st) {
  for (int k = 0; k < kMePmaParams; ++k) {
    int value = 0;
    Rd_Emphasis(st.xcvrSx, meKept.lane, k, value);
    PrintAt(kMePmaRow + k, kMePmaCol, k == st.param ? 10 : 14, StrZS(value, 3));
  }
  st.pmaRedraw = false;
}

// The register brought back into 0 to 127 after the last key, then the pass.
void MePass(MacomEditState& st) {
  st.reg = st.reg < 0 ? 0 : st.reg > kMeLastReg ? kMeLastReg : st.reg;
  if (st.firstDraw) MeDrawStatic(st);
  const int unit = *st.unit;
  PrintAt(3, 35, 14, Hex(uint32_t(unit)) + (unit >= 1 && unit <= kMeUnits ? kMeUnitNames[unit - 1] : ""));
  // Shows the weight 1 << step in four hex digits; step 3 shows 0008.
  PrintAt(4, 35, 14, Hex(uint32_t(1) << st.step, 4));
  PrintAt(8, 40, 14, Hex(uint32_t(st.autoEye)));
  PrintAt(7, 57, 14, StrZ(meKept.lane, 2) + "/" + Hex(uint32_t(meKept.bw)));
  if (st.regLine) MeRegisterLine(st);
  if (st.pmaRedraw) MePmaColumn(st);
  Tq27n_DisChErr(kMeCounterRow, kMeCounterCol, 0);
}

// ---- Prompts ----

std::string MeAsk(const std::string& prompt) {
  // After the answer the row is overwritten with 78 spaces so the next prompt starts on a blank
  // row.
  plat::Scr().Locate(kMePromptRow, 1);
  const std::string answer = plat::LineInput(prompt);
  PrintAt(kMePromptRow, 1, 7, std::string(kMeRowBlank, ' '));
  return answer;
}

// ---- Keys ----

const plat::KeyCode& MeKey() { return MenuKeyPressed(); }

void MeEyeBox(MacomEditState& st) {
  int left = 0, right = 0, centre = 0, down = 0, up = 0;
  TQ27m_EyeAuto(st.xcvrSx, meKept.lane, meKept.bw, left, right, centre, down, up, st.eye);
  DrawEyeBox(kMeEyeX, kMeEyeY, left, right, centre, down, up);
}

void MePmaSelectKey(MacomEditState& st) {
  // Ctrl-Down moves the selection to the next parameter and any other key here to the previous
  // one, held within 0 to 7.
  if (MeKey() == KeyCtrlDown) st.param = st.param < kMePmaParams - 1 ? st.param + 1 : st.param;
  else st.param = st.param > 0 ? st.param - 1 : 0;
  st.pmaRedraw = true;
}

void MePmaStepKey(MacomEditState& st) {
  int value = 0;
  Rd_Emphasis(st.xcvrSx, meKept.lane, st.param, value);
  // The written value is the one just read plus or minus 1; with auto-eye at 1 the quick eye is
  // redrawn after each step.
  TQ27m_Wr_Emphasis(st.xcvrSx, meKept.lane, st.param, value + (MeKey() == "+" ? 1 : -1));
  if (st.autoEye == 1) MeEyeBox(st);
  st.pmaRedraw = true;
}

void MeEyeScanKey(MacomEditState& st) {
  TQ27m_EyeScan(st.xcvrSx, meKept.lane, meKept.bw, kEyeLimit, st.eye);
  DrawEye2x(kMeEyeX, kMeEyeY, st.eye, kEyeDrawOnly, 0);
}

// Toggles between 0 and 1; only the value 1 makes MePmaStepKey redraw the eye.
void MeAutoEyeKey(MacomEditState& st) { st.autoEye = st.autoEye == 0 ? 1 : 0; }

void MeEyeParamKey(MacomEditState& st) {
  meKept.lane = int(Val(MeAsk(" Input Eye_lch (0-20) ")));
  meKept.bw = int(Val(MeAsk(" Input Eye_bw (0-3) ")));
  st.pmaRedraw = true;
}

void MeClearCountersKey(MacomEditState&) { Tq27n_DisChErr(kMeCounterRow, kMeCounterCol, 1); }

// "0" to "9" and "a" to "F" give steps 0 to 15; with a byte value, steps 8 and above make Left and
// Right write nothing.
void MeStepKey(MacomEditState& st) { st.step = ValHex(MeKey()); }

void MeUnitKey(MacomEditState& st) {
  *st.unit = uint8_t(MeKey()[1]) - uint8_t(plat::KeyCode(KeyF1)[1]) + 1;
  st.regLine = true;
}

void MeRegisterKey(MacomEditState& st) {
  const plat::KeyCode& k = MeKey();
  // Results may leave 0 to 127, such as reg 2 with PgUp giving -3; the next MePass clamps to 0
  // before MeRegisterLine reads.
  if (k == KeyUp) st.reg -= 1;
  else if (k == KeyDown) st.reg += 1;
  else if (k == KeyPgUp) st.reg -= kMePageStep;
  else if (k == KeyPgDn) st.reg += kMePageStep;
  else if (k == KeyHome) st.reg = 0;
  else st.reg = kMeLastReg;
  st.regLine = true;
}

// Left takes the weight away only from a value that holds it; Right adds it only while
// the sum stays a byte.
void MeWeightKey(MacomEditState& st) {
  // Left tests every bit from the step up, not only the step bit: value 0x08 at step 2 gives 8 >>
  // 2 = 2, so 0x04 is written; value 0x03 at step 2 gives 0, no write. Right on 0xFE at step 1
  // reaches 256, no write.
  const int weight = 1 << st.step;
  if (MeKey() == KeyLeft) {
    if ((st.value >> st.step) != 0) Tulp_MAC_SPI_Wr(*st.unit, st.reg, st.value - weight);
  } else if (st.value + weight < 256) {
    Tulp_MAC_SPI_Wr(*st.unit, st.reg, st.value + weight);
  }
  // Set even when nothing was written, so the line is read again anyway.
  st.regLine = true;
}

void MeValueKey(MacomEditState& st) {
  int32_t value = 0;
  HexValueAnswer(MeAsk(" Input new value (hexa)"), value);
  // Only the low byte is written; an answer of 1A5 writes A5.
  Tulp_MAC_SPI_Wr(*st.unit, st.reg, value & 0xFF);
  st.regLine = true;
}

// Puts the console back in text mode; the entry's kLeave then ends RunMenu.
void MeQuitKey(MacomEditState&) { plat::Scr().OpenText(); }

// "0" to "9" and the letters a to f share MeStepKey; the last entry has no keys and takes every
// key not listed above.
constexpr MenuKey<MacomEditState> kMeKeys[] = {
    {{KeyCtrlDown, KeyCtrlUp}, MENU_CALL(MePmaSelectKey, st), MenuNext::kStay},
    {{"+", "-"}, MENU_CALL(MePmaStepKey, st), MenuNext::kStay},
    {{"o", "O"}, MENU_CALL(MeEyeScanKey, st), MenuNext::kStay},
    {{"*"}, MENU_CALL(MeEyeBox, st), MenuNext::kStay},
    {{"y", "Y"}, MENU_CALL(MeAutoEyeKey, st), MenuNext::kStay},
    {{"x", "X"}, MENU_CALL(MeEyeParamKey, st), MenuNext::kStay},
    {{" "}, MENU_CALL(MeClearCountersKey, st), MenuNext::kStay},
    {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, MENU_CALL(MeStepKey, st), MenuNext::kStay},
    {{"a", "A", "b", "B", "c", "C", "d", "D", "e", "E", "f", "F"}, MENU_CALL(MeStepKey, st), MenuNext::kStay},
    {{KeyF1, KeyF2, KeyF3, KeyF4}, MENU_CALL(MeUnitKey, st), MenuNext::kStay},
    {{KeyUp, KeyDown, KeyPgUp, KeyPgDn, KeyHome, KeyEnd}, MENU_CALL(MeRegisterKey, st), MenuNext::kStay},
    {{KeyLeft, KeyRight}, MENU_CALL(MeWeightKey, st), MenuNext::kStay},
    {{KeyEnter}, MENU_CALL(MeValueKey, st), MenuNext::kStay},
    {{KeyEsc, "q", "Q"}, MENU_CALL(MeQuitKey, st), MenuNext::kLeave},
    // "L", "S", "V", "Z" and every other key: the next pass.
    {{}, "none", nullptr, MenuNext::kStay},
};

// No clearing between passes; the screen is kept and only the fields MePass prints change.
constexpr Menu<MacomEditState> kMeMenu{.keys = kMeKeys,
                                       .clear = MenuClear::kNone,
                                       .cursorRow = kMePromptRow,
                                       .cursorCol = 1,
                                       .refresh = MePass,
                                       .refreshMs = 10};

}  // namespace

std::span<const MenuKey<MacomEditState>> MacomEditMenuKeys() { return kMeKeys; }

void Tulp_MacomEditMenu(int& unit) {
  // The unit is set back to 1 on every opening; the lane and setting are not.
  unit = 1;
  MacomEditState st;
  st.unit = &unit;
  // Module number times 256 as the selector; module 2 gives 512.
  st.xcvrSx = G.nMod * 256;
  // The eye map is set up before any key can run an eye routine on it.
  DimEyeMap(st.eye);
  ScreenInit();
  RunMenu(kMeMenu, st);
}
