#include "console/param_file.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/numtext.h"
#include "base/text.h"
#include "console/op_modes.h"
#include "console/param_io.h"
#include "console/settings.h"

namespace {

// One line of the parameter file: its key and the setting it carries, a number or a
// text (exactly one of the two members is set).
struct ParamKey {
  const char* key;
  int ConsoleVars::* number;
  std::string ConsoleVars::* text;
};

// The 30 lines in the order they are written, then the older name of the operating
// mode, which is read but never written.
constexpr int kWrittenKeys = 30;
const ParamKey kParamKeys[] = {
    {"gPrmLastImport$=", nullptr, &ConsoleVars::gPrmLastImport},
    {"gDualRbf=", &ConsoleVars::gDualRbf, nullptr},
    {"gFpgaRbfConf=", &ConsoleVars::gFpgaRbfConf, nullptr},
    {"gSlowDecMode=", &ConsoleVars::gSlowDecMode, nullptr},
    {"gN3mFwOpMode=", &ConsoleVars::gNmmFwOpMode, nullptr},
    {"gXDCamEnable=", &ConsoleVars::gXDCamEnable, nullptr},
    {"gLowResMask=", &ConsoleVars::gLowResMask, nullptr},
    {"gN4mStartFeat=", &ConsoleVars::gN4mStartFeat, nullptr},
    {"gChIni_VidMode=", &ConsoleVars::gChIni_VidMode, nullptr},
    {"gChIni_AudMode=", &ConsoleVars::gChIni_AudMode, nullptr},
    {"gCodExtReg=", &ConsoleVars::gCodExtReg, nullptr},
    {"gCodMpgReg=", &ConsoleVars::gCodMpgReg, nullptr},
    {"gCodSfMin=", &ConsoleVars::gCodSfMin, nullptr},
    {"gCodTzKb=", &ConsoleVars::gCodTzKb, nullptr},
    {"gCodn64p=", &ConsoleVars::gCodn64p, nullptr},
    {"gCodJxSel=", &ConsoleVars::gCodJxSel, nullptr},
    {"gSelMvpOut=", &ConsoleVars::gSelMvpOut, nullptr},
    {"gCod3E3Reg=", &ConsoleVars::gCod3E3Reg, nullptr},
    {"gCodVancReg=", &ConsoleVars::gCodVancReg, nullptr},
    {"gStdExt=", &ConsoleVars::gStdExt, nullptr},
    {"gCodLenSeq=", &ConsoleVars::gCodLenSeq, nullptr},
    {"gCodSyncMd=", &ConsoleVars::gCodSyncMd, nullptr},
    {"gZove_lnk_Mode=", &ConsoleVars::gZove_lnk_Mode, nullptr},
    {"gZove_Ini_Swo=", nullptr, &ConsoleVars::gZove_Ini_Swo},
    {"gZove_SwiMode=", &ConsoleVars::gZove_SwiMode, nullptr},
    {"gZove_TfMode=", nullptr, &ConsoleVars::gZove_TfMode},
    {"gZove_Cfg=", &ConsoleVars::gZove_Cfg, nullptr},
    {"gCodecFtFlags=", &ConsoleVars::gCodecFtFlags, nullptr},
    {"gOpMode=", &ConsoleVars::gOpMode, nullptr},
    {"gEnGxRcfg=", &ConsoleVars::gEnGxRcfg, nullptr},
    {"gLinkedMode=", &ConsoleVars::gNmmFwOpMode, nullptr},
};

// What the reader assumes for the settings a file may leave out.
void ApplyParamDefaults() {
  G.gN4mStartFeat = 0;
  G.gCodSfMin = 15;
  G.gCodTzKb = G.gHdMd == 1 ? 80000 : 30000;
  G.gCodn64p = 23;
  G.gCodLenSeq = 5;
  G.gCodSyncMd = 1;
  G.gZove_lnk_Mode = 1;
  G.gZove_Ini_Swo = "4";
  G.gZove_SwiMode = 2;
  G.gZove_TfMode = "A";
  G.gZove_Cfg = 0;
  G.gCodecFtFlags = 0;
  G.gOpMode = 0;
  G.gEnGxRcfg = 1;
}

// The decimal number at the start of the value, rounded to the nearest integer with
// halves going to the even neighbour. A number beyond the 32-bit range reads as 0, as
// does a value that is no number at all.
int ParamNumber(std::string_view value) {
  double v = Val(value);
  double whole = std::floor(v);
  double frac = v - whole;
  if (frac > 0.5 || (frac == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  if (!(whole >= double(INT32_MIN) && whole <= double(INT32_MAX))) return 0;
  return int(whole);
}

void ApplyParamLine(const std::string& line) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return;
  // Blanks before the key are allowed; blanks before "=" make the key unknown.
  std::string key = UCase(LTrim(std::string_view(line).substr(0, eq + 1)));
  std::string_view value = std::string_view(line).substr(eq + 1);
  for (const ParamKey& k : kParamKeys) {
    if (key != UCase(k.key)) continue;
    if (k.text) G.*k.text = Trim(value);
    else G.*k.number = ParamNumber(value);
    return;
  }
}

}  // namespace

void SaveParam(const std::string& folder, const std::string& fileName, int mode) {
  FolderVisit in("SaveParam", folder);
  if (!in.Entered()) return;
  if (mode == 1 && !ParamFilePresent("SaveParam", fileName)) return;
  std::vector<std::string> lines;
  for (int i = 0; i < kWrittenKeys; ++i) {
    const ParamKey& k = kParamKeys[i];
    lines.push_back(std::string(k.key) + (k.text ? G.*k.text : StrS(G.*k.number)));
  }
  ReplaceTextFile("SaveParam", fileName, lines);
}

void GetParam(const std::string& folder, const std::string& fileName) {
  {
    FolderVisit in("GetParam", folder);
    if (!in.Entered()) return;
    if (!ParamFilePresent("GetParam", fileName)) return;
    std::vector<std::string> lines;
    if (!ReadParamLines("GetParam", fileName, lines)) return;
    ApplyParamDefaults();
    for (const std::string& line : lines) ApplyParamLine(line);
  }
  SetVar_NmmFwOpMode();
}

