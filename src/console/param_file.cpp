#include "console/param_file.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "access/pcie.h"
#include "console/globals.h"
#include "console/numtext.h"
#include "console/op_modes.h"
#include "console/param_io.h"
#include "console/text.h"
#include "platform/program_end.h"

namespace {

// One line of the parameter file: its key and the setting it carries, a number or a
// text (exactly one of the two members is set).
struct ParamKey {
  const char* key;
  int GlobalVars::* number;
  std::string GlobalVars::* text;
};

// The 30 lines in the order they are written, then the older name of the operating
// mode, which is read but never written.
constexpr int kWrittenKeys = 30;
const ParamKey kParamKeys[] = {
    {"gPrmLastImport$=", nullptr, &GlobalVars::gPrmLastImport},
    {"gDualRbf=", &GlobalVars::gDualRbf, nullptr},
    {"gFpgaRbfConf=", &GlobalVars::gFpgaRbfConf, nullptr},
    {"gSlowDecMode=", &GlobalVars::gSlowDecMode, nullptr},
    {"gN3mFwOpMode=", &GlobalVars::gNmmFwOpMode, nullptr},
    {"gXDCamEnable=", &GlobalVars::gXDCamEnable, nullptr},
    {"gLowResMask=", &GlobalVars::gLowResMask, nullptr},
    {"gN4mStartFeat=", &GlobalVars::gN4mStartFeat, nullptr},
    {"gChIni_VidMode=", &GlobalVars::gChIni_VidMode, nullptr},
    {"gChIni_AudMode=", &GlobalVars::gChIni_AudMode, nullptr},
    {"gCodExtReg=", &GlobalVars::gCodExtReg, nullptr},
    {"gCodMpgReg=", &GlobalVars::gCodMpgReg, nullptr},
    {"gCodSfMin=", &GlobalVars::gCodSfMin, nullptr},
    {"gCodTzKb=", &GlobalVars::gCodTzKb, nullptr},
    {"gCodn64p=", &GlobalVars::gCodn64p, nullptr},
    {"gCodJxSel=", &GlobalVars::gCodJxSel, nullptr},
    {"gSelMvpOut=", &GlobalVars::gSelMvpOut, nullptr},
    {"gCod3E3Reg=", &GlobalVars::gCod3E3Reg, nullptr},
    {"gCodVancReg=", &GlobalVars::gCodVancReg, nullptr},
    {"gStdExt=", &GlobalVars::gStdExt, nullptr},
    {"gCodLenSeq=", &GlobalVars::gCodLenSeq, nullptr},
    {"gCodSyncMd=", &GlobalVars::gCodSyncMd, nullptr},
    {"gZove_lnk_Mode=", &GlobalVars::gZove_lnk_Mode, nullptr},
    {"gZove_Ini_Swo=", nullptr, &GlobalVars::gZove_Ini_Swo},
    {"gZove_SwiMode=", &GlobalVars::gZove_SwiMode, nullptr},
    {"gZove_TfMode=", nullptr, &GlobalVars::gZove_TfMode},
    {"gZove_Cfg=", &GlobalVars::gZove_Cfg, nullptr},
    {"gCodecFtFlags=", &GlobalVars::gCodecFtFlags, nullptr},
    {"gOpMode=", &GlobalVars::gOpMode, nullptr},
    {"gEnGxRcfg=", &GlobalVars::gEnGxRcfg, nullptr},
    {"gLinkedMode=", &GlobalVars::gNmmFwOpMode, nullptr},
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

void QuitPrg() {
  SaveParam(G.gParamPth, G.gParamFin, 1);
  Pcie_Close();
  plat::EndProgram(0);
}
