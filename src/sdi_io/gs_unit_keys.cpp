// The keys of the GS unit menu (gs_unit_menu.h), shared by both layers' key tables.
// The menu compares keys after upper-casing them; "e", "z", "v" and "f" as typed differ
// from their capitals.
#include <algorithm>
#include <string>
#include <utility>

#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/gs_reg_files.h"
#include "pic/gs_spi.h"
#include "pic/pic_fw_list.h"
#include "platform/io.h"
#include "sdi_io/gs_unit_menu.h"
#include "sdi_io/settings.h"
#include "transceiver/eye_draw.h"

namespace {

// The pixel row at which the eye pictures and eye boxes are drawn.
constexpr int kGsEyeY = 215;
// The highest PMA index that Ctrl+Down reaches; the lowest is 0.
constexpr int kGsLastPma = 7;
constexpr int kGsPageStep = 5;
// The largest step AskStep accepts; a step of s moves a register value by 2^s.
constexpr int kGsLastStep = 15;
constexpr int kGsFirstFixedReg = 0x7380;  // registers from here on are not asked for
// RegisterUp keeps values below this, within 16 bits.
constexpr int kGsRegLimit = 0x10000;
// The prompt line: row 24, cleared for 78 columns from column 1.
constexpr int kGsPromptRow = 24, kGsPromptWidth = 78;
constexpr int kGsLducMs = 150, kGsRes7FMs = 500;
// The x position of the GS eye picture, indexed by the unit number that SelectUnit sets.
constexpr int kGsEyeUnitX[] = {160, 160, 300, 160, 300};  // by unit
constexpr char kGsLducCmd[] = "\x1B\x11";

const plat::KeyCode& GsKey() { return MenuKeyPressed(); }

void GsClearPrompt() { PrintAt(kGsPromptRow, 1, plat::Scr().Fg(), std::string(kGsPromptWidth, ' ')); }

void GsWrite(const GsUnitState& st, int reg, int value) { GsSpiCmd(GsLink(st), 0, 0, st.unit, reg, value); }

// A register can be stepped only when the list has registers and a value was read; a negative
// regValue counts as none.
bool GsRegisterShown(const GsUnitState& st) { return G.gRegCnt(0) > 0 && st.regValue >= 0; }

// Module 0 gives "A", module 2 gives "C".
std::string GsModuleLetter(int m) { return std::string(1, char('A' + m)); }

// The firmware file the list chooses for a board's key.
std::string GsChosenFile(const std::string& key) {
  int sta = 0, upd = 0;
  std::string gp, newFin;
  // Only the file name that PicUpdDecide chooses is used; its other results are dropped.
  PicUpdDecide(0, key, sta, gp, upd, newFin);
  return newFin + ".hex";
}

// Every codec module's board in turn that the layer takes (by the selector's module field,
// or by the module selection); the selection is the caller's again afterwards.
template <class Step>
void GsEachModule(GsUnitState& st, bool flash, Step step) {
  const GsUnitLayer& layer = st.layer;
  // The selection to come back to once every module has been visited.
  const int keep = layer.keepModule(st);
  for (int m = 0; m <= G.gModMax; ++m) {
    // Modules the layer can't switch to are passed over.
    if (!layer.toModule(st, keep, m, flash)) continue;
    std::string result, desc, key;
    int type = 0, revision = 0, comp = 0;
    // Detection is handed to the step to run when it wants: GsFlashAll prints its heading first,
    // and GsVerifyAll prints the description it returns.
    step(m, [&] {
      st.layer.detect(st.Sx, result, desc, key, type, revision, comp);
      return std::pair{desc, GsChosenFile(key)};
    });
  }
  layer.restoreModule(st, keep);
}

void GsVerifyAll(GsUnitState& st) {
  plat::Screen& s = plat::Scr();
  GsEachModule(st, false, [&](int m, auto detect) {
    const auto [desc, file] = detect();
    s.SetFg(7);
    s.Print("Module-" + GsModuleLetter(m) + ": ");
    s.SetFg(14);
    s.PrintLine(desc);
    int errors = 0;
    // The same call as the single-board verify, with 0 where flashing passes 1.
    st.layer.flash(st.Sx, file, 0, 1, errors);
    if (errors != 0) ErrMsg("Module-" + GsModuleLetter(m) + " - PIC Flash Verify Error:" + StrS(errors));
  });
  s.NewLine();
  s.SetFg(7);
  PressAnyKey();
}

void GsFlashAll(GsUnitState& st) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Reflash all TULP boards");
  GsEachModule(st, true, [&](int m, auto detect) {
    s.PrintLine("Module-" + GsModuleLetter(m) + " - PIC Flash Prog & Verify");
    const auto [desc, file] = detect();
    int errors = 0;
    st.layer.flash(st.Sx, file, 1, 1, errors);
    if (errors != 0) ErrMsg("Module" + GsModuleLetter(m) + " - PIC Flash Prog & Verify Error:" + StrS(errors));
    s.NewLine();
    s.NewLine();
  });
}

void GsDrawEyeBox(GsUnitState& st) {
  int left = 0, right = 0, centre = 0, down = 0, up = 0;
  // The box bounds from the automatic eye scan, drawn at the lane eye's x position.
  TQ27m_EyeAuto(st.Sx, st.lane, st.eyeSetting, left, right, centre, down, up, gs_unit::KeptEye());
  DrawEyeBox(st.layer.laneEyeX, kGsEyeY, left, right, centre, down, up);
}

// A decimal step of 0 to 15, digits only; false for anything else.
bool GsStepAnswer(const std::string& answer, int& step) {
  // " 12 " gives 12; "16", "-1", "1.5" and "123" are refused, which leaves the caller's step as it
  // was.
  const std::string t = Trim(answer);
  if (t.empty() || t.size() > 2 || t.find_first_not_of("0123456789") != std::string::npos) return false;
  const int v = int(ValLng(t));
  if (v > kGsLastStep) return false;
  step = v;
  return true;
}

}  // namespace

namespace gs_unit {

void Bidir(GsUnitState& st) {
  // O in either case sets bidirectional output to 1 and any other key of this entry to 0; debug
  // mode is left around the change and entered again.
  const bool out = UCase(GsKey()) == "O";
  st.layer.exitDebug(st.Sx);
  st.layer.bidir(st.Sx, out ? 1 : 0);
  st.layer.enterDebug(st.Sx);
}

void Lduc(GsUnitState& st) {
  LinkPrint(GsLink(st), 0, kGsLducCmd);
  // A fixed pause between the command and the new detection.
  plat::SleepFixed(kGsLducMs);
  st.detectMode = 1;
  DetectAfterKey(st);
}

void GsEye(GsUnitState& st) {
  // Lowercase e scans and draws until any key is pressed; E scans once.
  const bool repeat = GsKey() == "e";
  do {
    st.layer.gsEyeScan(st.Sx, st.unit, KeptEye());
    DrawEye2x(st.gsEyeX, kGsEyeY, KeptEye(), kEyeDrawOnly, 0);
  } while (repeat && plat::Inkey().empty());
}

void Res7F(GsUnitState& st) {
  const SdiLink link = GsLink(st);
  ClrScr();
  // Reset, unit address and chip set-up go in this order, before the pause and the new detection.
  GsSpiCmd(link, 0, 1, 0, kGsResetReg, kGsResetData);
  GsSetUnitAdd(link);
  SetUpChips(link);
  st.detectMode = 1;
  plat::SleepFixed(kGsRes7FMs);
  DetectAfterKey(st);
}

void Redetect(GsUnitState& st) {
  ClrScr();
  // Z asks for detection mode 2, z for mode 1.
  st.detectMode = GsKey() == "Z" ? 2 : 1;
  DetectAfterKey(st);
}

void Verify(GsUnitState& st) {
  ClrScr();
  // V verifies every module's board against the file chosen for it; v verifies the current board
  // against st.fwFile.
  if (GsKey() == "V") {
    GsVerifyAll(st);
  } else {
    int errors = 0;
    st.layer.flash(st.Sx, st.fwFile, 0, 1, errors);
    if (errors != 0) ErrMsg("PIC Flash Verify Error:" + StrS(errors));
  }
  st.detectMode = 1;
  st.pmaRedraw = true;
  DetectAfterKey(st);
}

void Flash(GsUnitState& st) {
  // F reprograms every module's board with its chosen file; f reprograms the current board from
  // st.fwFile.
  if (GsKey() == "F") {
    GsFlashAll(st);
  } else {
    ClrScr();
    int errors = 0;
    st.layer.flash(st.Sx, st.fwFile, 1, 1, errors);
    if (errors != 0) ErrMsg("PIC Flash Prog & Verify Error:" + StrS(errors));
  }
  st.detectMode = 1;
  DetectAfterKey(st);
}

void PmaSelect(GsUnitState& st) {
  // Ctrl+Down moves to the next PMA index, up to 7; the other key of this entry moves back, down
  // to 0.
  if (GsKey() == KeyCtrlDown) st.pmaIndex = std::min(st.pmaIndex + 1, kGsLastPma);
  else st.pmaIndex = std::max(st.pmaIndex - 1, 0);
  st.pmaRedraw = true;
}

void PmaStep(GsUnitState& st) {
  int value = 0;
  Rd_Emphasis(st.Sx, st.lane, st.pmaIndex, value);
  // Read, then written back one higher for + and one lower otherwise.
  TQ27m_Wr_Emphasis(st.Sx, st.lane, st.pmaIndex, value + (GsKey() == "+" ? 1 : -1));
  // With automatic eye on, the eye box is drawn again after each change.
  if (st.autoEye == 1) GsDrawEyeBox(st);
  st.pmaRedraw = true;
}

void LaneEye(GsUnitState& st) {
  TQ27m_EyeScan(st.Sx, st.lane, st.eyeSetting, kEyeLimit, KeptEye());
  DrawEye2x(st.layer.laneEyeX, kGsEyeY, KeptEye(), kEyeDrawOnly, 0);
}

void LaneEyeBox(GsUnitState& st) { GsDrawEyeBox(st); }

// Toggles between 0 and 1.
void AutoEye(GsUnitState& st) { st.autoEye ^= 1; }

void AskLane(GsUnitState& st) {
  st.lane = int(Val(Ask(" Input Eye_lch (0-20) ", false)));
  st.pmaRedraw = true;
}

void StatusRequest(GsUnitState& st) { st.statusRequest = true; }

void ClearLinkErrors(GsUnitState& st) { st.layer.errorBlock(st, 1); }

// The digit keys give steps 0 to 9; larger steps go through AskStep.
void StepDigit(GsUnitState& st) { st.step = GsKey()[0] - '0'; }

// An answer GsStepAnswer refuses leaves the step unchanged.
void AskStep(GsUnitState& st) { GsStepAnswer(Ask(" Select Step for Adjust (0-15)", true), st.step); }

void SelectUnit(GsUnitState& st) {
  // F-keys differ in their second byte: F1 gives unit 1, F2 gives unit 2.
  const int n = uint8_t(GsKey()[1]) - uint8_t(plat::KeyCode(KeyF1)[1]) + 1;
  const bool swapped = st.type == 0x28;  // the 0x28 board's unit 2 faces lane B, its unit 4 lane A
  st.unit = n;
  // Unit 1 takes lane A and unit 3 lane B. Unit 2 takes lane A and unit 4 lane B, except on the
  // 0x28 board, where (n == 2) == swapped flips them: its unit 2 gets lane B.
  st.lane = n == 1 ? st.laneA : n == 3 ? st.laneB : (n == 2) == swapped ? st.laneB : st.laneA;
  st.gsEyeX = kGsEyeUnitX[n];
  st.showRegister = st.pmaRedraw = true;
}

void SelectRegister(GsUnitState& st) {
  const plat::KeyCode& k = GsKey();
  if (k == KeyUp) --st.regIndex;
  else if (k == KeyDown) ++st.regIndex;
  else if (k == KeyPgUp) st.regIndex -= kGsPageStep;
  else if (k == KeyPgDn) st.regIndex += kGsPageStep;
  else if (k == KeyHome) st.regIndex = 0;
  else st.regIndex = G.gRegCnt(0) - 1;
  // Clamped to the list: from index 3, PgUp gives -2 and then 0; an empty list leaves 0.
  st.regIndex = std::max(0, std::min(st.regIndex, G.gRegCnt(0) - 1));
  st.showRegister = true;
}

void RegisterDown(GsUnitState& st) {
  // Stepped down only when the value is at least 2^step: with step 4, 0x1F becomes 0x0F, but 0x0F
  // stays.
  if (GsRegisterShown(st) && st.regValue >> st.step != 0)
    GsWrite(st, G.gRegAdd(0, st.regIndex), st.regValue - (1 << st.step));
  st.showRegister = true;
}

void RegisterUp(GsUnitState& st) {
  // Stepped up only while the result stays below 0x10000: with step 15, 0x8000 is not raised.
  if (GsRegisterShown(st) && st.regValue + (1 << st.step) < kGsRegLimit)
    GsWrite(st, G.gRegAdd(0, st.regIndex), st.regValue + (1 << st.step));
  st.showRegister = true;
}

void RegisterEnter(GsUnitState& st) {
  // Registers at 0x7380 and above are not asked for; an answer HexValueAnswer refuses writes
  // nothing.
  if (GsRegisterShown(st) && G.gRegAdd(0, st.regIndex) < kGsFirstFixedReg) {
    int32_t value = 0;
    if (HexValueAnswer(Ask(" Input new value (hexa)", true), value)) GsWrite(st, G.gRegAdd(0, st.regIndex), value);
  }
  st.showRegister = true;
}

void Quit(GsUnitState&) { plat::Scr().OpenText(); }

std::string Ask(const std::string& prompt, bool questionMark) {
  // The prompt line is cleared before asking and again after, so neither prompt nor answer stays
  // on screen.
  GsClearPrompt();
  plat::Scr().Locate(kGsPromptRow, 1);
  const std::string answer = questionMark ? plat::Input(prompt) : plat::LineInput(prompt);
  GsClearPrompt();
  return answer;
}

void SetUpChips(const SdiLink& link) {
  struct Write {
    int unit, reg, value;
  };
  // The cable drivers' and the equalisers' set-up of the default unit layout.
  static constexpr Write kWrites[] = {{2, 0x731E, 0x000B}, {4, 0x731E, 0x000B}, {1, 0x732A, 0x0207},
                                      {3, 0x732A, 0x0207}, {1, 0x732B, 0x1780}, {3, 0x732B, 0x1780}};
  // Written in table order: units 2 and 4 get one register each, units 1 and 3 get two.
  for (const Write& w : kWrites) GsSpiCmd(link, 0, 0, w.unit, w.reg, w.value);
}

// The unit number in hex, followed by the layer's role text for this board type and unit.
std::string UnitText(const GsUnitState& st) { return Hex(uint32_t(st.unit)) + st.layer.role(st.type, st.unit); }

}  // namespace gs_unit
