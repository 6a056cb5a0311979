/*
 * Reads an FPGA module's temperature sensor, its short start-up history and its long log through
 * 32-bit register accesses, and turns the codes into whole or fine temperatures and their texts.
 * The history and long-log registers are indexed: each read first writes the entry index to the
 * register and then reads the same register, so the two calls must stay in that order.
 * ReadHistWord splits a history word into its fields. The safe read retries an entry until its
 * echo matches, while the plain log text accepts one read and marks a mismatch. Calibration pairs
 * come from the EEPROM temperature record through TQ27m_GetTempCal and are passed back in by
 * callers.
 */
#include "fpga_module/temp_sensor.h"

#include <array>
#include <cstdint>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_tables.h"
#include "fpga_module/id_eeprom_records.h"
#include "fpga_module/settings.h"

namespace {

// Reads of one history entry until its echo matches.
constexpr int kHistTries = 5;

// The fields of a history word.
struct HistWord {
  int code1, code2, valid, echo;
};

HistWord ReadHistWord(int Sx, int entry) {
  int32_t word = 0;
  Tq27m_Wr32(Sx, G.GxTempHist, entry);
  Tq27m_Rd32(Sx, G.GxTempHist, word);
  const uint32_t w = uint32_t(word);
  // For example, word 0x10121300 gives code1 0x300, code2 0x012, valid 1 and echo 1.
  return {int(w & 0x3FF), int(w >> 16 & 0x3FF), int(w >> 28 & 0xF), int(w >> 12 & 0xF)};
}

// Whole degrees of a history entry read once: its two codes when the echo matches.
void HistEntryDegrees(const HistWord& h, int entry, int& first, int& second) {
  // Both values of an entry hang on the one echo check, so a mismatch marks both as -99.
  const bool match = h.echo == entry;
  first = match ? TempFromCode(h.code1) : kTempNoEntry;
  second = match ? TempFromCode(h.code2) : kTempNoEntry;
}

}  // namespace

void TQ27m_GetTempCal(int Sx, int version, int size, int address, int& TempRef, int& TempCal, int& ok) {
  int readSize = 0, readVersion = 0, ambient = 0, hist1 = 0, hist2 = 0, hist3 = 0, status = 0;
  int64_t date = 0;
  TQ27m_BurnEepr_TempInf1(Sx, kEeprRead, readSize, readVersion, date, ambient, hist1, hist2, hist3, address, status);
  // Size and version must match as well as a zero status, so a record with another tag, such as
  // 0xDA02, does not pass for 0xDA01.
  if (status == 0 && readSize == size && readVersion == version) {
    TempRef = ambient;
    TempCal = TempCalCompute(hist1, hist2);
    ok = 1;
  } else {
    // All three at zero is the uncalibrated pair.
    TempRef = TempCal = ok = 0;
  }
}

void TQ27m_RdTemp(int Sx, int& temp) {
  int32_t code = 0;
  Tq27m_Rd32(Sx, G.GxTemp, code);
  temp = TempFromCode(code);
}

void TQ27m_RdTempCalStr(int Sx, int TempRef, int TempCal, int& temp, std::string& text) {
  int32_t code = 0;
  Tq27m_Rd32(Sx, G.GxTemp, code);
  const int fine = TempCalFromCode(code, TempRef, TempCal);
  // Adding 128 before the shift rounds halves up: 6003 (23.45) gives 23 and 6016 (23.5) gives 24.
  // The shift floors negatives, so -128 gives 0.
  temp = int((int64_t(fine) + 128) >> 8);
  text = TempCalStr(fine);
}

void TQ27m_RdTempHist(int Sx, int index, int& temp, int& code) {
  int32_t word = 0;
  const int32_t log = G.gGxBase + kGxTempLogOff;
  Tq27m_Wr32(Sx, log, index);
  // The long-log register sits at gGxBase plus its offset, not at G.GxTempHist.
  Tq27m_Rd32(Sx, log, word);
  code = word;
  temp = TempFromCode(code);
}

int TQ27m_RdTempHistEntry(int Sx, int entry, int& code1, int& code2, int& valid, int& echo) {
  const HistWord h = ReadHistWord(Sx, entry);
  code1 = h.code1;
  code2 = h.code2;
  valid = h.valid;
  echo = h.echo;
  return echo;
}

void TQ27m_RdTempHistSafe(int Sx, int& temp0, int& temp3s, int& temp8s, int& temp16s, int& valid, int& mask) {
  std::array<int, 4> codes{};
  // Only entries 0 and 1 are read: entry 0 fills codes 0 and 1, and entry 1 fills codes 2 and 3.
  for (int entry = 0; entry <= 1; ++entry) {
    HistWord h{};
    int tries = 0;
    do {
      h = ReadHistWord(Sx, entry);
      valid = h.valid;
      // A missing history on entry 0 ends the call at once with every output 0. Entry 1's valid
      // field is not checked this way.
      if (entry == 0 && h.valid == 0) {
        temp0 = temp3s = temp8s = temp16s = mask = 0;
        return;
      }
    } while (h.echo != entry && ++tries < kHistTries);
    // After 5 mismatching reads, the entry's two codes stay 0 and so count as no reading.
    if (h.echo == entry) {
      codes[size_t(2 * entry)] = h.code1;
      codes[size_t(2 * entry + 1)] = h.code2;
    }
  }
  temp0 = codes[0];
  temp3s = codes[1];
  temp8s = codes[2];
  temp16s = codes[3];
  mask = 0;
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] != 0) mask |= 1 << i;
}

void TQ27m_TempLogStr(int Sx, int& t0, int& t3s, int& t8s, int& t16s, std::string& text) {
  const HistWord first = ReadHistWord(Sx, 0);
  // Only a valid field of exactly 1 counts; any other value is treated as no history.
  if (first.valid != 1) {
    t0 = t3s = t8s = t16s = kTempNoData;
    text = "No Temp Log";
    return;
  }
  HistEntryDegrees(first, 0, t0, t3s);
  HistEntryDegrees(ReadHistWord(Sx, 1), 1, t8s, t16s);
  text = TempStr2(t0) + "." + TempStr2(t3s) + "." + TempStr2(t8s) + "." + TempStr2(t16s);
}

void TQ27m_TempLogCalStr(int Sx, int TempRef, int TempCal, int& t0, int& t3s, int& t8s, int& t16s,
                         std::string& text) {
  int c0 = 0, c3 = 0, c8 = 0, c16 = 0, valid = 0, mask = 0;
  TQ27m_RdTempHistSafe(Sx, c0, c3, c8, c16, valid, mask);
  if (valid != 1) {
    t0 = t3s = t8s = t16s = kTempNoHistory;
    text = "No Temp Log";
    return;
  }
  // Code 0 means no reading, so it becomes -8192 instead of being put through the calibration.
  auto fine = [&](int code) { return code == 0 ? kTempNoPoint : TempCalFromCode(code, TempRef, TempCal); };
  t0 = fine(c0);
  t3s = fine(c3);
  t8s = fine(c8);
  t16s = fine(c16);
  text = TempCalStr(t0) + " " + TempCalStr(t3s) + " " + TempCalStr(t8s) + " " + TempCalStr(t16s);
}
