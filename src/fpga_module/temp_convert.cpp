// The conversions and texts of the temperature sensor (temp_sensor.h).
#include <cstdint>
#include <string>

#include "base/numtext.h"
#include "base/text_split.h"
#include "fpga_module/temp_sensor.h"

namespace {

// 265 degrees in 1/256 degree: the sensor's zero lies that far below 0 degrees C.
constexpr int64_t kTempZeroFine = 265 * 256;
constexpr int64_t kTempSlope = 693;

// Products are taken in 64 bits: a code is a whole register word, and a calibration from
// a bad record can be large; the result is the low 32 bits, as the screens read it.
int32_t Low32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// The fine temperature of a code before calibration, plus kTempZeroFine.
int64_t FineAboveZero(int64_t code) { return (code * kTempSlope + 2) >> 2; }

// Fine values as degrees with one decimal, zero-filled: "24.0".
std::string TempFineDegrees(int fine) { return StrReal(float(fine) / 256.0f, 2, 1, "0"); }

}  // namespace

int TempFromCode(int code) {
  if (code == 0) return kTempNoData;
  return Low32(((int64_t(code) * kTempSlope + 512) >> 10) - 265);
}

int TempCalOfs(int TempRef, int TempCal) {
  if (TempRef == 0 || TempCal == 0) return 0;
  return Low32(TempRef + kTempZeroFine - ((int64_t(TempCal) * kTempSlope + 512) >> 10));
}

int TempCalFromCode(int code, int TempRef, int TempCal) {
  return Low32(FineAboveZero(code) + TempCalOfs(TempRef, TempCal) - kTempZeroFine);
}

int TempCalCompute(int temp0, int temp3s) {
  const int64_t a = int64_t(temp0) * 256, b = int64_t(temp3s) * 256;
  return Low32(a - ((b - a) >> 1));
}

std::string TempStr2(int degrees) {
  if (degrees == kTempNoData) return "??";
  if (degrees == kTempNoEntry) return "ER";
  if (degrees < -9) return "LL";
  if (degrees > 99) return "HH";
  return StrZ(degrees, 2);
}

std::string TempCalStr(int fine) {
  if (fine == kTempNoHistory) return "Err ";
  if (fine == kTempNoPoint) return "????";
  if (fine < 0) return "LLLL";
  std::string s = StrReal(float(fine) / 256.0f, 3, 1, "0");
  if (s[0] == '0') return s.substr(1);
  if (s[0] == '1') {
    s[3] = '!';
    return s.substr(1);
  }
  return "EE.E";
}

std::string TempCalOfsStr(int TempRef, int TempCal) {
  if (TempRef == 0 || TempCal == 0) return "XXXXX";
  return StrReal(float(TempCalOfs(TempRef, TempCal)) / 256.0f, 2, 1, "+0");
}

std::string TQ27m_TempInfoStr(int64_t date, int TempRef, int hist1, int hist2, int hist3) {
  std::string when;
  UnixTimeStr(date, when);
  return " " + when + " Ta=" + TempFineDegrees(TempRef) + " THist=" + TempFineDegrees(TempCalFromCode(hist1, 0, 0)) +
         " " + TempFineDegrees(TempCalFromCode(hist2, 0, 0)) + " " + TempFineDegrees(TempCalFromCode(hist3, 0, 0));
}
