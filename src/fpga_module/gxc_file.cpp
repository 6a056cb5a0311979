// The reader of transceiver configuration files (gx_db.h).
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "base/text.h"
#include "base/text_split.h"
#include "console/msgline.h"
#include "fpga_module/gx_db.h"
#include "platform/paths.h"

namespace {

constexpr const char* kGxcHeader = "#GXData_V0";
// Masks with 24 and 8 bits set: the selection a file starts with, and the limits that a #LCH or
// #MOD list must stay within.
constexpr int kGxcAllLanes = (1 << kGxLanes) - 1, kGxcAllModules = (1 << kGxModules) - 1;

// The variables of each group, variable number i + 1 at index i.
constexpr const char* kGxcGpNames[kGxcGpVars] = {"RX_LNK_SPEED", "TX_LNK_SPEED", "TULP_CFG_ID", "RBF_ID_MAJ",
                                                 "RBF_ID_MIN",   "TOOLS_ID",     "TOOLS_VERSION", "SPARE1"};
// The order fixes the variable numbers that TQ27m_GXC_ReadFile packs from: limiting, VOD and
// emphasis at 2 to 4, and the transmit side 6 numbers further on.
constexpr const char* kGxcTulpNames[kGxcTulpVars] = {"RX_CLTE", "RX_LIMITING", "RX_VOD", "RX_EMPH",
                                                     "RX_SPARE1", "RX_SPARE2", "TX_CLTE", "TX_LIMITING",
                                                     "TX_VOD", "TX_EMPH", "TX_SPARE1", "TX_SPARE2"};
// DFE_NTAP, variable 1, becomes FdfeDB entry 0; variables 2 to 17 become FpmaDB entries 0 to 15.
constexpr const char* kGxcFpgaNames[kGxcFpgaVars] = {
    "DFE_NTAP", "TX_EMPH_PO1", "TX_EMPH_PO2", "TX_EMPH_PR1", "TX_EMPH_PR2", "TX_VOD",   "RX_DCG",    "RX_ACG",  "RX_VGA",
    "RX_TRM",   "RX_HIR",      "RX_BW_EQ",    "TX_SLR",      "RX_BW_ODI",   "SPARE1",   "SPARE2",    "SPARE3"};

struct GxcGroup {
  const char* prefix;
  std::span<const char* const> names;
};
// In the order names are looked up; group g fills the scratch table g.
constexpr GxcGroup kGxcGroups[] = {{"GP_", kGxcGpNames}, {"TULP_", kGxcTulpNames}, {"FPGA_", kGxcFpgaNames}};

// The scratch table and variable number of a name, false when the tables have none.
bool GxcLookUp(const std::string& name, int& group, int& number) {
  // The first group whose prefix matches decides: a field missing from its table fails without
  // trying later groups, which works because the three prefixes differ. TULP_TX_VOD gives group 1,
  // number 9.
  for (int g = 0; g < int(std::size(kGxcGroups)); ++g) {
    const std::string prefix = kGxcGroups[g].prefix;
    if (!name.starts_with(prefix)) continue;
    const std::string field = name.substr(prefix.size());
    for (size_t i = 0; i < kGxcGroups[g].names.size(); ++i) {
      if (field != kGxcGroups[g].names[i]) continue;
      group = g;
      number = int(i) + 1;
      return true;
    }
    return false;
  }
  return false;
}

// "0X" and hexadecimal digits (up to the first that is none; the low 32 bits), or a
// decimal number rounded to the nearest whole one (within 32 bits); no digits read 0.
int32_t GxcValue(const std::string& value) {
  // The caller upper-cases the value, so 0x1f arrives as 0X1F. Shifting a 32-bit word keeps only
  // the low 32 bits: 0X1FFFFFFFF gives 0xFFFFFFFF, which reads as -1.
  if (value.starts_with("0X")) {
    uint32_t v = 0;
    for (size_t i = 2; i < value.size() && HexDigit(value[i]) >= 0; ++i) v = v << 4 | uint32_t(HexDigit(value[i]));
    return int32_t(v);
  }
  // Under the default rounding mode nearbyint sends halves to the even neighbour, so 2.5 gives 2
  // and 3.5 gives 4; values out of range are pinned to the int32 limits.
  const double v = std::nearbyint(Val(value));
  if (!(v >= double(INT32_MIN))) return INT32_MIN;  // NaN too
  if (v > double(INT32_MAX)) return INT32_MAX;
  return int32_t(v);
}

// A "#LCH" or "#MOD" list: its mask, false when a bit lies outside the limit.
bool GxcList(const std::string& text, int base, uint32_t limit, int& mask) {
  // Skips the four characters of #LCH or #MOD. A conversion fault or any bit beyond limit rejects
  // the list and leaves mask as it was.
  std::string list = UCase(Trim(text.substr(4)));
  int bits = 0, fault = 0;
  StrToBitMask(list, base, bits, fault);
  if (fault != 0 || (uint32_t(bits) & ~limit) != 0) return false;
  mask = bits;
  return true;
}

}  // namespace

void GxDbDim(BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB) {
  GpDB.Dim(0, kGxModules - 1, 0, kGxLanes - 1, 0, kGpEntries - 1);
  FdfeDB.Dim(0, kGxModules - 1, 0, kGxLanes - 1, 0, kFdfeEntries - 1);
  TulpDB.Dim(0, kGxModules - 1, 0, kGxLanes - 1, 0, kTulpEntries - 1);
  FpmaDB.Dim(0, kGxModules - 1, 0, kGxLanes - 1, 0, kFpmaEntries - 1);
}

// Variables are indexed from 1, so the numbers GxcLookUp returns index these tables directly.
void GxcVarDim(BArr3<int32_t>& gp, BArr3<int32_t>& tulp, BArr3<int32_t>& fpga) {
  gp.Dim(0, kGxModules - 1, 0, kGxLanes - 1, 1, kGxcGpVars);
  tulp.Dim(0, kGxModules - 1, 0, kGxLanes - 1, 1, kGxcTulpVars);
  fpga.Dim(0, kGxModules - 1, 0, kGxLanes - 1, 1, kGxcFpgaVars);
}

void GxcReadLines(const std::string& fileName, const std::vector<std::string>& lines, int keep, BArr3<int32_t>& gp,
                  BArr3<int32_t>& tulp, BArr3<int32_t>& fpga, int& status) {
  BArr3<int32_t>* tables[] = {&gp, &tulp, &fpga};
  const int counts[] = {kGxcGpVars, kGxcTulpVars, kGxcFpgaVars};
  // Clearing happens before the header check, so unless keep is 1, even a file without a header
  // empties the tables.
  if (keep != 1) {
    for (int g = 0; g < 3; ++g)
      for (int m = 0; m < kGxModules; ++m)
        for (int l = 0; l < kGxLanes; ++l)
          for (int v = 1; v <= counts[g]; ++v) (*tables[g])(m, l, v) = 0;
  }
  // A selection holds from one #LCH or #MOD line until the next one.
  int modules = kGxcAllModules, lanes = kGxcAllLanes;
  // A bad line sets kGxcBadLine and reading goes on, and no later line resets it; a bad list or a
  // missing header returns at once and keeps the values that earlier lines stored.
  status = kGxcGood;
  const std::string file = "TQ27m_GXC_File_NxVar - File:" + fileName;
  if (lines.empty() || Trim(lines[0]) != kGxcHeader) {
    status = kGxcNoHeader;
    ErrMsg(file + " -> No File header on first line");
    return;
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string at = file + " Line:" + StrT(int32_t(i + 1));
    std::string text, comment;
    SplitComment(lines[i], text, comment);
    text = Trim(text);
    // Directives are matched case-sensitively on the trimmed text after the comment is removed.
    if (text.starts_with("#LCH")) {
      if (!GxcList(text, 0, kGxcAllLanes, lanes)) {
        status = kGxcBadList;
        ErrMsg(at + " -> LCH Value");
        return;
      }
      continue;
    }
    if (text.starts_with("#MOD")) {
      if (!GxcList(text, 1, kGxcAllModules, modules)) {
        status = kGxcBadList;
        ErrMsg(at + " -> MOD Value");
        return;
      }
      continue;
    }
    if (text.empty()) continue;
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
      status = kGxcBadLine;
      ErrMsg(at + " -> No equate");
      continue;
    }
    int group = 0, number = 0;
    // The name is upper-cased, so lower-case names in the file match too.
    if (!GxcLookUp(UCase(Trim(text.substr(0, eq))), group, number)) {
      status = kGxcBadLine;
      ErrMsg(at + " -> Bad Param Name");
      continue;
    }
    const int32_t value = GxcValue(UCase(Trim(text.substr(eq + 1))));
    // A later line for the same variable and cell overwrites the earlier value.
    for (int m = 0; m < kGxModules; ++m)
      for (int l = 0; l < kGxLanes; ++l)
        if ((modules >> m & 1) && (lanes >> l & 1)) (*tables[group])(m, l, number) = value;
  }
}

void TQ27m_GXC_File_NxVar(const std::string& fileName, int keep, BArr3<int32_t>& gp, BArr3<int32_t>& tulp,
                          BArr3<int32_t>& fpga, int& status) {
  std::vector<std::string> lines;
  plat::ReadLines(fileName, lines);  // a file that cannot be read has no header
  GxcReadLines(fileName, lines, keep, gp, tulp, fpga, status);
}
