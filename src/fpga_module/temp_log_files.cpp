// The files of the temperature logs: the ambient temperature "Tamb.dat", the record lines
// collected in "TempLogInfo.dat" and the long-log listing "TempHist.txt" (temp_logs.h).
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "base/text.h"
#include "base/text_split.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "fpga_module/id_eeprom.h"
#include "fpga_module/id_eeprom_records.h"
#include "fpga_module/settings.h"
#include "fpga_module/temp_logs.h"
#include "fpga_module/temp_sensor.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// "Tamb.dat" and "TempLogInfo.dat" are only opened inside an InProgramFolder scope. "TempHist.txt"
// is written wherever the current folder happens to be.
constexpr const char* kTambFile = "Tamb.dat";
constexpr const char* kTempLogFile = "TempLogInfo.dat";
constexpr const char* kTempHistFile = "TempHist.txt";
constexpr int kLongLogEntries = 2048;
// The long-log average takes the entries this far on either side.
constexpr int kLongLogReach = 10;
constexpr int kLongLogModules = 8;

// The program's folder as the current folder while a file there is used; with back, the
// folder in use before is restored at the end.
class InProgramFolder {
 public:
  // The current folder is taken before the change, so was_ holds the caller's folder. With back
  // false, the destructor leaves the program's folder current.
  explicit InProgramFolder(bool back) : back_(back), was_(plat::CurDir()) { plat::ChDir(plat::ExePath()); }
  ~InProgramFolder() {
    if (back_) plat::ChDir(was_);
  }
  InProgramFolder(const InProgramFolder&) = delete;
  InProgramFolder& operator=(const InProgramFolder&) = delete;

 private:
  bool back_;
  std::string was_;
};

// Joins the three record codes with "/". Each code is given either as three hexadecimal digits or
// as whole degrees through TempFromCode.
std::string JoinCodes(const int (&codes)[3], bool degrees) {
  std::string s;
  // Three hexadecimal digits a code (a 10-bit sensor code fits; a blank record's 0xFFFF
  // shows FFF), so that the line keeps within a screen row.
  for (int i = 0; i < 3; ++i)
    s += (i ? "/" : "") + (degrees ? StrZ(TempFromCode(codes[i]), 2) : Hex(uint32_t(codes[i]) & 0xFFF, 3));
  return s;
}

}  // namespace

// An empty file still returns true, with degrees 0. Only a missing file returns false, and then
// degrees is left untouched.
bool ReadTambFile(float& degrees) {
  InProgramFolder here(true);
  if (!plat::FileExists(kTambFile)) return false;
  std::vector<std::string> lines;
  plat::ReadLines(kTambFile, lines);
  degrees = lines.empty() ? 0.0f : TambFromText(lines.front());
  return true;
}

float TambFromText(std::string_view text) {
  const double v = Val(text);
  // Clamping before the narrowing keeps the double-to-float conversion defined for text such as
  // "1e300", which becomes FLT_MAX.
  return float(std::clamp(v, -double(FLT_MAX), double(FLT_MAX)));
}

int TambField(float degrees) {
  // floor rounds toward minus infinity: 23.45 gives 6003.2 and so 6003, -0.5 gives exactly -128,
  // and -0.01 gives -2.56 and so -3.
  const double field = std::floor(256.0 * double(degrees));
  return int(std::clamp(field, double(INT32_MIN), double(INT32_MAX)));
}

void SaveTambFile(float degrees) {
  InProgramFolder here(true);
  // WriteLines gets a single line, so the file is replaced rather than extended.
  plat::WriteLines(kTambFile, {TambText(degrees)});
}

std::string TambText(float degrees) {
  char text[32];
  // %.7g drops trailing zeros and the point, so 24.0f prints "24".
  std::snprintf(text, sizeof text, "%.7g", double(degrees));
  return text;
}

std::string TempRecordLine(int Sx, int address, bool withOffset, int& status) {
  int serial = 0, ok = 0;
  std::string name, info, mac, error;
  // The serial number is shown only when this EEPROM info check sets ok; otherwise the line
  // carries "SNxxxxx".
  TQ27m_ChkEeprInfo(Sx, serial, name, info, mac, error, ok);
  int size = 0, version = 0, ambient = 0;
  int codes[3] = {};
  int64_t date = 0;
  // status is cleared before the read, so a read that never sets it reports no fault.
  status = 0;
  TQ27m_BurnEepr_TempInf1(Sx, kEeprRead, size, version, date, ambient, codes[0], codes[1], codes[2], address, status);
  std::string when;
  UnixTimeStr(date, when);
  // ambient is the record's field in 1/256 degree, so 6003 shows as about 23.4. The codes go out
  // twice, first in hexadecimal and then in degrees.
  std::string line = (ok ? "SN" + StrZ(serial, 5) : std::string("SNxxxxx")) + " Er" + Hex(uint32_t(status), 1) +
                     " Sz" + StrZ(size, 2) + " Ly" + Hex(uint32_t(version), 4) + " " + when + " Ta" +
                     StrReal(float(ambient) / 256.0f, 2, 1, "0") + " " + JoinCodes(codes, false) + " " +
                     JoinCodes(codes, true);
  // The offset uses only the first two codes (Temp0 and Temp3S), the pair TempCalCompute takes.
  if (withOffset) line += " " + TempCalOfsStr(ambient, TempCalCompute(codes[0], codes[1]));
  return line;
}

void N4m_SaveTempLogInfo(int n) {
  InProgramFolder here(false);
  // Any n other than 1 reads the secondary record at 280.
  const int address = n == 1 ? 256 : 280;
  std::vector<std::string> lines;
  for (int m = 0; m < kLongLogModules; ++m) {
    // Absent modules add no line; with no module present, an empty list is appended.
    if (!CodecModulePresent(m)) continue;
    int status = 0;
    lines.push_back("Module " + StrT(m + 1) + ": " + TempRecordLine(CodecModuleSx(kSxPathPc, m), address, false, status));
  }
  plat::AppendLines(kTempLogFile, lines);
}

void N4m_SaveTempHist() {
  // The pc-path selector, possibly adjusted by TQ27m_ChkSelx, is the base from which every module
  // selector is made.
  int Sx = kSxPathPc, ok = 0;
  TQ27m_ChkSelx(Sx, ok);
  std::vector<int> modules;
  for (int m = 0; m < kLongLogModules; ++m)
    if (CodecModulePresent(m)) modules.push_back(m);
  // The codes of the first read, by module and entry.
  std::vector<std::array<int, kLongLogEntries>> kept(static_cast<size_t>(kLongLogModules));
  // Every entry is read once here so that the average of entry k can use entries after k before
  // they are listed.
  for (int k = 0; k < kLongLogEntries; ++k)
    for (int m : modules) {
      int temp = 0, code = 0;
      TQ27m_RdTempHist(CodecModuleSx(Sx, m), k, temp, code);
      kept[size_t(m)][size_t(k)] = code;
    }
  std::vector<std::string> lines;
  lines.reserve(kLongLogEntries);
  for (int k = 0; k < kLongLogEntries; ++k) {
    // Progress: the entry number at row 1, column 70.
    PrintAt(1, 70, plat::Scr().Fg(), StrT(k));
    std::string degrees, codes, averages;
    for (int m : modules) {
      int temp = 0, code = 0;
      // The listed degrees and code come from this second read, while the average uses the codes
      // of the first read.
      TQ27m_RdTempHist(CodecModuleSx(Sx, m), k, temp, code);
      // Starting the sum at 10 makes the division by 21 round to nearest. For example, 21 codes
      // totalling 2111 give (2111 + 10) / 21 = 101, and 21 codes of 100 give 2110 / 21 = 100.
      int64_t sum = kLongLogReach;
      for (int j = k - kLongLogReach; j <= k + kLongLogReach; ++j)
        sum += kept[size_t(m)][size_t(std::clamp(j, 0, kLongLogEntries - 1))];
      degrees += " " + StrZ(temp, 2);
      codes += " " + StrZ(code, 3);
      averages += " " + StrZ(int32_t(sum / (2 * kLongLogReach + 1)), 3);
    }
    lines.push_back(StrZ(k, 4) + " " + degrees + "  " + codes + "  " + averages);
  }
  plat::WriteLines(kTempHistFile, lines);
  // The viewer opens the file just written, by its name in the current folder.
  ViewTxtFile(kTempHistFile);
}
