// "Test Audio DizaV": the entry set-up of the codec boards, the initialisation of the
// audio path, the automatic peak test and the menu itself.
#include "audio/audio_test_menu.h"

#include <algorithm>
#include <string>

#include "access/audio_cmds.h"
#include "access/mdprv_queue.h"
#include "access/codec_cmds.h"
#include "audio/adgen.h"
#include "audio/audio_data.h"
#include "audio/audio_menu_state.h"
#include "audio/hbuf_fill.h"
#include "audio/level_meters.h"
#include "audio/out_switch.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "codec/cod_def_regs.h"
#include "codec/codec_config.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// The start value of the input-phase register pair, chosen by g50Hz.
constexpr int kSamples50 = 1920, kSamples60 = 1602;
// gZove_ABuf_Nfld is set on each entry: 1 field at 50 Hz, 5 fields otherwise.
constexpr int kFields50 = 1, kFields60 = 5;
// Written to register 4 by the initialisation.
constexpr int kPhoStart = 180;
// The generator's input range is reset to 104 through 119 on each initialisation.
constexpr int kFirstInputStart = 104, kLastInputStart = 119;
constexpr int kAutoTestShowMs = 2000;
constexpr int kTitleColour = 10;
// 0xFF in both masks covers every AES pair.
constexpr int kInitModes = 0xC0, kRunModes = 0xC1, kAllPairs = 0xFF;

// Codec-board registers of the entry set-up (module DPRAM of every module).
constexpr int kCodEmbReg3F4 = 0x3F4, kCodEmbReg3F5 = 0x3F5, kCodEmbReg3F7 = 0x3F7, kCodReg3E3 = 0x3E3;
constexpr int kN3m3F4 = 0xD8, kN3m3F5 = 0x5C, kN3m3F7 = 0xF2;
// N4M register 3F5 takes 4, or 0x0C once either bit of 0x30 is set in gOutNewStd.
constexpr int kN4m3F5Hd = 4, kN4m3F5Uhd = 0x0C;
constexpr int kUhdBits = 0x30;

void WrAllModDprv(int reg, int value) { WrMDprv8(0, -1, -1, reg, value); }

// What the codec boards of each generation need before the audio path is set up.
void AudioMenuEntrySetUp() {
  if (G.gEnN4M == 0) {
    WrAllModDprv(kCodEmbReg3F4, kN3m3F4);
    WrAllModDprv(kCodEmbReg3F5, kN3m3F5);
    WrAllModDprv(kCodEmbReg3F7, kN3m3F7);
    // Bit 0 is cleared in the stored value itself, so later writes of gCod3E3Reg keep it clear.
    G.gCod3E3Reg &= ~1;
    WrAllModDprv(kCodReg3E3, G.gCod3E3Reg);
    WrCmdDprv(2, 5, 0x20, G.gXDCamEnable, G.gLowResMask, G.gStdExt, G.gCodecFtFlags);
    // These are locals passed by reference; whatever InitCodOsd changes in them is dropped.
    int j2Src = 0, j3Src = 1, j4Src = 0, osdJ2 = 0, osdJ3 = 0, osdJ4 = 0, j2Dual = 0, j4Dual = 0, j3Dual = 0;
    InitCodOsd(j2Src, j3Src, j4Src, osdJ2, osdJ3, osdJ4, j2Dual, j4Dual, j3Dual);
  } else {
    WrAllModDprv(kCodEmbReg3F5, (G.gOutNewStd & kUhdBits) == 0 ? kN4m3F5Hd : kN4m3F5Uhd);
  }
  // Runs for both generations, after the generation-specific writes.
  SetCodDefRegs();
}

void InitDigit(int digit) { plat::Scr().PrintLine(std::to_string(digit)); }

// The whole audio path, with a progress digit after each step.
void AudioMenuInit(AudioTestMenuState& st) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.SetFg(kTitleColour);
  s.PrintLine("Init Audio Codec");
  s.SetFg(7);
  // Channel modes go to init before the registers are written, and return to run only after the
  // gain table has been loaded.
  AudSetChModes(kInitModes, kAllPairs, kAllPairs);
  InitDigit(0);
  // Writes 0 when g50Hz is 1 and 1 when it is 0.
  AudWrReg2(kAudRegStd, G.g50Hz ^ 1);
  InitDigit(1);
  AudWrReg2(kAudRegZero, 0);
  // Split into low and high bytes; 1920 is written as 0x80 and then 7.
  AudWrReg2(kAudRegInphLo, st.samplesPerFrame & 0xFF);
  AudWrReg2(kAudRegInphHi, st.samplesPerFrame >> 8);
  AudWrReg2(kAudRegPho, st.pho);
  // The table holds 2 x 192 + 308 levels; a larger channel count stops at its end.
  const int last = std::min(2 * G.gANchZ + 307, kAudGainEntries - 1);
  for (int i = 0; i <= last; ++i) G.AudGainTbl(i) = kAudGainDefault;
  InitDigit(2);
  LdZoveGainTbl(G.AudGainTbl);
  InitDigit(3);
  AudSetChModes(kRunModes, kAllPairs, kAllPairs);
  st.firstInput = kFirstInputStart;
  st.lastInput = kLastInputStart;
  InitDigit(4);
  // The split has to be current before ReloadPath, which loads the generator from it.
  GetTfModeSplit(G.gZove_TfMode, st.record, st.play, st.groups, st.rwComBuf, st.contRes);
  InitDigit(5);
  AudioMenuReloadPath(st);
  InitDigit(6);
  AudioMenuRefill();
  InitDigit(7);
  ZoveIniSwoJ3M(G.gZove_Ini_Swo);
  InitDigit(8);
  ZoveEmbMode(G.gZove_lnk_Mode);
  // Cleared so the menu's head does not initialise a second time.
  st.reinit = 0;
  InitDigit(9);
}

// One check of the peaks on the meter screen; true when it passed.
bool AudioAutoTest(AudioTestMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.Locate(1, 1);
  s.Print("Auto test");
  int result = 0;
  // The first meter pass runs with its first argument at 1 and the check off. The second, below,
  // checks by the set-up letter's mode.
  ShowAudLevelMeters(1, kMeterCheckNone, st.play, result);
  s.Locate(1, 1);
  s.Print("Auto test - Init Done");
  int check = AudPeakCheckMode(G.gZove_Ini_Swo);
  ShowAudLevelMeters(0, check, st.play, result);
  s.Locate(1, 1);
  s.SetFg(7);
  // Only a result of 1 passes. A failure waits for a key so the message can be read.
  if (result == 1) {
    s.Print("Auto test - Init Done - Peak Checked OK");
    plat::SleepFixed(kAutoTestShowMs);
    return true;
  }
  s.Print("Auto test - Init Done - Peak Checked Fail");
  plat::SleepFixed(kAutoTestShowMs);
  WaitKey();
  return false;
}

// For example, "(OUT=4 IN=F5 TF=A Fill=N)"; the input switch mode is shown in hex.
std::string AudioStatusText() {
  return "(OUT=" + G.gZove_Ini_Swo + " IN=F" + Hex(uint32_t(G.gZove_SwiMode)) + " TF=" + G.gZove_TfMode +
         " Fill=" + G.gZove_FillMode + ")";
}

std::string LinkModeText(int mode) {
  switch (mode) {
    case 0: return "08Ch";
    case 1: return "16Ch";
    case 2: return "32Ch";
    default: return "----";
  }
}

// The initialisation when a key (or the version manager) asked for it; the menu's screen
// is cleared again afterwards.
void AudioMenuHead(AudioTestMenuState& st) {
  // Does nothing unless reinit is 1. ShowAudioTestMenu sets it, and AudioMenuInit clears it.
  if (st.reinit != 1) return;
  AudioMenuInit(st);
  ClrScr();
}

void AudioMenuTail(AudioTestMenuState& st) {
  st.statusText = AudioStatusText();
  // The values are placed into the blanks left in the menu rows. Row 10 column 44, for example, is
  // the space between "Fld (" and ")".
  PrintAt(1, 27, 7, st.statusText);
  PrintAt(8, 69, 7, Hex(uint32_t(G.gZove_Cfg)));
  PrintAt(9, 68, 7, LinkModeText(G.gZove_lnk_Mode));
  PrintAt(10, 44, 7, Hex(uint32_t(G.gZove_ABuf_Nfld)));
}

// Row 20 is blanked under every key: prompts start on row 21.
constexpr int kPromptBlankRow = 20, kPromptBlanks = 64;
void AudioMenuAfterKey(AudioTestMenuState&) {
  plat::Screen& s = plat::Scr();
  s.Locate(kPromptBlankRow, 1);
  s.PrintLine(std::string(kPromptBlanks, ' '));
}

// Rows 8 to 10 leave room for the config word, link mode and field count that AudioMenuTail
// prints.
constexpr MenuRow kAudioMenuRows[] = {
    {1, 1, "Test Audio DizaV", "", kTitleColour},
    {2, 1, "-----------------", "", 7},
    {4, 1, "  L Input level           D/M Debug/Mode Emb      S status CS/Buffer    "},
    {5, 1, "  O Out matrix Sw.        N AdGen (IN+TF)         P Aud peak Det.       "},
    {6, 1, "  U Dump DPRAM audio      W Audio Waveform        T reset lff           "},
    {7, 1, "  G input phase           H output phase          F Fill HBUF with audio"},
    {8, 1, "  X write in NmM FPGA     R Run mode              2 N4mBas Aud Cfg:      "},
    {9, 1, "  K Check zove timing     Z N3M Emb conf          E Vcod Lnk mode:      "},
    {10, 1, "  A Remote Update         B AudBuf in Fld ( )     C J3M reset by CBI    "},
    {11, 1, " F1 Adj PLL Q3M-C4       F2 J3M MDR timing       F3 192Aud for N4M #1   "},
    {12, 1, " F4 Chk Audio RT         F5 Chk Dpr SWoAcess     F6 ASRC Reset          "},
    {13, 1, " F7 Wr J3M FPGA          F8 Reset NIOS           F9 Run/stop NIOS"},
};


}  // namespace

int AudPeakCheckMode(const std::string& setupLetter) {
  if (setupLetter == "5") return kMeterCheckTwice;
  if (setupLetter == "4") return kMeterCheckPlain;
  return kMeterCheckNone;
}

void AudioMenuReloadPath(AudioTestMenuState& st) {
  // The result goes to a local done, so st.done is not changed. Both the transfer table write and
  // the generator load are requested.
  int done = 0, writeXfer = 1, loadAdgen = 1;
  IniRvqAdgenMenu(st.record, st.play, st.groups, st.rwComBuf, done, st.contRes, G.gZove_SwiMode, st.firstInput,
                  st.lastInput, writeXfer, loadAdgen, 0, 0);
}

void AudioMenuRefill() {
  // Every other transfer mode leaves the host buffer unchanged.
  if (G.gZove_TfMode != "P" && G.gZove_TfMode != "A") return;
  std::string choice = "6";
  ShowFillHbufSineMenu(choice);
}

void ShowAudioTestMenu(int& mode) {
  ClrScr();
  AudioTestMenuState st;
  // Rate-dependent defaults, set before the entry set-up and before any initialisation reads them.
  st.samplesPerFrame = G.g50Hz == 1 ? kSamples50 : kSamples60;
  G.gZove_ABuf_Nfld = G.g50Hz == 1 ? kFields50 : kFields60;
  AudioMenuEntrySetUp();
  st.pho = kPhoStart;
  // In the interactive menu, the head initialises on the first pass. In mode 1, AudioMenuInit
  // clears this first, so a failed auto test continues into the menu without initialising again.
  st.reinit = 1;
  ClrScr();
  if (mode == 1) {
    AudioMenuInit(st);
    const bool passed = AudioAutoTest(st);
    ScreenInit();
    ClrScr();
    if (passed) return;
    // Tells the caller that the automatic test failed and the interactive menu took over.
    mode = 0;
  }
  const Menu<AudioTestMenuState> menu{.rows = kAudioMenuRows,
                                      .keys = AudioTestMenuKeyTable(),
                                      .head = AudioMenuHead,
                                      .tail = AudioMenuTail,
                                      .afterKey = AudioMenuAfterKey};
  RunMenu(menu, st);
}

// Exposes the same key table the menu itself runs.
std::span<const MenuKey<AudioTestMenuState>> ShowAudioTestMenuKeys() { return AudioTestMenuKeyTable(); }
