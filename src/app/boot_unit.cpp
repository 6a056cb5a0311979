// The boot of the unit: the host boot tool in modes 1 to 3, then in every mode the
// channels, the host FPGA and its transceivers, the codec modules and the access paths.
#include "app/boot_unit.h"

#include <cstdint>
#include <string>

#include "access/channel_cmds.h"
#include "access/codec_mbx.h"
#include "access/codec_mbx_files.h"
#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "access/host_qmm.h"
#include "access/tq27m_access.h"
#include "access/tq27m_i2c_spi.h"
#include "access/window.h"
#include "app/boot_tool.h"
#include "app/fatal_end.h"
#include "app/get_conf.h"
#include "app/settings.h"
#include "app/host_board.h"
#include "app/host_detect.h"
#include "app/n4m_base.h"
#include "app/reset_qmm.h"
#include "app/video_setup.h"
#include "base/numtext.h"
#include "codec/cod_def_regs.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/tq27m_indirect.h"
#include "host_storage/q4m_regs.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "transceiver/pma_presets.h"

namespace {

constexpr int kD3odType = 2;
constexpr int kZoveExtRevision = 10;
constexpr int kQ4mNibble = 0xD;
constexpr int kHostWaitMs = 10000;

// The codec base ID: "0123" in address order at gCodVidBase + 0x30.
constexpr uint32_t kCodecBaseIdOffset = 0x30;
constexpr uint32_t kCodecBaseId = 0x33323130;
constexpr int kIdChecks = 10;
constexpr int kBadIdPauseMs = 2000;

constexpr uint8_t kNameMarker[4] = {0x78, 0x56, 0x34, 0x12};
constexpr size_t kNameLen = 19;

constexpr int kI2cBus = 0, kI2cDevice = 0x30;
constexpr int kPmaBoth = 3;
constexpr int kModeXcvrRegister = 0x1001;
constexpr int kModuleCountNoXcvrBit = 6;

[[noreturn]] void FatalAfterKey(const std::string& text) {
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, text, key, 0);
  EndOnFatalFault(text);
}

// A running Q4M is restarted before the tool boots it again; its codec base must then
// read its ID, else the count of wrong reads is shown and the boot goes on.
void RestartRunningQ4m() {
  ResetQmm(2);
  std::string hw, uc;
  GetQmmVersion(0, hw, uc, kHostWaitMs);
  const uint32_t address = uint32_t(G.gCodVidBase) + kCodecBaseIdOffset;
  uint32_t word = 0;
  RdQmm32(address, word);
  RdQmm32(address, word);
  int bad = 0;
  for (int i = 0; i < kIdChecks; ++i) {
    RdQmm32(address, word);
    if (word != kCodecBaseId) ++bad;
  }
  if (bad == 0) return;
  ErrMsg("Bad Codec Base ID " + std::to_string(bad));
  RdQmm32(address, word);
  plat::Scr().PrintLine(std::to_string(kIdChecks) + " " + Hex(word, 8));
  plat::SleepFixed(kBadIdPauseMs);
}

// The marker and the first 19 characters of the code sub-folder, padded with blanks.
void WriteCurNameBlock() {
  for (uint32_t i = 0; i < 4; ++i) WinWr8(kCurNameBlock + i, kNameMarker[i]);
  std::string name = G.gCodeSubDir.substr(0, kNameLen);
  name.resize(kNameLen, ' ');
  for (size_t i = 0; i < kNameLen; ++i) WinWr8(kCurNameBlock + 4 + uint32_t(i), uint8_t(name[i]));
}

void RunHostBootTool(int mode) {
  if (G.gEnQ3M == kD3odType) FatalAfterKey("Invalid Option RuradiruVedo with D3OD");
  if (G.gRevAe != kZoveExtRevision && G.gRevA != 0)
    FatalAfterKey("Fatal error - ZOVE ext revision not managed! " + Hex(uint32_t(G.gRevAe)));
  if (mode == 2) {
    G.gDualRbf = 1;
    G.gFpgaRbfConf = 0;
  } else {
    G.gDualRbf = 0;
  }
  const std::string cmd = BootToolCommand(mode, plat::CurDir());

  if (G.gEnQ3M == kQ4mType && G.gHboot == 1) RestartRunningQ4m();

  RunBootTool(cmd);
  if (plat::Inkey() == " ") {
    plat::Screen& s = plat::Scr();
    s.PrintLine("Cmd was:" + cmd + ">");
    s.PrintLine(plat::CurDir());
    PressAnyKey();
  }
  ClrScr();
  WriteCurNameBlock();
  GetConf(0, 0);
  plat::Scr().NewLine();
  plat::Scr().NewLine();
}

// Reset pulse on index 2 of the FPGA control register.
void PulseFpgaControl() {
  const uint32_t data = uint32_t(G.gFpgaCtlReg), index = data + 1;
  WrQmm8(index, 2);
  WrQmm8(data, 0x1F);
  WrQmm8(data, 0x1E);
  Glk_WaitNFrm(2);
  WrQmm8(data, 2);
  Glk_WaitNFrm(1);
  WrQmm8(data, 0);
  WrQmm8(index, 0x80);
}

void SetUpHostTransceivers() {
  PulseFpgaControl();

  int id = 0, pcb = 0, comp = 0, st1 = 0, cit = 0;
  std::string info;
  GetQ4mInfo(id, pcb, comp, st1, cit, info);
  if (pcb > 0) {
    for (int c = 0; c < 4; ++c) {
      int v = 4 + c;
      TQ27m_I2cRmw(kHostSx, kI2cBus, kI2cDevice, 0xFF, 0xFF, v);
      v = 0x80;
      TQ27m_I2cRmw(kHostSx, kI2cBus, kI2cDevice, 0x1F, 0x80, v);
      v = 5;
      TQ27m_I2cRmw(kHostSx, kI2cBus, kI2cDevice, 0x2D, 7, v);
      v = 0;
      TQ27m_I2cRmw(kHostSx, kI2cBus, kI2cDevice, 0x15, 7, v);
    }
  }
  const int linkMode = pcb > 0 ? 7 : 2;
  for (int lane : {1, 2}) TQ27m_IniPMA(kHostSx, lane, kPmaBoth, linkMode);

  TQ27m_IniPMA(kHostSx, 0, kPmaBoth, 6);
  for (int lane : {3, 4}) TQ27m_IniPMA(kHostSx, lane, kPmaBoth, 8);
  for (int lane = 5; lane <= 13; ++lane) TQ27m_IniPMA(kHostSx, lane, kPmaBoth, 1);
  std::string date, time;
  double stamp = 0;
  TQ27m_RdBuildDate(kHostSx, date, time, stamp);
  for (int lane : {16, 17, 18}) TQ27m_IniPMA(kHostSx, lane, kPmaBoth, 2);
  // A configuration without a build time is an older one, whose lane 19 runs mode 2.
  TQ27m_IniPMA(kHostSx, 19, kPmaBoth, time == "99:99:99" ? 2 : 13);
}

void SetUpGen4Codecs() {
  VSelCod(1);
  const int selected = G.nMod;
  if (VSelMod(0) == 0) G.gCurRbfName = VGetFpgaName();
  VSelMod(selected);
  VSelCod(0);

  N4m_SetFan(0x50, 0x50, 0x1F);

  if (G.gNCodV < kModuleCountNoXcvrBit) {
    int value = 0;
    Tq27m_Rd(kHostSx, kModeXcvrRegister, value);
    Tq27m_Wr(kHostSx, kModeXcvrRegister, value | 0x40);
  }

  VSelCod(1);
  IniGx(G.gOutNewStd, 0xFF);
  N4m_SetReg11(G.gZove_Cfg, 0x881B, 0);
  VSelCod(0);
}

void SetUpGen3Codecs() {
  for (int ch = G.gMod0; ch <= G.gMod1; ++ch) {
    Glk_WaitVcntAny(10);
    WrCod(0x201E, 0, ch);
    WrCod(0x2000, 0x0F, ch);
  }
  Full_Reinit_Ch();
  plat::KeyCode key;
  MsgLineWait(24, 1, 15, "CodChInit_Full", key, 200);
}

}  // namespace

void BootUnit(int mode) {
  if (mode > 0) RunHostBootTool(mode);

  if (G.gOpMode == 0 && G.gHboot == 1) CodChCfg(G.g50Hz, G.gn1125);

  if (mode > 0 && G.gRevV != kZoveCodecId && G.gXDCamEnable == 1) {
    G.gXDCamEnable = 0;
    G.gSelMvpOut = 0;
  }

  // The rest of the system needs a Q4M host board.
  if ((G.gRevRvq >> 4) != kQ4mNibble)
    FatalAfterKey(" Fatal Error - QMM board revision not managed! " + Hex(uint32_t(G.gRevRvq)));

  if (G.gEnQ3M == kQ4mType) SetUpHostTransceivers();

  if (G.gEnN4M == 1) SetUpGen4Codecs();
  else if (G.gHboot == 1 && G.gNCodV > 0) SetUpGen3Codecs();

  G.gPath1Avail = G.gEnQ3M == kQ4mType ? 1 : 0;
  G.gPath2Avail = G.gHboot != 0 ? 1 : 0;
  G.gPath3Avail = G.gL4mKind != 0 ? 1 : 0;
}
