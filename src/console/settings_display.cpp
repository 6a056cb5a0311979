/*
 * Shows the shared settings in the text viewer, grouped under headings. Groups reads G once and
 * gives each setting a padded name and a value text, so the view is a snapshot taken when
 * DisGlobalVar is called. DisGlobalVar then lays the groups out as lines of a 1-based text array
 * and hands it and its line count to ViewTxtArray.
 */
#include "console/settings_display.h"

#include <vector>

#include "base/barray.h"
#include "base/numtext.h"
#include "console/dump_helpers.h"
#include "console/settings.h"
#include "console/text_viewer.h"

namespace {

// The value is already turned into text, so the list holds no references into G.
struct Setting {
  const char* name;
  std::string value;
};

// nameWidth is the column where the values start within the group.
struct Group {
  const char* heading;
  size_t nameWidth;
  std::vector<Setting> settings;
};

// Whole-number settings are shown through Str0x. The two audio channel counts use StrS instead.
std::string I(int v) { return Str0x(v); }

std::vector<Group> Groups() {
  const ConsoleVars& g = G;
  return {
      {"variable GP", 17,
       {{"gQ3mTDCh", I(g.gQ3mTDCh)},
        {"gParamPth$", g.gParamPth},
        {"gQ3MCfgFin$", g.gQ3MCfgFin},
        {"gParamFin$", g.gParamFin},
        {"gPrmLastImport$", g.gPrmLastImport},
        {"gDualRbf", I(g.gDualRbf)},
        {"gFpgaRbfConf", I(g.gFpgaRbfConf)},
        {"gFiSav$", g.gFiSav},
        {"gCodeSubDir$", g.gCodeSubDir}}},
      {"variable for current operating video mode", 17,
       {{"gHdGl", I(g.gHdGl)},
        {"g50Hz", I(g.g50Hz)},
        {"gn1125", I(g.gn1125)},
        {"gHdMd", I(g.gHdMd)},
        {"gStd", I(g.gStd)},
        {"gStdExt", I(g.gStdExt)},
        {"gCodecFtFlags", I(g.gCodecFtFlags)}}},
      {"variable for N3M", 17,
       {{"gNmmFwOpMode", I(g.gNmmFwOpMode)},
        {"gChIni_VidMode", I(g.gChIni_VidMode)},
        {"gChIni_AudMode", I(g.gChIni_AudMode)},
        {"gXDCamEnable", I(g.gXDCamEnable)},
        {"gLowResMask", I(g.gLowResMask)},
        {"gN4mStartFeat", I(g.gN4mStartFeat)},
        {"gSlowDecMode", I(g.gSlowDecMode)},
        {"gSelMvpOut", I(g.gSelMvpOut)},
        {"gMixEffect", I(g.gMixEffect)},
        {"gCodExtReg", I(g.gCodExtReg)},
        {"gCodMpgReg", I(g.gCodMpgReg)},
        {"gCod3E3Reg", I(g.gCod3E3Reg)},
        {"gCodJxSel", I(g.gCodJxSel)},
        {"gCodVancReg", I(g.gCodVancReg)},
        {"gCodSfMin", I(g.gCodSfMin)},
        {"gCodTzKb", I(g.gCodTzKb)},
        {"gCodn64p", I(g.gCodn64p)},
        {"gCodLenSeq", I(g.gCodLenSeq)},
        {"gCodSyncMd", I(g.gCodSyncMd)}}},
      {"Variable for N3M (computed from previous variable)", 19,
       {{"gCodAddInc", I(g.gCodAddInc)},
        {"gCodExtLC", I(g.gCodExtLC)},
        {"gCodLpMd", I(g.gCodLpMd)},
        {"gN3mCodBuf", I(g.gN3mCodBuf)},
        {"gN3mCodBufE", I(g.gN3mCodBufE)},
        {"gN3mAMvp", I(g.gN3mAMvp)},
        {"gN3mAFpga", I(g.gN3mAFpga)},
        {"gNmmFwOpMode_Name$", g.gNmmFwOpMode_Name},
        {"gNmmChPerMod", I(g.gNmmChPerMod)},
        {"gNmmChPerModPly", I(g.gNmmChPerModPly)},
        {"gNmmNbrDpr", I(g.gNmmNbrDpr)}}},
      {"Variable for detected config", 17,
       {{"gRevG", I(g.gRevG)},
        {"gRevV", I(g.gRevV)},
        {"gRevA", I(g.gRevA)},
        {"gRevAe", I(g.gRevAe)},
        {"gRevAe2", I(g.gRevAe2)},
        {"gQyMd", I(g.gQyMd)},
        {"gHboot", I(g.gHboot)},
        {"gRecc$", g.gRecc},
        {"gRevV$", g.gRevVTxt},
        {"gRevRvq", I(g.gRevRvq)},
        // Only the low 16 bits, so "none" (-1) reads 0xFFFF.
        {"gEnQ3M", I(g.gEnQ3M & 0xFFFF)},
        {"gNCodV", I(g.gNCodV)},
        {"gNCodVa", I(g.gNCodVa)},
        {"gMod0", I(g.gMod0)},
        {"gMod1", I(g.gMod1)},
        {"gOpMode", I(g.gOpMode)},
        {"gEnGxRcfg", I(g.gEnGxRcfg)}}},
      {"Variable RSAS", 17, {}},
      {"Variable Audio", 17,
       {{"gANchZ", StrS(g.gANchZ)},
        {"gANchMADI", StrS(g.gANchMADI)},
        {"gPeakPage", I(g.gPeakPage)},
        {"gZove_lnk_Mode", I(g.gZove_lnk_Mode)},
        {"gZove_Ini_Swo$", g.gZove_Ini_Swo},
        {"gZove_SwiMode", I(g.gZove_SwiMode)},
        {"gZove_TfMode$", g.gZove_TfMode},
        {"gZove_FillMode$", g.gZove_FillMode},
        {"gZove_ABuf_Nfld", I(g.gZove_ABuf_Nfld)},
        {"gZove_Cfg", I(g.gZove_Cfg)}}},
  };
}

}  // namespace

void DisGlobalVar(const std::string& firstLine) {
  BArr<std::string> txt;
  txt.Dim(1, 500);
  int n = 0;
  txt(++n) = firstLine;
  txt(++n) = "";
  // Each group adds a blank, its heading and a blank before its settings, and a group with no
  // settings gives just those three lines. The groups come to 96 lines in all, which is well
  // within the 500 the array is sized for.
  for (const Group& grp : Groups()) {
    txt(++n) = "";
    txt(++n) = grp.heading;
    txt(++n) = "";
    for (const Setting& s : grp.settings) {
      std::string name = s.name;
      // A shorter name is padded with blanks up to the width, while a name as long as the width or
      // longer is left as it is. For example, "gNmmFwOpMode_Name$" has 18 characters and gets one
      // blank in its group of width 19.
      if (name.size() < grp.nameWidth) name.resize(grp.nameWidth, ' ');
      txt(++n) = name + s.value;
    }
  }
  ViewTxtArray("DisGlobalVar", txt, n);
}
