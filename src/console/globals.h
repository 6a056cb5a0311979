// The shared settings and state of the whole program: one record, G, that every module
// reads and writes directly (the program is single-threaded).
//
// Every member starts at 0 (empty text, arrays without elements); InitGlobalVars then
// gives the defaults and allocates the arrays, all elements 0. A member that only one
// module uses may be added here by that module; it starts at 0 all the same.
//
// Names: the program's own, a "g" prefix and mixed case. Text members are std::string.
// gRevV (number) and its text twin share a name in the program's usage; the text one is
// gRevVTxt here. gSfpTestLoop is also known as gZulpSx, and nMod as gSelMod.
#pragma once
#include <cstdint>
#include <string>

#include "console/barray.h"

struct GlobalVars {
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
  std::string gPicListFin;      // PIC firmware list file name
  int gUcodeDbgBoot = 0;        // 1 = the host boot tool starts the microcode in debug mode

  // Video mode.
  int gHdGl = 0;          // genlock reference is tri-level
  int g50Hz = 0;          // 50 Hz standard
  int gn1125 = 0;         // set for 720p
  int gHdMd = 0;          // HD mode
  int gStd = 0;           // gHdMd * 8 + gn1125 * 2 + g50Hz
  int gStdExt = 0;        // extended standard
  int gCodecFtFlags = 0;  // codec feature flags
  int gOutNewStd = 0;     // output standard word of the codec-board genlock
  int gSfpTestLoop = 0;   // SFP test loop: 0 off, 1 to 3 on, -2 stop request (gZulpSx)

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
  int gModAct = 0;        // mask of present codec modules, bit n = module n
  int gModMax = 0;        // highest codec module index
  int gModAllowMask = 0;  // allowed-module mask
  int gModCfgMode = 0;    // module configuration mode 0-3
  int gPath0Avail = 0;    // codec-board modules found from the PC
  int gPath1Avail = 0;    // selector path 1 (host board Q4M present)
  int gPath2Avail = 0;    // selector path 2 (host board booted, codec boards reachable)
  int gPath3Avail = 0;    // selector path 3 (storage board present)
  int gL4mKind = 0;       // storage board: 0 none, 1 control board, 2 TQ27L module
  int gModPwrEn = 0;      // module power writes enabled
  std::string gCurRbfName;  // FPGA configuration running on the codec modules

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

  // Host window, I/O ports and host addresses. The window is only reached through the
  // board access layer, never dereferenced elsewhere.
  uint8_t* gPcieBase = nullptr;
  int gDprPollsPerMs = 0;  // host mailbox acknowledge polls per millisecond
  int gGlkIoBase = 0;      // legacy port of the genlock board
  int gQ4mIoBase = 0;      // legacy port of the Q4M host-board registers
  int gNmmDefPort = 0;     // default legacy port of the codec-board mailbox
  BArr<int> gModBasPort;   // 0..7: legacy port of each module's base board
  BArr<int> gModIdxOnBrd;  // 0..7: index of each module on its base board
  BArr<int> gModIoPort;    // 0..7: legacy port of each codec FPGA
  int gFpgaHbufBase = 0, gPcDprBase = 0, gCodVidBase = 0, gCodVidCtlBase = 0, gFpgaCtlReg = 0;
  int gQmmMemBase = 0;     // base address of the host processor memory tests
  int gL4mRegBase = 0;     // storage board register window
  int gTq27nDprBase = 0;   // module-side DPR in a codec module
  int gTq27nCodReg = 0, gTq27nCodReg2 = 0, gTq27nCodReg3 = 0;  // codec register blocks
  int gTq27nRegC0 = 0;     // further codec-module register block

  // Codec-board mailbox.
  int nMod = 0;            // selected module or selection code (gSelMod)
  int gSelModMask = 0;     // module mask
  int gSelModPort = 0;     // legacy port of the selected module's base board
  int gSelModIdx = 0;      // the selected module's position on its base board
  int gSelModIoPort = 0;   // legacy port of the selected module's FPGA (0x306: none)
  int gVMbxWrBase = 0;     // mailbox slot address that takes the request bytes
  int gVMbxRdBase = 0;     // mailbox slot address the reply bytes come from
  int gNmmPageCache = 0;   // cached mailbox page, -1 = none
  int gNmmBrdCache = 0;    // cached board selection, -1 = none
  BArr<int> gVMbxReq;      // 0..1023: request bytes of a mailbox exchange
  BArr<int> gVMbxRsp;      // 0..1023: reply bytes

  // Host mailbox queue.
  BArr<int> gMDprvBuf;  // 0..4095: queued module-DPRAM register writes

  // UDP.
  int gUdpPreset1 = 0;
  int gUdpPreset2 = 0;
  int gUdp_TargetIp = 0;
  uint16_t gUdp_TargetPort = 0;
  int gUdpTimeoutMs = 0;
  int gUdp_PC = 0;         // 1 = UDP sends are skipped
  int gUdpTarget = 0;
  int gUdpPeerNoAck = 0;
  int gUdpNoAck = 0;       // one-shot: next datagram without waiting for a reply
  int gUdpQuiet = 0;       // 1 = no UDP error messages
  BArr<uint8_t> gUdpBuf;   // 0..2047: command and reply buffer
  int gUdpBatchStart = 0, gUdpBatchPut = 0, gUdpBatchGet = 0;

  // Serial links and PIC firmware.
  int gTulpCh = 0;          // serial channel of the SDI I/O link (0-3)
  int gSerTimeout = 0;      // serial-link timeout of the SDI I/O board layer
  int gTulpPresence = 0;    // SDI I/O board presence bits
  int gTulpRescan = 0;      // rescan of the SDI I/O boards enabled
  int gTulpI2cOpt = 0;      // extra option byte of the SDI I/O board I2C command
  int gHexCode_Nline = 0;   // used pages of the PIC code image
  BArr2<int> gHexCode;      // 1..512, 0..63: PIC code image, 64 bytes a page
  BArr<int> gHexCodeAdd;    // 1..512: 24-bit address of each code page
  BArr<int> gPicBlInfo;     // 0..31: PIC bootloader information words
  BArr2<std::string> gPicFwList;  // 1..3, 1..200: firmware list rows
  BArr<std::string> gRegSetName;  // 0..63: name of each GS register set
  BArr<int> gRegCnt;              // 0..63: registers in each set
  BArr2<std::string> gRegName;    // 0..63, 0..255
  BArr2<int> gRegAdd;             // 0..63, 0..255
  BArr2<int> gRegData;            // 0..63, 0..255
  BArr<int> gEomBuf;              // 0..32767: eye-opening scan samples

  // Transceivers; the rest of the register map comes with the module selector code.
  int gGxBase = 0;
  int GxCfgReg = 0;
  int GxBuildDate = 0, GxBuildTime = 0;  // FPGA build date and time registers
  int GxIpCtl = 0;                       // control register of the IP stream cores
  int GxCalMaskTx = 0, GxCalMaskRx = 0;  // lane masks of a transmit / receive calibration
  int GxTempHist = 0, GxTemp = 0;        // temperature history and sensor
  int GxIndWin = 0;                      // indirect register window
  int GxIpCore0 = 0, GxIpCore1 = 0;      // the two IP stream cores
  BArr<int> gOdiPhaseTab;   // 1..128: eye-monitor phase steps
  BArr3<int> gRateProfile;  // 0..4, 0..2, 0..23: rate profiles (register, mask, value)

  // Work arrays.
  BArr<uint8_t> gPcieCfgSpace;  // 0..255: saved PCI configuration space
  BArr<int> gHbufRdBuf, gHbufWrBuf;  // 0..91023
  BArr<int> gPicTab, gDprWork;       // 0..9511
  BArr<int> gBitArray;               // 0..9143
  BArr<uint8_t> gMp2Buf;             // 0..8191
  BArr2<int16_t> gLrPic0;            // 0..543, 0..959
  BArr2<int16_t> gLrPic1, gLrPic2;   // 0..543, 0..479
  BArr2<int> gCfiTab;                // 1..1023, -1..63
  BArr<std::string> gL4mTfText;      // 0..1000
  BArr<int> gTempHist0, gTempHist3S, gTempHist8S, gTempHist16S;  // 0..7
  BArr<int> gBaseId, gBaseIde, gBaseRbf, gBasePcb;                // 1..2
  BArr2<std::string> gModPicVer;     // 1..2, 1..4
  BArr<int> gModPsuVer;              // 0..7
  float gPi = 0;
  double gL4mStartTime = 0;          // seconds timer at the main menu's F7
};

extern GlobalVars G;

// The default step: every default and every array allocation. Run on a fresh record
// (G = GlobalVars{}) at the start of the program and of every test.
void InitGlobalVars();
