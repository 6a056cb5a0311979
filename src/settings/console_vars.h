// The console toolkit's part of the shared settings: screen, files and folders, video
// mode, the codec parameters of the parameter file and the values computed from them,
// the detected configuration that the toolkit shows, audio settings.
//
// The program keeps one settings record composed of one part per layer and subsystem
// (settings/global_vars.h). Each layer and subsystem sees its own part and the parts
// below it through its view, named G in its own sources ("<folder>/settings.h"); the
// console's view is this part alone.
//
// Every member starts at 0 (empty text, arrays without elements); InitConsoleVars gives
// the defaults and allocates the arrays. gRevV (number) and its text twin share a name
// in the program's usage; the text one is gRevVTxt here.
#pragma once
#include <string>

#include "base/barray.h"

struct ConsoleVars {
  // Console.
  int gBeepOn = 0;      // beep setting (1 = on); the main menu's "!" toggles it
  int gScreenMode = 0;  // graphics screen mode of ScreenInit
  int gBkColor = 0;     // background colour of cleared screens

  // Files and folders.
  int gQ3mTDCh = 0;  // host-board true-dual-channel flag (set by the entry module)
  std::string gParamPth;        // settings folder
  std::string gQ3MCfgFin;       // code sub-folder file name
  std::string gParamFin;        // parameter file name
  std::string gPrmLastImport;   // parameter file last restored or saved
  int gDualRbf = 0;             // dual FPGA configuration setting
  int gFpgaRbfConf = 0;         // FPGA configuration selection
  std::string gFiSav;           // default extension of saved files (set by the entry module)
  std::string gCodeSubDir;      // code sub-folder, from the code sub-folder file

  // Video mode.
  int gHdGl = 0;          // genlock reference is tri-level
  int g50Hz = 0;          // 50 Hz standard
  int gn1125 = 0;         // set for 720p
  int gHdMd = 0;          // HD mode
  int gStd = 0;           // gHdMd * 8 + gn1125 * 2 + g50Hz
  int gStdExt = 0;        // extended standard
  int gCodecFtFlags = 0;  // codec feature flags

  // Codec parameters (parameter file keys except gMixEffect).
  int gNmmFwOpMode = 0;
  int gChIni_VidMode = 0;
  int gChIni_AudMode = 0;
  int gXDCamEnable = 0;
  int gLowResMask = 0;
  int gN4mStartFeat = 0;
  int gSlowDecMode = 0;
  int gSelMvpOut = 0;
  int gMixEffect = 0;
  int gCodExtReg = 0;
  int gCodMpgReg = 0;
  int gCod3E3Reg = 0;
  int gCodJxSel = 0;
  int gCodVancReg = 0;
  int gCodSfMin = 0;
  int gCodTzKb = 0;
  int gCodn64p = 0;
  int gCodLenSeq = 0;
  int gCodSyncMd = 0;

  // Codec values computed from the parameters and the operating mode.
  int gCodAddInc = 0;   // codec buffer address increment
  int gCodExtLC = 0;    // extended line-count flag
  int gCodLpMd = 0;     // loop mode
  int gN3mCodBuf = 0;   // codec-buffer window registers (set by the entry module)
  int gN3mCodBufE = 0;  // external codec-buffer window registers (set by the entry module)
  int gN3mAMvp = 0;     // 16-bit registers of the multi-viewer block
  int gN3mAFpga = 0;    // address base of the multi-channel codec register helpers
  std::string gNmmFwOpMode_Name;  // name of the current operating mode
  int gNmmChPerMod = 0;           // channels per codec module
  int gNmmChPerModPly = 0;        // channels per module in play
  int gNmmNbrDpr = 0;             // DPRAMs per module

  // Detected configuration.
  int gRevG = 0;          // genlock board revision
  int gRevV = 0;          // codec base board ID
  int gRevA = 0, gRevAe = 0, gRevAe2 = 0;  // ZOVE FPGA revision numbers
  int gQyMd = 0;          // host-board flag mode
  int gHboot = 0;         // host board booted
  std::string gRecc;      // active channel digits
  std::string gRevVTxt;   // codec base board ID text
  int gRevRvq = 0;        // host transfer engine revision (255 = none)
  int gEnQ3M = 0;         // host board type: -1 none, 0 and 1 first generation, 2 D3OD, 3 Q4M
  int gEnN4M = 0;         // 1 = codec boards of generation 4
  int gNCodV = 0;         // number of present codec modules
  int gNCodVa = 0;        // number of active channels
  int gMod0 = 0, gMod1 = 0;  // first and last module of the active range
  int gOpMode = 0;        // 0 regular, 1 codec board without host board, 2 partial init
  int gEnGxRcfg = 0;      // 1 = reconfigure the SDI transceivers at start-up

  // Audio.
  int gANchZ = 0;     // audio channel count (set by the entry module)
  int gANchMADI = 0;  // MADI audio channel count (set by the entry module)
  int gPeakPage = 0;
  int gZove_lnk_Mode = 0;
  std::string gZove_Ini_Swo;
  int gZove_SwiMode = 0;
  std::string gZove_TfMode;
  std::string gZove_FillMode;
  int gZove_ABuf_Nfld = 0;
  int gZove_Cfg = 0;

  // Work arrays.
  BArr<int> gBitArray;               // 0..9143
  float gPi = 0;
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitConsoleVars(ConsoleVars& g);

namespace console_layer {
// The console's view of the one settings record.
extern ConsoleVars& G;
}  // namespace console_layer
