// The GS unit menu: the live screen of the four GS chips of one SDI I/O board (two
// GS12141 equalisers and two GS12181 cable drivers on the SPI chain behind the board's
// PIC) and of the FPGA transceiver lane facing the board. Written once over the serial
// link (sdi_link.h): what the two serial layers' menus do differently is a GsUnitLayer,
// one constant table per layer.
//
// Screen: row 1 the board's label (colour 13) and the chips' firmware text from column 21
// (colour 10 when the firmware list gives the same text for the board's key, else 12);
// the status registers on request at the layer's place; row 3 the board description
// with the firmware verdict and the supply readings from column 70; rows 5 to 12 the
// legend with the unit, step, auto-eye flag and lane; row 12 the selected register of
// register set 0; the PMA values of the lane in the column of the layer; the layer's
// error block at (16, 2); row 24 the register keys and the prompts. Eye plots on the
// graphics screen at pixel row 215: the GS eye at the unit's column (ZULP) or the layer's,
// the lane's eye at the layer's column.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"
#include "pic/sdi_link.h"
#include "transceiver/eye_scan.h"

struct GsUnitState;

// The differences between the layers.
struct GsUnitLayer {
  bool tulp;  // the link: the Tulp layer's channel, else the selector's
  void (*detect)(int Sx, std::string& result, std::string& desc, std::string& key, int& type, int& revision,
                 int& comp);
  void (*enterDebug)(int Sx);
  void (*exitDebug)(int Sx);
  // Whether the board's supplies are read and shown: both rails, or the 1.8 V one only.
  bool (*showsSupplies)(int type, int revision, bool& only18);
  void (*readSupplies)(int Sx, float& v18, float& v33);
  bool (*managed)(int type);
  // The role of a unit 1 to 4 (" - EQ1 (GS12141)"), "" for another unit.
  const char* (*role)(int type, int unit);
  void (*gsEyeScan)(int Sx, int unit, EyeMap& map);
  // The board's own channel configuration of "I" and "O" (between the debug modes).
  void (*bidir)(int Sx, int out);
  void (*flash)(int Sx, const std::string& file, int program, int verify, int& errors);
  // Rows 1 and 5 to 12 as the redraw prints them (colour 15), from column 1.
  const char* firmwareRow;
  std::span<const char* const> legend;
  int pmaRow, pmaCol;  // the first PMA value; the others below it
  int laneEyeX;        // pixel column of the lane's eye and eye box
  int gsEyeX;          // pixel column of the GS eye at the entry
  // What the redraw adds after the chips' firmware text (null: nothing).
  void (*redrawExtra)(const GsUnitState& st);
  // The lane and the auto-eye flag (and what else of the eyes the layer shows) on the
  // legend's rows, every pass.
  void (*eyeFields)(const GsUnitState& st);
  // The status registers on request: where, after which title, and whether they are
  // read on the 0x73xx page whatever the component (else by the component's page).
  int statusRow, statusCol;
  const char* statusTitle;
  bool statusPage73;
  // The error block at (16, 2), every pass (clear 0) and on the space (clear 1).
  void (*errorBlock)(const GsUnitState& st, int clear);
  // The all-boards verify and flash: the selection kept before them and given back after
  // them, and module m made the current board (false: m is skipped).
  int (*keepModule)(const GsUnitState& st);
  bool (*toModule)(GsUnitState& st, int keep, int m, bool flash);
  void (*restoreModule)(GsUnitState& st, int keep);
};

// What one opening of the menu works on.
struct GsUnitState {
  const GsUnitLayer& layer;
  int& Sx;    // the caller's: its module field changes only during the all-boards keys
  int& unit;  // the caller's: the last unit chosen
  int laneA, laneB;
  std::string label;
  int errKind;

  int detectMode = 1;  // 0 nothing, 1 detect the board, 2 detect and reset the chips
  bool redraw = false, showRegister = false, pmaRedraw = false, statusRequest = false;
  int step = 0;  // the adjust increment is 1 << step
  int regIndex = 0, pmaIndex = 0;
  int autoEye = 0;
  int lane = 0;
  int eyeSetting = 0;  // of the lane's eye scan and automatic eye
  int gsEyeX = 160;
  // The board of the last detection.
  std::string desc{}, key{};
  int type = 0, revision = 0, comp = 0, compCode = 0;
  // Its firmware decision: the HEX file of the chosen build.
  std::string fwFile{};
  // The register value the register line shows (-1: none shown).
  int regValue = -1;
};

// The link of the state's board.
SdiLink GsLink(const GsUnitState& st);

// The menu of a layer: the entry (trace mode 2, graphics screen, firmware list, the
// first detection), then the keys until Esc, "Q", "q" or a board type the layer does not
// manage.
void RunGsUnitMenu(GsUnitState& st, std::span<const MenuKey<GsUnitState>> keys);

// Shared parts of the two layers' menus.
namespace gs_unit {

// The detection when the detect mode asks for one; false when the board's type is not
// managed (the message shown), after which the menu is left.
bool DetectIfAsked(GsUnitState& st);
// One pass of the screen: redraw when asked, then the live fields.
void Pass(GsUnitState& st);
// Detection after a key that asked for it; leaves the menu on an unmanaged type.
void DetectAfterKey(GsUnitState& st);
// The eye map of the GS and lane eye scans.
EyeMap& KeptEye();

// Keys.
void Bidir(GsUnitState& st);
void Lduc(GsUnitState& st);
void GsEye(GsUnitState& st);
void Res7F(GsUnitState& st);
void Redetect(GsUnitState& st);
void Verify(GsUnitState& st);
void Flash(GsUnitState& st);
void PmaSelect(GsUnitState& st);
void PmaStep(GsUnitState& st);
void LaneEye(GsUnitState& st);
void LaneEyeBox(GsUnitState& st);
void AutoEye(GsUnitState& st);
void AskLane(GsUnitState& st);
void StatusRequest(GsUnitState& st);
void ClearLinkErrors(GsUnitState& st);
void StepDigit(GsUnitState& st);
void AskStep(GsUnitState& st);
void SelectUnit(GsUnitState& st);
void SelectRegister(GsUnitState& st);
void RegisterDown(GsUnitState& st);
void RegisterUp(GsUnitState& st);
void RegisterEnter(GsUnitState& st);
void Quit(GsUnitState& st);

// A line typed on the cleared prompt row (24), which is cleared again afterwards.
std::string Ask(const std::string& prompt, bool questionMark);
// The chips' set-up after their numbering (the six writes of the reset sequence).
void SetUpChips(const SdiLink& link);
// The unit and its role, as row 5 shows them ("1 - EQ1 (GS12141)").
std::string UnitText(const GsUnitState& st);

}  // namespace gs_unit

// The layers' key tables (zulp_menus.h: Zulp_GS_UnitMenu, Tulp_GsEditMenu).
std::span<const MenuKey<GsUnitState>> ZulpGsUnitMenuKeys();
std::span<const MenuKey<GsUnitState>> TulpGsEditMenuKeys();
// The supply readings and the GS eye map the menu keeps between its calls.
float GsSupply18();
float GsSupply33();
const EyeMap& GsUnitEyeMap();
