// The GS register editor of the TULP boards (Tulp_GsEditMenu): the GS unit menu over the
// older serial layer on G.gTulpCh, its transceiver lane that of the codec module selected
// with VSelMod; its layer table and key table, and its own keys (the register dump and
// fill, the read-back into "ReadBack.dat", the unit keys that leave the lane alone, the
// eye setting).
#include <cstdint>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/channel_status.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/gs_eye.h"
#include "pic/gs_reg_files.h"
#include "pic/gs_spi.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_detect.h"
#include "pic/sdi_flash.h"
#include "pic/tulp_com.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/state_reset.h"
#include "sdi_io/gs_unit_menu.h"
#include "sdi_io/settings.h"
#include "sdi_io/zulp_menus.h"

namespace {

constexpr int kTgFirstLane = 20, kTgFirstEyeSetting = 3;
constexpr int kTgDebugPauseMs = 50;
constexpr char kTgToFast[] = "\x1B\x0C\x18";
constexpr int kTgReadBackSet = 62;
constexpr const char* kTgDumpFile = "GS_Dump.txt";
constexpr const char* kTgReadBackFile = "ReadBack.dat";
constexpr size_t kTgDumpBatch = 256;  // lines written to the dump file at a time

// The lane and eye setting of the eye and PMA keys, set on the first opening of a run and
// kept from one opening to the next.
struct TgKept {
  int lane = kTgFirstLane;
  int eyeSetting = kTgFirstEyeSetting;
};
TgKept tgKept;
void ResetTgKept() { tgKept = TgKept{}; }
Q3M_STATE_RESET(ResetTgKept);

void TgDetect(int, std::string& result, std::string& desc, std::string& key, int& type, int& revision, int& comp) {
  Tulp_DetectBrd(result, desc, key, type, revision, comp);
}

// Into the debug mode at 320000 baud: command 3, then the PIC's line to the fast rate and
// the channel after it.
void TgEnterDebug(int) {
  Tulp_RCmd_Debug();
  Tulp_Comprint(0, kTgToFast);
  plat::SleepFixed(kTgDebugPauseMs);
  Tulp_ComIni(kSdiDebugBaud);
}

void TgNoDebugExit(int) {}

bool TgShowsSupplies(int type, int revision, bool& only18) {
  only18 = type == 5;
  return (type == 2 && revision > 2) || (type == 5 && revision > 0);
}

void TgReadSupplies(int, float& v18, float& v33) {
  int error = 0;
  Tulp_RCmd_RdAnalog(0, v18, v33, error);
}

bool TgManaged(int type) { return type == 0 || type == 2 || type == 5 || type == 0xF0; }

const char* TgRole(int, int unit) {
  static constexpr const char* kRoles[] = {" - EQ1 (GS12141)", " - CD1 (GS12181)", " - EQ2 (GS12141)",
                                           " - CD2 (GS12181)"};
  return unit >= 1 && unit <= 4 ? kRoles[unit - 1] : "";
}

void TgGsEyeScan(int, int unit, EyeMap& map) { Tulp_GS_EyeScan(unit, map); }

void TgNoBidir(int, int) {}

void TgFlash(int, const std::string& file, int program, int verify, int& errors) {
  Tulp_Flash(file, program, verify, 1, errors);
}

// " N4M-1 A": the codec board and the module the editor works on.
void TgRedrawExtra(const GsUnitState&) {
  PrintAt(1, 69, 7, " N4M-" + Hex(uint32_t((G.nMod >> 2) + 1)) + " " + std::string(1, char('A' + (G.nMod & 3))));
  PrintAt(14, 1, 15, " Pvid PCnt  CrcCnt");
}

// "3/20": the eye setting and the lane.
void TgEyeFields(const GsUnitState& st) {
  PrintAt(9, 23, 14, Hex(uint32_t(st.eyeSetting)) + "/" + StrZ(st.lane, 2));
  PrintAt(10, 26, 14, Hex(uint32_t(st.autoEye)));
}

void TgErrorBlock(const GsUnitState&, int clear) { Tq27n_DisChErr(16, 2, clear); }

// The all-boards keys walk the modules by the module selection: the verify every module
// VSelMod takes, the flash every present one.
int TgKeepModule(const GsUnitState&) { return G.nMod; }

bool TgToModule(GsUnitState&, int, int m, bool flash) {
  if (!flash) return VSelMod(m) == 0;
  if ((G.gModAct >> m & 1) == 0) return false;
  VSelMod(m);
  return true;
}

void TgRestoreModule(GsUnitState&, int keep) { VSelMod(keep); }

constexpr const char* kTgLegend[] = {
    " <F1-F4>  Select Unit Add.......:                                    PMA Adj",
    " <1>-<F>  Select Adjust Step....:                                    <CUp>",
    "                                                                     <CDn>",
    " <O> AEye   <E> GsEye       <L> LduC        <V> Verify PIC           <+>",
    " <*> Quick  <X> AEye        <1> Dump        <F> Flash+Chk PIC        <->",
    " <R> Res7F  <Y> Auto Qck    <2> Fill        <Z> Re-Detect               ",
    "                                                                        ",
};

constexpr GsUnitLayer kTulpGsLayer{.tulp = true,
                                   .detect = TgDetect,
                                   .enterDebug = TgEnterDebug,
                                   .exitDebug = TgNoDebugExit,
                                   .showsSupplies = TgShowsSupplies,
                                   .readSupplies = TgReadSupplies,
                                   .managed = TgManaged,
                                   .role = TgRole,
                                   .gsEyeScan = TgGsEyeScan,
                                   .bidir = TgNoBidir,
                                   .flash = TgFlash,
                                   .firmwareRow = " N4M_4F2U/2U2S Fw:  ",
                                   .legend = kTgLegend,
                                   .pmaRow = 12,
                                   .pmaCol = 70,
                                   .laneEyeX = 200,
                                   .gsEyeX = 400,
                                   .redrawExtra = TgRedrawExtra,
                                   .eyeFields = TgEyeFields,
                                   .statusRow = 1,
                                   .statusCol = 40,
                                   .statusTitle = "",
                                   .statusPage73 = true,
                                   .errorBlock = TgErrorBlock,
                                   .keepModule = TgKeepModule,
                                   .toModule = TgToModule,
                                   .restoreModule = TgRestoreModule};

const plat::KeyCode& TgKey() { return MenuKeyPressed(); }

// A hexadecimal answer typed after the prompt on the cleared screen; false when empty.
bool TgAskHex(const std::string& prompt, uint32_t& value) {
  int32_t v = 0;
  if (!HexValueAnswer(plat::LineInput(prompt), v)) return false;
  value = uint32_t(v);
  return true;
}

// The start, and the count of registers, of a dump or a fill; false when the start is
// left empty.
bool TgAskRange(const std::string& startPrompt, uint32_t& start, uint32_t& count) {
  ClrScr();
  if (!TgAskHex(startPrompt, start)) return false;
  count = 0;
  TgAskHex("Nbr of data (hexa):", count);
  return true;
}

// "1": count registers of the current unit from the start on, one "address value" line
// each, into "GS_Dump.txt". A key ends it after the register in hand, with the lines so
// far in the file.
void TgDump(GsUnitState& st) {
  uint32_t start = 0, count = 0;
  if (TgAskRange("Start add (hexa):", start, count)) {
    if (!plat::WriteLines(kTgDumpFile, {})) {
      ErrMsg(std::string("Tulp_GsEditMenu - Write failed: ") + kTgDumpFile);
    } else {
      std::vector<std::string> lines;
      bool stopped = false, written = true;
      for (uint32_t i = 0; i < count && !stopped && written; ++i) {
        const uint32_t address = start + i;
        const int value = GsSpiCmd(GsLink(st), 1, 0, st.unit, int(address), 0);
        lines.push_back(Hex(address, 4) + " " + Hex(uint32_t(value) & 0xFFFF, 4));
        stopped = !plat::Inkey().empty();
        if (lines.size() >= kTgDumpBatch || stopped || i + 1 == count) {
          written = plat::AppendLines(kTgDumpFile, lines);
          lines.clear();
        }
      }
      if (!written) ErrMsg(std::string("Tulp_GsEditMenu - Write failed: ") + kTgDumpFile);
    }
  }
  st.redraw = true;
}

// "2": one value into count registers of the current unit; a key ends it after the
// register in hand.
void TgFill(GsUnitState& st) {
  uint32_t start = 0, count = 0, value = 0;
  if (TgAskRange("Fill Start add (hexa):", start, count)) {
    TgAskHex("Data value  (hexa):", value);
    for (uint32_t i = 0; i < count; ++i) {
      GsSpiCmd(GsLink(st), 0, 0, st.unit, int(start + i), int(value));
      if (!plat::Inkey().empty()) break;
    }
  }
  st.redraw = true;
}

// "X": the lane and the eye setting, kept for the next opening.
void TgAskLaneAndSetting(GsUnitState& st) {
  tgKept.lane = st.lane = int(Val(gs_unit::Ask(" Input Eye_lch (0-20) ", false)));
  tgKept.eyeSetting = st.eyeSetting = int(Val(gs_unit::Ask(" Input Eye_bw (0-3) ", false)));
  st.pmaRedraw = true;
}

// "0", "3" to "9", "A" to "D": the step, by the key's hexadecimal value.
void TgStepKey(GsUnitState& st) { st.step = ValHex(TgKey()); }

// F1 to F4: the unit only.
void TgSelectUnit(GsUnitState& st) {
  st.unit = uint8_t(TgKey()[1]) - uint8_t(plat::KeyCode(KeyF1)[1]) + 1;
  st.showRegister = true;
}

// "S": every register of the reference set read from the current unit into set 62 and
// written to "ReadBack.dat".
void TgReadBack(GsUnitState& st) {
  ClrScr();
  const std::string unitText = gs_unit::UnitText(st);
  plat::Scr().PrintLine("Read Register from Unit " + unitText);
  Tulp_GS_RdRegSet("Read from Unit " + unitText, kTgReadBackSet, st.unit);
  GS_SvRegVal(kTgReadBackFile, kTgReadBackSet);
  st.redraw = true;
}

using namespace gs_unit;

constexpr MenuKey<GsUnitState> kTgKeys[] = {
    {{"1"}, MENU_CALL(TgDump, st), MenuNext::kStay},
    {{"2"}, MENU_CALL(TgFill, st), MenuNext::kStay},
    {{"l", "L"}, MENU_CALL(Lduc, st), MenuNext::kStay},
    {{"e", "E"}, MENU_CALL(GsEye, st), MenuNext::kStay},
    {{"r", "R"}, MENU_CALL(Res7F, st), MenuNext::kStay},
    {{"z", "Z"}, MENU_CALL(Redetect, st), MenuNext::kStay},
    {{"v", "V"}, MENU_CALL(Verify, st), MenuNext::kStay},
    {{"f", "F"}, MENU_CALL(Flash, st), MenuNext::kStay},
    {{KeyCtrlDown, KeyCtrlUp}, MENU_CALL(PmaSelect, st), MenuNext::kStay},
    {{"+", "-"}, MENU_CALL(PmaStep, st), MenuNext::kStay},
    {{"o", "O"}, MENU_CALL(LaneEye, st), MenuNext::kStay},
    {{"*"}, MENU_CALL(LaneEyeBox, st), MenuNext::kStay},
    {{"y", "Y"}, MENU_CALL(AutoEye, st), MenuNext::kStay},
    {{"x", "X"}, MENU_CALL(TgAskLaneAndSetting, st), MenuNext::kStay},
    {{"/", "?"}, MENU_CALL(StatusRequest, st), MenuNext::kStay},
    {{" "}, MENU_CALL(ClearLinkErrors, st), MenuNext::kStay},
    {{"0", "3", "4", "5", "6", "7", "8", "9", "a", "A", "b", "B", "c", "C", "d", "D"},
     MENU_CALL(TgStepKey, st),
     MenuNext::kStay},
    {{KeyF1, KeyF2, KeyF3, KeyF4}, MENU_CALL(TgSelectUnit, st), MenuNext::kStay},
    {{"s", "S"}, MENU_CALL(TgReadBack, st), MenuNext::kStay},
    {{KeyUp, KeyDown, KeyPgUp, KeyPgDn, KeyHome, KeyEnd}, MENU_CALL(SelectRegister, st), MenuNext::kStay},
    {{KeyLeft}, MENU_CALL(RegisterDown, st), MenuNext::kStay},
    {{KeyRight}, MENU_CALL(RegisterUp, st), MenuNext::kStay},
    {{KeyEnter}, MENU_CALL(RegisterEnter, st), MenuNext::kStay},
    {{KeyEsc, "q", "Q"}, MENU_CALL(Quit, st), MenuNext::kLeave},
    {{}, "none", nullptr, MenuNext::kStay},
};

}  // namespace

std::span<const MenuKey<GsUnitState>> TulpGsEditMenuKeys() { return kTgKeys; }

void Tulp_GsEditMenu(int& unit) {
  // Path 0 to the selected codec module, for the transceiver routines.
  int Sx = G.nMod * 256;
  unit = 1;
  GsUnitState st{.layer = kTulpGsLayer, .Sx = Sx, .unit = unit, .laneA = tgKept.lane, .laneB = tgKept.lane,
                 .label = "", .errKind = 0};
  st.eyeSetting = tgKept.eyeSetting;
  RunGsUnitMenu(st, kTgKeys);
}
