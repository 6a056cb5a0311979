// "Temp Monitoring": the temperatures of every fitted FPGA module, twice a second (the
// storage board's, the host board's and the codec modules of both codec boards), with
// the lowest and highest since the last redraw, their start-up histories and
// calibration offsets.
#include <array>
#include <cstdint>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/id_eeprom.h"
#include "fpga_module/n4m_test_menus.h"
#include "fpga_module/settings.h"
#include "fpga_module/temp_logs.h"
#include "fpga_module/temp_sensor.h"
#include "platform/io.h"

namespace {

constexpr int kMonCodecSlots = 8, kMonHostSlot = 8, kMonStorageSlot = 9, kMonSlots = 10;
constexpr int kMonRegular = 0, kMonCalibrated = 1, kMonCalData = 2;
constexpr int kMonPassMs = 500, kMonSlotMs = 10;
// The sensor register without the transceiver block's base: the raw code of Cal+Data.
constexpr int kMonRawSensor = 0x1068;
constexpr int kMonLowStart = 99, kMonHighStart = 0;
constexpr int kMonGoodLow = 10, kMonGoodHigh = 60;

// Where a slot's values stand.
struct MonPlace {
  int row, serialCol, tempCol, histCol;
  bool codec;
};

MonPlace PlaceOf(int slot) {
  if (slot == kMonStorageSlot) return {4, 8, 15, 39, false};
  if (slot == kMonHostSlot) return {7, 8, 15, 39, false};
  const int row = 21 - 3 * (slot / 2) - slot / 4;
  const bool even = slot % 2 == 0;
  return {row, (even ? 8 : 23) + 5, even ? 8 : 23, even ? 39 : 60, true};
}

}  // namespace

// A slot of the screen; the state below names it in a header, so it is not file-local.
struct MonSlot {
  std::string serial = "xxxxx";
  int ref = 0, cal = 0, calOk = 0;
  int low = kMonLowStart, high = kMonHighStart;
};

// What the screen keeps while it is open.
struct TempMonState {
  int mode = kMonCalibrated;
  bool history = true;
  int Sx = 0;  // normalised at entry
  std::array<MonSlot, kMonSlots> slots;
};

namespace {

int SlotSx(const TempMonState& st, int slot) {
  if (slot == kMonStorageSlot) return (st.Sx & 0xF0) | kSxPathUdp;
  if (slot == kMonHostSlot) return (st.Sx & 0xF0) | kSxPathHost;
  return CodecModuleSx(st.Sx, slot);
}

// Whether the slot's board or module is fitted and reached.
bool SlotShown(int slot) {
  if (slot == kMonStorageSlot) return G.gPath3Avail == 1;
  if (slot == kMonHostSlot) return G.gPath1Avail == 1;
  return CodecModulePresent(slot);
}

// The slots in the order of a pass: storage, host, then the codec modules.
constexpr int kMonOrder[] = {kMonStorageSlot, kMonHostSlot, 0, 1, 2, 3, 4, 5, 6, 7};

// Every redraw: the lowest and highest start again, serial numbers and calibration are
// read again, and the next pass shows the histories.
void ReadMonSlots(TempMonState& st) {
  for (MonSlot& s : st.slots) {
    s.low = kMonLowStart;
    s.high = kMonHighStart;
  }
  for (int slot : kMonOrder) {
    if (!SlotShown(slot)) continue;
    MonSlot& s = st.slots[size_t(slot)];
    const int Sx = SlotSx(st, slot);
    int serial = 0, ok = 0;
    std::string name, info, mac, error;
    TQ27m_ChkEeprInfo(Sx, serial, name, info, mac, error, ok);
    s.serial = ok ? StrZ(serial, 5) : std::string("xxxxx");
    TQ27m_GetTempCal(Sx, 0xDA01, 24, 256, s.ref, s.cal, s.calOk);
  }
  st.history = true;
}

void MonitorSlot(TempMonState& st, int slot) {
  MonSlot& s = st.slots[size_t(slot)];
  const MonPlace p = PlaceOf(slot);
  const int Sx = SlotSx(st, slot);
  const bool calibrated = st.mode != kMonRegular;
  const int ref = calibrated ? s.ref : 0, cal = calibrated ? s.cal : 0;
  if (st.history) {
    PrintAt(p.row - (p.codec ? 1 : 0), p.serialCol, 15, s.serial);
    int t0 = 0, t3 = 0, t8 = 0, t16 = 0;
    std::string hist;
    TQ27m_TempLogCalStr(Sx, ref, cal, t0, t3, t8, t16, hist);
    PrintAt(p.row, p.histCol, st.mode == kMonCalibrated && !s.calOk ? 12 : 14, hist);
    if (p.codec) PrintAt(p.row - 1, p.histCol, 7, TempCalOfsStr(ref, cal));
  }
  int temp = 0;
  std::string text;
  TQ27m_RdTempCalStr(Sx, ref, cal, temp, text);
  PrintAt(p.row, p.tempCol, temp >= kMonGoodLow && temp <= kMonGoodHigh ? 10 : 12, text);
  if (temp < s.low) s.low = temp;
  if (temp > s.high) s.high = temp;
  PrintAt(p.row, p.tempCol + 4, 7, " " + StrZ(s.low, 2) + "-" + StrZ(s.high, 2));
  if (st.mode == kMonCalData) {
    int32_t raw = 0;
    Tq27m_Rd32(Sx, kMonRawSensor, raw);
    if (p.codec)
      PrintAt(p.row + 1, p.tempCol, 7, StrZ(raw, 4));
    else
      PrintAt(p.row, p.tempCol + 10, 7, "  " + StrZ(raw, 4));
  }
  plat::SleepFixed(kMonSlotMs);
}

// One pass: the mode on row 1, then every slot shown.
void MonitorPass(TempMonState& st) {
  static const char* const kModeNames[] = {"Regular   ", "Calibrated", "Cal+Data  "};
  PrintAt(1, 20, 14, "<M> ");
  PrintAt(1, 24, 10, kModeNames[st.mode]);
  PrintAt(1, 39, 14, "< > Upd");
  for (int slot : kMonOrder)
    if (SlotShown(slot)) MonitorSlot(st, slot);
  st.history = false;
}

void NextTempMonMode(TempMonState& st) { st.mode = st.mode == kMonCalData ? kMonRegular : st.mode + 1; }

constexpr MenuRow kTempMonRows[] = {
    {1, 1, "Temp Monitoring                                    Temp0.Temp3S.Temp8S.Temp16S", "", 15},
    {2, 1, "----------------", "", 15},
    {4, 1, " L4M   xxxxx", "", 15},
    {7, 1, " Q4M   xxxxx", "", 15},
    {10, 1, " N4M-2 ModC xxxxx     ModD xxxxx", "", 15},
    {13, 1, "       ModA xxxxx     ModB xxxxx", "", 15},
    {17, 1, " N4M-1 ModC xxxxx     ModD xxxxx", "", 15},
    {20, 1, "       ModA xxxxx     ModB xxxxx", "", 15},
};

// M, Z and the space bar redraw (which reads serial numbers and calibration again); any
// other key only goes on with the passes.
constexpr MenuKey<TempMonState> kTempMonKeys[] = {
    {{"m", "M"}, MENU_CALL(NextTempMonMode, st)},
    {{"z", "Z", " "}, "redraw", nullptr},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{}, "", nullptr, MenuNext::kStay},
};

constexpr Menu<TempMonState> kTempMonMenu{
    .rows = kTempMonRows,
    .keys = kTempMonKeys,
    .tail = ReadMonSlots,
    .refresh = MonitorPass,
    .refreshMs = kMonPassMs,
};

}  // namespace

void TempMonitoring() {
  TempMonState st;
  st.Sx = kSxPathCodec;
  int ok = 0;
  TQ27m_ChkSelx(st.Sx, ok);
  RunMenu(kTempMonMenu, st);
}

std::span<const MenuKey<TempMonState>> TempMonitoringKeys() { return kTempMonKeys; }
