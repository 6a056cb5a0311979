// The GS unit menu's entry, detection, redraw and live fields (gs_unit_menu.h).
#include <algorithm>
#include <string>

#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/gs_reg_files.h"
#include "pic/gs_spi.h"
#include "pic/pic_fw_list.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/state_reset.h"
#include "sdi_io/gs_unit_menu.h"
#include "sdi_io/settings.h"

namespace {

constexpr int kGsTraceCheck = 2;
// The waits of detect mode 2: 10 ms before the reset command is sent on the board's link and 500
// ms after it, before the register set is loaded.
constexpr int kGsResetBeforeMs = 10, kGsResetAfterMs = 500;
// Sent as it stands on the state's link, between the two waits, only when the detect mode is 2.
constexpr char kGsResetCmd[] = "\x1B\x0B";
constexpr int kGsUnits = 4;
constexpr int kGsRegLineRow = 12, kGsRegLineWidth = 50;
constexpr int kGsPmaParams = 8;
constexpr int kGsSupplyRow = 3, kGsSupply18Col = 70, kGsSupply33Col = 75;
constexpr float kGsBandSlack = 1e-4f;  // the readings' steps are 2 mV: the bounds count as inside
constexpr const char* kGsKeyLine = " <Up><Dn><Pu><Pd><Home><End> Sel_Reg     <Lf><Rg><ENTER> Sel_RegValue";

// What the menu keeps between its calls: the supply readings and the eye map of the last
// GS eye scan.
struct GsKept {
  float v18 = 0, v33 = 0;
  EyeMap eye;
};
// Shared by every opening of the menu; ResetGsKept, handed to Q3M_STATE_RESET, zeroes both
// readings and dimensions the eye map again.
GsKept gsKept;
void ResetGsKept() {
  gsKept = GsKept{};
  DimEyeMap(gsKept.eye);
}
Q3M_STATE_RESET(ResetGsKept);

// The size of register set 0. Zero means there is no register line, and Pass clamps the register
// index to 0.
int GsRegCount() { return G.gRegCnt(0); }

// Every chip read of this file goes through here: command 1 on the state's link (Tulp or
// selector), for a unit 1 to 4 and a 16-bit register address.
int GsRead(const GsUnitState& st, int unit, int reg) { return GsSpiCmd(GsLink(st), 1, 0, unit, reg, 0); }

// The version registers, or the status registers, of the component's register page.
int GsPageReg(const GsUnitState& st, int low) { return st.compCode == 0 ? 0x7300 | low : low; }

// The component code picks the set: 0 loads GS121xx.dat, 1 loads GS122xx.dat. Any higher code only
// shows the raw comp byte. The directory is changed to the program's own first so the relative
// name resolves there.
void GsLoadRegisterSet(const GsUnitState& st) {
  if (st.compCode > 1) {
    ErrMsg("Board Comp value not managed: 0x" + HexByte(st.comp));
    return;
  }
  plat::ChDir(plat::ExePath());
  Tulp_GS_LdRegVal(st.compCode == 0 ? "GS121xx.dat" : "GS122xx.dat", 0);
}

// "0102-0304  ..." for the four units.
std::string GsFirmwareText(const GsUnitState& st) {
  std::string text;
  // Each unit adds 4+1+4 hex characters and two blanks. The final blanks are trimmed, so four
  // units give 42 characters, compared as they stand with the firmware list's text.
  for (int unit = 1; unit <= kGsUnits; ++unit) {
    const int first = GsRead(st, unit, GsPageReg(st, 0x81)), second = GsRead(st, unit, GsPageReg(st, 0x82));
    text += Hex(uint32_t(first), 4) + "-" + Hex(uint32_t(second), 4) + "  ";
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// With bounds 1.71 to 1.89, a reading stored as 1.7099999 still counts as inside, because of the
// 1e-4 slack.
bool GsInBand(float v, float low, float high) { return v >= low - kGsBandSlack && v <= high + kGsBandSlack; }

void GsShowSupply(int col, float v, float low, float high) {
  // Green (10) inside the band, red (12) outside it.
  PrintAt(kGsSupplyRow, col, GsInBand(v, low, high) ? 10 : 12, StrReal(v, 1, 2, "0"));
}

// Static rows first, then the label over the first 10 columns of row 1. The firmware decision is
// made here, so fwFile follows the key of the last detection.
void GsRedraw(GsUnitState& st) {
  const GsUnitLayer& layer = st.layer;
  ClrScr();
  PrintAt(1, 1, 15, layer.firmwareRow);
  int row = 5;
  for (const char* text : layer.legend) PrintAt(row++, 1, 15, text);
  PrintAt(1, 1, 13, st.label.substr(0, 10));

  int sta = 0, upd = 0;
  std::string gp, newFin;
  PicUpdDecide(0, st.key, sta, gp, upd, newFin);
  st.fwFile = newFin + ".hex";
  // The firmware text and the register line are read only when a board type was detected. A redraw
  // therefore asks for one register read, which GsRegisterLine then clears.
  st.showRegister = st.type != 0;
  if (st.type != 0) {
    const std::string text = GsFirmwareText(st);
    PrintAt(1, 21, text == gp ? 10 : 12, text);
  }
  if (layer.redrawExtra) layer.redrawExtra(st);
  // sta 0 and 1 name what is unknown. Otherwise upd 1 asks for an update and any other value reads
  // "All Ok". The line is green only for sta 2 with no update.
  const char* verdict = sta == 0 ? " - Cfg Not Known!" : sta == 1 ? " - FW Not Known!" : upd == 1 ? " - Upd required!"
                                                                                              : " - All Ok";
  PrintAt(3, 2, sta == 2 && upd != 1 ? 10 : 12, st.desc + verdict);
  bool only18 = false;
  if (layer.showsSupplies(st.type, st.revision, only18)) {
    GsShowSupply(kGsSupply18Col, gsKept.v18, 1.71f, 1.89f);
    if (!only18) GsShowSupply(kGsSupply33Col, gsKept.v33, 3.13f, 3.47f);
  }
  // ClrScr wiped the PMA column, so the next part of the same pass rewrites it.
  st.pmaRedraw = true;
  st.redraw = false;
}

void GsStatusRegisters(GsUnitState& st) {
  const GsUnitLayer& layer = st.layer;
  std::string text = layer.statusTitle;
  // Registers 0x86, 0x87 and 0x88 of the current unit, joined by "-", for example title +
  // "0001-0000-00FF". The flag is cleared so each request reads them once.
  for (int low = 0x86; low <= 0x88; ++low) {
    const int reg = layer.statusPage73 ? 0x7300 | low : GsPageReg(st, low);
    text += (low > 0x86 ? "-" : "") + Hex(uint32_t(GsRead(st, st.unit, reg)), 4);
  }
  PrintAt(layer.statusRow, layer.statusCol, 14, text);
  st.statusRequest = false;
}

void GsRegisterLine(GsUnitState& st) {
  // Cleared first, so an empty set does not retry on every pass. regValue keeps the value read for
  // the register keys.
  st.showRegister = false;
  if (GsRegCount() == 0) return;
  const int address = G.gRegAdd(0, st.regIndex);
  st.regValue = GsRead(st, st.unit, address);
  std::string line = " " + Hex(uint32_t(address) & 0xFFFF, 4) + " " + G.gRegName(0, st.regIndex);
  // Pads the name with dots, or cuts it, to exactly 50 characters, so the value always starts at
  // column 54.
  line.resize(kGsRegLineWidth, '.');
  PrintAt(kGsRegLineRow, 1, 10, line + " : " + Hex(uint32_t(st.regValue), 4));
}

void GsPmaColumn(GsUnitState& st) {
  // The eight values sit in rows pmaRow to pmaRow+7. The one at pmaIndex is green (10) and the
  // others yellow (14).
  for (int k = 0; k < kGsPmaParams; ++k) {
    int value = 0;
    Rd_Emphasis(st.Sx, st.lane, k, value);
    PrintAt(st.layer.pmaRow + k, st.layer.pmaCol, k == st.pmaIndex ? 10 : 14, StrZS(value, 3));
  }
  st.pmaRedraw = false;
}

}  // namespace

float GsSupply18() { return gsKept.v18; }
float GsSupply33() { return gsKept.v33; }
const EyeMap& GsUnitEyeMap() { return gsKept.eye; }

// The Tulp layer always uses its one channel whatever Sx holds. The selector's layer takes its
// link from Sx.
SdiLink GsLink(const GsUnitState& st) { return st.layer.tulp ? TulpLink() : ZulpLink(st.Sx); }

namespace gs_unit {

EyeMap& KeptEye() { return gsKept.eye; }

// The order matters: detection, supplies read only where the layer shows them, debug mode,
// component code, the optional chip reset, and only then the managed check and the register set.
bool DetectIfAsked(GsUnitState& st) {
  if (st.detectMode == 0) return true;
  const GsUnitLayer& layer = st.layer;
  std::string result;
  layer.detect(st.Sx, result, st.desc, st.key, st.type, st.revision, st.comp);
  bool only18 = false;
  if (layer.showsSupplies(st.type, st.revision, only18)) layer.readSupplies(st.Sx, gsKept.v18, gsKept.v33);
  layer.enterDebug(st.Sx);
  // Bits 5 to 7 of comp: comp 0x2A gives 0x2A >> 5 = 1, so GS122xx.dat is loaded.
  st.compCode = st.comp >> 5 & 7;
  if (st.detectMode == 2) {
    plat::SleepFixed(kGsResetBeforeMs);
    LinkPrint(GsLink(st), 0, kGsResetCmd);
    plat::SleepFixed(kGsResetAfterMs);
  }
  // Cleared before the managed check, so an unmanaged board is not detected again on a later call.
  st.detectMode = 0;
  if (!layer.managed(st.type)) {
    ErrMsg("Board Type not Managed: " + st.desc);
    return false;
  }
  GsLoadRegisterSet(st);
  st.redraw = true;
  return true;
}

void DetectAfterKey(GsUnitState& st) {
  // For keys only. At the entry, RunGsUnitMenu checks the result itself and does not start the
  // menu.
  if (!DetectIfAsked(st)) LeaveMenu();
}

void Pass(GsUnitState& st) {
  // The end of the last pass: the register index within the set.
  st.regIndex = std::max(0, std::min(st.regIndex, GsRegCount() - 1));
  if (st.redraw) GsRedraw(st);
  PrintAt(24, 1, 7, kGsKeyLine);
  PrintAt(5, 35, 14, UnitText(st));
  // The increment, not the step, in four hex digits: step 3 shows "0008".
  PrintAt(6, 35, 14, Hex(uint32_t(1 << st.step), 4));
  st.layer.eyeFields(st);
  if (st.statusRequest) GsStatusRegisters(st);
  if (st.showRegister) GsRegisterLine(st);
  plat::Scr().SetFg(7);
  if (st.pmaRedraw) GsPmaColumn(st);
  plat::Scr().SetFg(7);
  // Every pass draws the error block without clearing it. Only the space key clears it.
  st.layer.errorBlock(st, 0);
}

}  // namespace gs_unit

// Each opening starts on lane A with step, register, PMA index and auto-eye at 0. Detection is
// forced (mode 1), and the 10 ms pass runs only when the board's type is managed.
void RunGsUnitMenu(GsUnitState& st, std::span<const MenuKey<GsUnitState>> keys) {
  G.gGsSpiTrace = kGsTraceCheck;
  st.lane = st.laneA;
  st.step = st.regIndex = st.pmaIndex = st.autoEye = 0;
  st.gsEyeX = st.layer.gsEyeX;
  ScreenInit();
  Tulp_PIC_Version();
  st.detectMode = 1;
  if (gs_unit::DetectIfAsked(st)) {
    const Menu<GsUnitState> menu{.keys = keys, .clear = MenuClear::kNone, .refresh = gs_unit::Pass, .refreshMs = 10};
    RunMenu(menu, st);
  }
  // A board type it does not manage leaves the menu too: the caller gets the text
  // console back either way.
  if (plat::Scr().Graphics()) plat::Scr().OpenText();
}
