// "N4M_4F2U GSxxxx    115K": the plain command menu of the GS chips of a TULP board on
// G.gTulpCh, its PIC in the debug mode at the rate the caller's detection left (115200
// baud): unit addresses, resets, single register reads, a register-set load and the word
// file, the PIC's ports and its SPI loop, and the register editor.
#include <array>
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/gs_reg_files.h"
#include "pic/gs_spi.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_detect.h"
#include "pic/tulp_com.h"
#include "platform/io.h"
#include "sdi_io/gs_unit_menu.h"
#include "sdi_io/settings.h"
#include "sdi_io/tulp_menus.h"
#include "sdi_io/zulp_menus.h"

struct TulpGsState {
  // The board on the channel, from its information.
  std::string desc, key;
  int type = 0, revision = 0, comp = 0;
  int loadUnit = 0;  // the unit "G" writes to, kept within one opening
};

namespace {

constexpr int kTgsTraceCheck = 2;
constexpr int kTgsUnits = 4;
constexpr int kTgsLoopReg = 0x7304;
constexpr int kTgsCpuReg = 0x02;
constexpr int kTgsSetUpMs = 100, kTgsResetMs = 500;
constexpr int kTgsSpiBytes = 64;
constexpr int kTgsLoadSet = 1;
constexpr char kTgsResetAll[] = "\x1B\x0B";
constexpr const char* kTgsWordFile = "GS121XX_Config_2_E_0_27.txt";

constexpr MenuRow kTgsRows[] = {
    {1, 1, "N4M_4F2U GSxxxx    115K"},
    {2, 1, "----------------"},
    {6, 1, " <I> Init Port and set Unit Address"},
    {7, 1, " < > Reinit serial Com"},
    {8, 1, " <S> Port status"},
    {9, 1, " <Z> Reset all GS"},
    {10, 1, " <R> Reset one GS"},
    {11, 1, " <1> Read Register from Unit 0"},
    {12, 1, " <2> Read Register from Unit 1-4"},
    {13, 1, " <G> Get Register config"},
    {14, 1, " <E> Edit Register"},
    {15, 1, " <U> Reset Reg7F"},
    {16, 1, " <P> StopCPU Reg02"},
    {17, 1, " <L> Load Config File"},
};

int TgsRead(int unit, int reg) {
  int value = 0;
  Tulp_GS_SPI_Cmd(1, 0, unit, reg, 0, value);
  return value;
}

void TgsWrite(int broadcast, int unit, int reg, int data) {
  int result = 0;
  Tulp_GS_SPI_Cmd(0, broadcast, unit, reg, data, result);
}

// The board's information, then its PIC into the debug mode.
void TgsBoardInfo(TulpGsState& st) {
  int error = 0;
  Tulp_RCmd_BrdInfo(0, st.type, st.revision, st.comp, st.key, st.desc, error);
  Tulp_RCmd_Debug();
}

int TgsDetect() {
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
  Tulp_DetectBrd(result, desc, key, type, revision, comp);
  return type;
}

void TgsShow(TulpGsState& st) {
  PrintAt(4, 1, 7, " " + st.desc);
  tulp_menu::ShowModule();
}

// F1 to F8 (read upper-cased, as in the TULP menu): the module's board, when it is a GS
// board (or one of type 0); else the module kept.
void TgsSelectModule(TulpGsState& st) {
  const int keep = G.nMod;
  const int n = uint8_t(UCase(MenuKeyPressed())[1]) - uint8_t(plat::KeyCode(KeyF1)[1]);
  VSelMod(n);
  const int type = TgsDetect();
  if (type != 0 && type != 2 && type != 5) {
    ErrMsg("Invalid module selected " + StrS(n + 1));
    VSelMod(keep);
    TgsDetect();
  }
  TgsBoardInfo(st);
}

void TgsResetReg7F() {
  ClrScr();
  TgsWrite(1, 0, kGsResetReg, kGsResetData);
}

void TgsStopCpu() {
  TgsWrite(1, 0, kTgsCpuReg, 5);
  TgsWrite(1, 0, kTgsCpuReg, 1);
}

void TgsLoadWordFile() {
  ClrScr();
  Tulp_GS_LdWordFile(kTgsWordFile);
}

// "D": register 0x7304 of unit 1 read again and again, the reads counted, until a key
// (which is taken).
void TgsReadLoop() {
  ClrScr();
  for (int n = 1;; ++n) {
    TgsRead(1, kTgsLoopReg);
    PrintAt(1, 70, 7, StrS(n));
    if (!plat::Inkey().empty()) return;
  }
}

void TgsInitUnits() {
  ClrScr();
  plat::Scr().PrintLine("Init PIC Port & Set GS Unit Address");
  plat::SleepFixed(kTgsSetUpMs);
  Tulp_GS_SetUnitAdd();
  gs_unit::SetUpChips(TulpLink());
  plat::SleepFixed(kTgsResetMs);
}

void TgsResetAll() {
  ClrScr();
  plat::Scr().PrintLine("Rset all GS");
  Tulp_Comprint(0, kTgsResetAll);
  plat::SleepFixed(kTgsResetMs);
}

int32_t TgsHexAnswer(const std::string& prompt) {
  int32_t value = 0;
  HexValueAnswer(plat::Input(prompt), value);
  return value;
}

void TgsResetOne() {
  ClrScr();
  const int unit = int(ValLng(plat::Input("Unit (1-4)")));
  const int32_t value = TgsHexAnswer("Value (hexa)");
  TgsWrite(0, unit, kGsResetReg, value);
  plat::SleepFixed(kTgsResetMs);
}

void TgsSpiLoop() {
  std::array<int32_t, kTgsSpiBytes> send{}, received{};
  for (int i = 0; i < kTgsSpiBytes; ++i) send[size_t(i)] = i;
  Tulp_SPI_Xfer(kTgsSpiBytes, send, received);
  plat::Screen& s = plat::Scr();
  for (int32_t b : received) s.Print(HexByte(b) + " ");
  s.NewLine();
  PressAnyKey();
}

// "1" (unit 0) and "2" (units 1 to 4): one register read.
void TgsReadRegister(int firstUnit, int lastUnit) {
  ClrScr();
  const int reg = TgsHexAnswer("Input register add for read");
  std::string line;
  for (int unit = firstUnit; unit <= lastUnit; ++unit)
    line += (unit > firstUnit ? " " : "") + Hex(uint32_t(TgsRead(unit, reg)) & 0xFFFF, 4);
  plat::Scr().PrintLine(line);
  PressAnyKey();
}

// "G": register-set files chosen and written to the load unit (F1 to F4 choose it) until
// Esc.
void TgsLoadRegisterSet(TulpGsState& st) {
  std::string file;
  for (;;) {
    plat::KeyCode key;
    int clear = 1;
    FileSel("Init Register with data from file - Unit Add=" + Hex(uint32_t(st.loadUnit)) + "  <F1-F4>", "", "", "dat",
            file, 0, key, clear);
    if (key == KeyEsc) return;
    const int n = key.size() == 2 ? uint8_t(key[1]) - uint8_t(plat::KeyCode(KeyF1)[1]) + 1 : 0;
    if (n >= 1 && n <= kTgsUnits) {
      st.loadUnit = n;
    } else if (key == KeyEnter && !file.empty()) {
      Tulp_GS_LdRegVal(file, kTgsLoadSet);
      Tulp_GS_WrRegSet(kTgsLoadSet, st.loadUnit);
    }
  }
}

void TgsEditRegisters() {
  int unit = 1;
  Tulp_GsEditMenu(unit);
}

constexpr MenuKey<TulpGsState> kTgsKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(TgsSelectModule, st)},
    {{"u", "U"}, MENU_CALL(TgsResetReg7F)},
    {{"p", "P"}, MENU_CALL(TgsStopCpu)},
    {{" "}, "reinit", nullptr},
    {{"l", "L"}, MENU_CALL(TgsLoadWordFile)},
    {{"d", "D"}, MENU_CALL(TgsReadLoop)},
    {{"i", "I"}, MENU_CALL(TgsInitUnits)},
    {{"z", "Z"}, MENU_CALL(TgsResetAll)},
    {{"r", "R"}, MENU_CALL(TgsResetOne)},
    {{"s", "S"}, MENU_CALL(tulp_menu::ShowPortStatus)},
    {{"y", "Y"}, MENU_CALL(TgsSpiLoop)},
    {{"1"}, MENU_CALL(TgsReadRegister, 0, 0)},
    {{"2"}, MENU_CALL(TgsReadRegister, 1, kTgsUnits)},
    {{"g", "G"}, MENU_CALL(TgsLoadRegisterSet, st)},
    {{"e", "E"}, MENU_CALL(TgsEditRegisters)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// Every key resets the channel (its FIFOs and error flags) before it acts.
constexpr Menu<TulpGsState> kTgsMenu{.rows = kTgsRows,
                                     .keys = kTgsKeys,
                                     .tail = TgsShow,
                                     .cursorRow = 19,
                                     .afterKey = [](TulpGsState&) { Tulp_ComReset(); }};

}  // namespace

std::span<const MenuKey<TulpGsState>> TulpMenuGsKeys() { return kTgsKeys; }

void Tulp_MenuGs() {
  if (G.nMod == kVSelAll) VSelMod(0);
  TulpGsState st;
  TgsBoardInfo(st);
  G.gGsSpiTrace = kTgsTraceCheck;
  RunMenu(kTgsMenu, st);
}
