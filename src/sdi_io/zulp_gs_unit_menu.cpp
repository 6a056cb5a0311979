// The GS unit menu of the ZULP serial layer (by selector): its layer table and key table.
#include <string>

#include "access/sx_road.h"
#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "pic/gs_eye.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_ch_conf.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_detect.h"
#include "pic/sdi_flash.h"
#include "sdi_io/gs_unit_menu.h"
#include "sdi_io/settings.h"
#include "sdi_io/zulp_menus.h"
#include "transceiver/link_err_cnt.h"

namespace {

// Rate code passed to Zulp_ChConf4 for the 3G setting in ZgBidir.
constexpr int kZgRate3G = 3;
// The four channels' bits together (0b1111), used to play every channel out.
constexpr int kZgAllPlayOut = 15;

// Supply readings show for type 2 from revision 3, for type 5 from revision 1, and for every type
// 7. only18 follows type 5 even when nothing shows; e.g. type 5 revision 0 returns false with
// only18 true.
bool ZgShowsSupplies(int type, int revision, bool& only18) {
  only18 = type == 5;
  return (type == 2 && revision > 2) || type == 7 || (type == 5 && revision > 0);
}

// Both voltages come from one analog read with command argument 0. error stays local and is not
// passed to the caller.
void ZgReadSupplies(int Sx, float& v18, float& v33) {
  int error = 0;
  Zulp_RCmd_RdAnalog(Sx, 0, v18, v33, error);
}

bool ZgManaged(int type) {
  return type == 0 || type == 2 || type == 5 || type == 7 || type == 0x28 || type == 0xF0;
}

// Units 1 to 4 name their chip; any other unit gives an empty text. For type 0x28, unit 1 is CD1;
// for every other type it is EQ1.
const char* ZgRole(int type, int unit) {
  static constexpr const char* kRoles[] = {" - EQ1 (GS12141)", " - CD1 (GS12181)", " - EQ2 (GS12141)",
                                           " - CD2 (GS12181)"};
  // The 0x28 board's chain: CD1, CD2, EQ2, EQ1.
  static constexpr const char* kRoles28[] = {" - CD1 (GS12181)", " - CD2 (GS12181)", " - EQ2 (GS12141)",
                                             " - EQ1 (GS12141)"};
  if (unit < 1 || unit > 4) return "";
  return (type == 0x28 ? kRoles28 : kRoles)[unit - 1];
}

// The board's four channels at 3G, played out ("O") or not ("I"), on the boards that
// take it.
void ZgBidir(int Sx, int out) {
  // The type is read from the PIC on each call rather than taken from the menu state. Types other
  // than 5 and 7 return without any configuration.
  int type = 0, revision = 0, comp = 0, error = 0;
  std::string key, desc;
  Zulp_RCmd_BrdInfo(Sx, 0, type, revision, comp, key, desc, error);
  // A nonzero out sets all four channels to play out; zero clears the mask.
  if (type == 5 || type == 7) Zulp_ChConf4(Sx, 0, kZgRate3G, 0, 0, out != 0 ? kZgAllPlayOut : 0);
}

// Matches the layer's flash signature by adding Zulp_Flash's fifth argument, fixed at 1.
void ZgFlash(int Sx, const std::string& file, int program, int verify, int& errors) {
  Zulp_Flash(Sx, file, program, verify, 1, errors);
}

// Prints the auto-eye value in hex at row 10 and the lane to two places at row 9, both in colour
// 14.
void ZgEyeFields(const GsUnitState& st) {
  PrintAt(10, 27, 14, Hex(uint32_t(st.autoEye)));
  PrintAt(9, 26, 14, StrZ(st.lane, 2));
}

// The link error counters use the state's selector and error kind, with the fixed arguments 16 and
// 2; clear is passed through.
void ZgErrorBlock(const GsUnitState& st, int clear) { TQ27m_LinkErrCnt(st.Sx, 16, 2, st.errKind, clear); }

// The all-boards keys walk the present modules by the selector's module field.
int ZgKeepModule(const GsUnitState& st) { return st.Sx; }

// Module m is skipped when its bit in G.gModAct is clear. Otherwise the selector is rebuilt from
// the kept one, not the current one, so steps do not pile up; e.g. keep 0x0231 and m 5 give
// 0x0531. The last argument is ignored.
bool ZgToModule(GsUnitState& st, int keep, int m, bool) {
  if ((G.gModAct >> m & 1) == 0) return false;
  st.Sx = (keep & 0xF0FF) | m << 8;
  return true;
}

void ZgRestoreModule(GsUnitState& st, int keep) { st.Sx = keep; }

constexpr const char* kZgLegend[] = {
    " <F1-F4>  Select Unit Add.......:                                             ",
    " <0-9,S>  Select Adjust Step....:                                             ",
    "                                                                              ",
    " <A> AEye    <E> GsEye        <L> LduC        <V> Verify PIC             P-Adj",
    " <*> QAEye   <X> LchAEye      <O> Bidir Out   <F> Flash+Chk PIC          <CUp>",
    " <R> Res7F   <Y> Auto Qck     <I> Bidir In    <Z> Re-Detect              <CDn>",
    "                                                                           <+>",
    "                                                                           <->",
};

// The ZULP layer for the shared GS unit menu: ZULP detection and debug switching, with tulp and
// statusPage73 off and no extra redraw. The row, column and pixel values place the firmware, PMA,
// eye and status fields on this screen.
constexpr GsUnitLayer kZulpGsLayer{.tulp = false,
                                   .detect = Zulp_DetectBrd,
                                   .enterDebug = Zulp_EnterDebug,
                                   .exitDebug = Zulp_ExitDebug,
                                   .showsSupplies = ZgShowsSupplies,
                                   .readSupplies = ZgReadSupplies,
                                   .managed = ZgManaged,
                                   .role = ZgRole,
                                   .gsEyeScan = Zulp_GS_EyeScan,
                                   .bidir = ZgBidir,
                                   .flash = ZgFlash,
                                   .firmwareRow = "               FW:  ",
                                   .legend = kZgLegend,
                                   .pmaRow = 14,
                                   .pmaCol = 75,
                                   .laneEyeX = 440,
                                   .gsEyeX = 160,
                                   .redrawExtra = nullptr,
                                   .eyeFields = ZgEyeFields,
                                   .statusRow = 2,
                                   .statusCol = 21,
                                   .statusTitle = "Status 86/87/88: ",
                                   .statusPage73 = false,
                                   .errorBlock = ZgErrorBlock,
                                   .keepModule = ZgKeepModule,
                                   .toModule = ZgToModule,
                                   .restoreModule = ZgRestoreModule};

using namespace gs_unit;

// Lower and upper letters reach the same action. Every key stays in the menu except Esc, q and Q,
// which go through Quit and leave.
constexpr MenuKey<GsUnitState> kZgKeys[] = {
    {{"i", "I", "o", "O"}, MENU_CALL(Bidir, st), MenuNext::kStay},
    {{"l", "L"}, MENU_CALL(Lduc, st), MenuNext::kStay},
    {{"e", "E"}, MENU_CALL(GsEye, st), MenuNext::kStay},
    {{"r", "R"}, MENU_CALL(Res7F, st), MenuNext::kStay},
    {{"z", "Z"}, MENU_CALL(Redetect, st), MenuNext::kStay},
    {{"v", "V"}, MENU_CALL(Verify, st), MenuNext::kStay},
    {{"f", "F"}, MENU_CALL(Flash, st), MenuNext::kStay},
    {{KeyCtrlDown, KeyCtrlUp}, MENU_CALL(PmaSelect, st), MenuNext::kStay},
    {{"+", "-"}, MENU_CALL(PmaStep, st), MenuNext::kStay},
    {{"a", "A"}, MENU_CALL(LaneEye, st), MenuNext::kStay},
    {{"*"}, MENU_CALL(LaneEyeBox, st), MenuNext::kStay},
    {{"y", "Y"}, MENU_CALL(AutoEye, st), MenuNext::kStay},
    {{"x", "X"}, MENU_CALL(AskLane, st), MenuNext::kStay},
    {{"/", "?"}, MENU_CALL(StatusRequest, st), MenuNext::kStay},
    {{" "}, MENU_CALL(ClearLinkErrors, st), MenuNext::kStay},
    {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, MENU_CALL(StepDigit, st), MenuNext::kStay},
    {{"s", "S"}, MENU_CALL(AskStep, st), MenuNext::kStay},
    {{KeyF1, KeyF2, KeyF3, KeyF4}, MENU_CALL(SelectUnit, st), MenuNext::kStay},
    {{KeyUp, KeyDown, KeyPgUp, KeyPgDn, KeyHome, KeyEnd}, MENU_CALL(SelectRegister, st), MenuNext::kStay},
    {{KeyLeft}, MENU_CALL(RegisterDown, st), MenuNext::kStay},
    {{KeyRight}, MENU_CALL(RegisterUp, st), MenuNext::kStay},
    {{KeyEnter}, MENU_CALL(RegisterEnter, st), MenuNext::kStay},
    {{KeyEsc, "q", "Q"}, MENU_CALL(Quit, st), MenuNext::kLeave},
    {{}, "none", nullptr, MenuNext::kStay},
};

}  // namespace

std::span<const MenuKey<GsUnitState>> ZulpGsUnitMenuKeys() { return kZgKeys; }

void Zulp_GS_UnitMenu(int& Sx, int& unit, int& laneA, int& laneB, std::string& label, int& errKind) {
  // A typed selector that reaches no UART is refused once: the detection and the debug
  // switch would refuse it again on every register access.
  if (!SxRoadOf(Sx)) {
    SxRefuse("Zulp_GS_UnitMenu", Sx);
    return;
  }
  // The state holds references to the caller's values, so unit, lanes, label and errKind come back
  // as the menu left them.
  GsUnitState st{.layer = kZulpGsLayer, .Sx = Sx, .unit = unit, .laneA = laneA, .laneB = laneB, .label = label,
                 .errKind = errKind};
  RunGsUnitMenu(st, kZgKeys);
}
