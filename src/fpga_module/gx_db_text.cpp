// The text lines of one lane of the transceiver data base (gx_db.h).
#include <cstdint>
#include <string>

#include "access/tq27m_dfe.h"
#include "base/numtext.h"
#include "base/text_split.h"
#include "console/msgline.h"
#include "fpga_module/gx_db.h"
#include "fpga_module/settings.h"
#include "fpga_module/temp_sensor.h"

namespace {

// The CTLE settings that stand for the two adaptive modes.
constexpr int kCtleFastAdapt = 255, kCtleSlowAdapt = 254;

std::string Hex0x(int32_t value) { return "0x" + HexByte(value); }

// Values 255 and 254 of a CTLE entry stand for the fast and slow adaptive modes instead of a
// setting; any other value is shown in hex.
std::string CtleText(int32_t value) {
  if (value == kCtleFastAdapt) return "FAdp";
  if (value == kCtleSlowAdapt) return "SAdp";
  return Hex0x(value);
}

// One side of a TulpDB lane from its first entry: CTLE, limiting bit, emphasis, VOD and
// the two spares.
std::string TulpSideText(BArr3<int32_t>& db, int module, int lane, int first) {
  // The first entry packs emphasis in bits 4 to 7, the limiting flag in bit 3 and VOD in bits 0 to
  // 2, as TQ27m_GXC_ReadFile builds it; 0x5D shows limiting 1, emphasis 05 and VOD 5. Entries
  // first + 1 to first + 3 hold the CTLE and the two spares.
  const int32_t packed = db(module, lane, first);
  return CtleText(db(module, lane, first + 1)) + "  " + Hex(uint32_t(packed >> 3 & 1)) + "   " +
         StrZ(packed >> 4 & 15, 2) + "   " + Hex(uint32_t(packed & 7)) + "   " + Hex0x(db(module, lane, first + 2)) +
         "  " + Hex0x(db(module, lane, first + 3));
}

}  // namespace

void TQ27m_GXC_Gp_Str(int Sx, int module, int lane, BArr3<int32_t>& GpDB, std::string& header, std::string& line) {
  header = "LCh Speed  Cfg   Pres  DateDMY  Time   Temp  RBF     Tools   Mod  Sp1";
  int ref = 0, cal = 0, ok = 0;
  if (module >= 0 && module < 32 && (G.gModAct >> module & 1)) {
    TQ27m_GetTempCal((Sx & 0xF2) | module << 8, 0xDA01, 24, 256, ref, cal, ok);
    if (ok == 0) ErrMsg("TQ27m_GXC_Gp_Str - Calibration for Temperature not done!");
  } else {
    ErrMsg("TQ27m_GXC_Gp_Str - nMod:" + Hex(uint32_t(module)) + " Module not present!");
  }
  auto e = [&](int entry) { return GpDB(module, lane, entry); };
  // The sensor code is rebuilt from entry 8 as the high byte and entry 9 as the low one, so 0x01
  // and 0x2C give 300; it is calibrated and shown only when the calibration read reported ok = 1.
  const std::string temp = ok == 1 ? TempCalStr(TempCalFromCode(int32_t(uint32_t(e(8)) * 256u + uint32_t(e(9))), ref, cal)) : "....";
  uint32_t stamp = 0;
  // Entries 4 to 7 hold the stamp most significant byte first, so 0x65, 0x00, 0x00, 0x10 rebuild
  // 0x65000010 seconds.
  for (int i = 4; i <= 7; ++i) stamp = stamp << 8 | (uint32_t(e(i)) & 0xFF);
  std::string when;
  UnixTimeStr(int64_t(stamp), when);
  const int32_t mod = e(14);
  const std::string letter = mod >= 0 && mod < kGxModules ? std::string(1, char('A' + mod)) : "?";
  // Entry 1 carries the transmit speed in its high nibble and the receive speed in the low one, so
  // 0x32 reads T3/R2; the module is counted from 1 with its letter, so module 0 reads 1/A.
  line = StrZ(lane, 2) + "  T" + Hex(uint32_t(e(1) >> 4 & 15)) + "/R" + Hex(uint32_t(e(1) & 15)) + "  " + Hex0x(e(2)) +
         "  " + Hex0x(e(3)) + "  " + when + "  " + temp + "  0x" + HexByte(e(10)) + HexByte(e(11)) + "  0x" +
         HexByte(e(12)) + HexByte(e(13)) + "  " + Hex(uint32_t(mod + 1)) + "/" + letter + "  " + Hex0x(e(15));
}

void GxDbFdfeStr(int module, int lane, BArr3<int32_t>& FdfeDB, std::string& header, std::string& line) {
  header = "nTAP  TAP1  TAP2  TAP3  TAP4 TAP5 TAP6 TAP7 TAP8 TAP9 TAP10 TAP11";
  DfeTapSet taps{};
  // Entry 0 is the tap count, so the taps start at entry 1 and keep the same indices in the set.
  for (int i = 1; i <= kDfeTaps; ++i) taps[size_t(i)] = FdfeDB(module, lane, i);
  std::string text;
  DfeTapsStr(taps, 2, text);
  line = StrZ(FdfeDB(module, lane, 0), 2) + "    " + text;
}

void GxDbTulpStr(int module, int lane, BArr3<int32_t>& TulpDB, std::string& header, std::string& line) {
  header = "Rx: Ctle  Lim Emp  VOD Sp1   Sp2    Tx: Ctle  Lim Emp  VOD Sp1   Sp2";
  line = "    " + TulpSideText(TulpDB, module, lane, 0) + "       " + TulpSideText(TulpDB, module, lane, 4);
}

void GxDbFpmaStr(int module, int lane, BArr3<int32_t>& FpmaDB, std::string& header, std::string& line) {
  header = "PO1  PO2  PR1  PR2  VOD DCG ACG VGA TRM HiR BwE SLR BwO SP1 SP2 SP3";
  line.clear();
  for (int e = 0; e < kFpmaEntries; ++e) {
    const int32_t v = FpmaDB(module, lane, e);
    // Entries 0 to 3, the four emphasis taps, use StrZS; entries 4 to 12 use two-digit StrZ; the
    // three spares, entries 13 to 15, are hex bytes.
    line += e < 4 ? StrZS(v, 2) : e < 13 ? StrZ(v, 2) : HexByte(v);
    if (e < kFpmaEntries - 1) line += "  ";
  }
}
