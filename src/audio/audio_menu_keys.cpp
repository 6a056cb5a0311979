// The keys of the audio test menu: what each opens or writes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "access/audio_cmds.h"
#include "access/codec_regs.h"
#include "access/host_qmm.h"
#include "access/mdprv_queue.h"
#include "access/mod_blocks.h"
#include "app/n4m_base.h"
#include "audio/audio_data.h"
#include "audio/audio_menu_state.h"
#include "audio/audio_test_menu.h"
#include "audio/chk_aud_rt.h"
#include "audio/emb_timing.h"
#include "audio/hbuf_fill.h"
#include "audio/j3m_mailbox.h"
#include "audio/j3m_remote_upd.h"
#include "audio/link_phase.h"
#include "audio/out_switch.h"
#include "audio/phase_screens.h"
#include "audio/settings.h"
#include "audio/waveform.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/pll_phase.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// The word handed to N4m_SetReg11 along with gZove_Cfg by both configuration toggles, keys "2" and
// "@".
constexpr int kN4mClockWord = 0x881B;
// The starting buffer address passed to both the real-time check (key F4) and the waveform screen
// (key W).
constexpr int kAudBufAddress = 0xC00;
// Passed as the groups argument of ChkAud_RT. That function overwrites it from the transfer split
// at its start, so 48 survives only when the mode letter is unknown.
constexpr int kRtChannels = 48;
constexpr float kWaveAttenuation = 36000.0f;
constexpr int kMenuEmbPage = 0x1D, kMenuEmbByte = 127;
constexpr int kCodSecondChannel = 0x200;
// A pause after a key's writes, so the lines it printed stay readable before anything else draws.
constexpr int kKeyWriteShowMs = 1000;
constexpr int kPulseLowMs = 20, kPulseHighMs = 50;
// The board's channel-mode command bytes: 0xC0 starts the initialisation, 0xC1 the run.
// AudioRunMode adds the typed run number to 0xC0.
constexpr int kModeInit = 0xC0, kModeRun = 0xC1;

// ValLng's 64-bit result is clamped into int32. A typed 5000000000 becomes INT32_MAX instead of
// wrapping.
int32_t AskDecimal(const std::string& prompt) {
  return int32_t(std::clamp<int64_t>(ValLng(plat::Input(prompt)), INT32_MIN, INT32_MAX));
}
// Unlike AskDecimal, the hex value goes through without any range clamp.
int32_t AskHex(const std::string& prompt) { return ValHex(plat::Input(prompt)); }

// Flips bit 0 of the stored config and writes the whole word back. Keys "2" and "@" differ only in
// the edit flag passed on.
void ToggleCfg(int edit) {
  G.gZove_Cfg ^= 1;
  N4m_SetReg11(G.gZove_Cfg, kN4mClockWord, edit);
}
void AudCfgToggle() { ToggleCfg(0); }
void AudCfgToggleEdit() { ToggleCfg(1); }

// A control byte of the audio FPGA pulsed: 3, 0, then 3 again.
void AudCtlPulse(int offset) {
  // The sum is taken in unsigned 32 bits, so any base plus offset wraps rather than overflowing.
  const uint32_t at = uint32_t(G.gCodVidCtlBase) + uint32_t(offset);
  WrQmm8(at, 3);
  WrQmm8(at, 0);
  // The control byte is held at 0 for 20 ms. After the final 3, the function waits another 50 ms
  // before returning.
  plat::SleepFixed(kPulseLowMs);
  WrQmm8(at, 3);
  plat::SleepFixed(kPulseHighMs);
}
// Board reset, NIOS reset and NIOS run/stop share the same pulse; only the control-byte offset
// differs.
void J3mResetByCbi() { AudCtlPulse(kJ3mBoardReset); }
void NiosReset() { AudCtlPulse(kJ3mNiosReset); }
void NiosRunStop() { AudCtlPulse(kJ3mNiosRun); }

void AdjHostPllPhase() {
  // A local is passed by reference, so any value AdjC4PllPhase leaves in it is discarded.
  int index = 6;
  AdjC4PllPhase(index);
}

void MdrTiming(AudioTestMenuState& st) {
  // The peak-check mode follows the output switch set-up letter: 2 for "5", 1 for "4", otherwise
  // 0.
  int check = AudPeakCheckMode(G.gZove_Ini_Swo);
  AdjJ3mN3mPllPhase(check, st.play);
  ScreenInit();
  ClrScr();
}

// Writes 0x10F to 0x1810 on modules 0 to 3 and 1 to 0x1818 on modules 2 and 3. It then writes 8 to
// DPRAM byte 0 of every module.
void Init192MonoN4m() {
  ClrScr();
  plat::Scr().PrintLine("Init for 192 Mono on N4M Base #1");
  for (int m = 0; m <= 3; ++m) WrCod32(0x1810, 0x10F, m);
  for (int m = 2; m <= 3; ++m) WrCod32(0x1818, 1, m);
  WrMDprv8(0, -1, -1, 0, 8);
  plat::SleepFixed(kKeyWriteShowMs);
}

void ChkAudioRt(AudioTestMenuState& st) {
  // Run modes are set with both AES masks at 0 before the check starts.
  AudSetChModes(kModeRun, 0, 0);
  int address = kAudBufAddress, channels = kRtChannels;
  ChkAud_RT(address, channels);
  // The check's keys can change gZove_TfMode, so the split is read again for the menu once the
  // check returns.
  GetTfModeSplit(G.gZove_TfMode, st.record, st.play, st.groups, st.rwComBuf, st.contRes);
}

void AsrcReset() {
  // Bit 16 is raised and then cleared, with nothing between the two writes.
  AudWrReg(kAudRegAsrcReset, 16);
  AudWrReg(kAudRegAsrcReset, 0);
}

// Neither the address nor the data is range-checked here; both go to AudWrReg exactly as typed.
void WrJ3mFpga() {
  const int32_t address = AskHex("Address (hexa):");
  const int32_t data = AskHex("data (hexa):");
  AudWrReg(address, data);
}

void AudBufFields(AudioTestMenuState& st) {
  // Toggles between 1 and 5 fields. Any other stored count, such as 2, becomes 1.
  G.gZove_ABuf_Nfld = G.gZove_ABuf_Nfld == 1 ? 5 : 1;
  // The transfer table and generator are reloaded for the new field count. The host buffer is
  // refilled only in transfer modes "P" and "A".
  AudioMenuReloadPath(st);
  AudioMenuRefill();
}

// Key Z: the embedder registers of the codec boards, typed.
void CodLinkConf() {
  // On N3M, an empty answer at either prompt returns before any write, so 3F5 is never written
  // without 3F7.
  if (G.gEnN4M == 0) {
    const std::string first = Trim(plat::Input("N3M - 3F5 (hexa):"));
    if (first.empty()) return;
    const std::string second = Trim(plat::Input("N3M - 3F7 (hexa):"));
    if (second.empty()) return;
    WrMDprv8(0, -1, -1, 0x3F5, ValHex(first));
    WrMDprv8(0, -1, -1, 0x3F7, ValHex(second));
    return;
  }
  // On N4M, the range in the prompt is not enforced; any decimal is clamped to int32 and written.
  const std::string typed = Trim(plat::Input("N4M - 3F5 (dec 0-4/9-12):"));
  if (!typed.empty())
    WrMDprv8(0, -1, -1, 0x3F5, int32_t(std::clamp<int64_t>(ValLng(typed), INT32_MIN, INT32_MAX)));
}

void LinkModeStep() {
  // Steps 0, 1, 2, then back to 0. Any value at or above 2 becomes 0.
  G.gZove_lnk_Mode = G.gZove_lnk_Mode + 1 > 2 ? 0 : G.gZove_lnk_Mode + 1;
  ZoveEmbMode(G.gZove_lnk_Mode);
}

void PrintCodWrite(int module, int32_t address, int32_t data) {
  plat::Scr().PrintLine("nMod=" + Hex(uint32_t(module)) + "  Add=" + Hex(uint32_t(address), 4) +
                        " Write=" + Hex(uint32_t(data), 4));
}

// Key X: one codec FPGA register of one module or of the active range.
void CodFpgaWrite() {
  plat::Screen& s = plat::Scr();
  const bool n4m = G.gEnN4M == 1;
  s.Print(n4m ? "Write 32-bit N4m FPGA - nMod (0-7, Enter=All Module, ESC=abort)? "
              : "Write N3m FPGA - nMod (0-7, Enter=All Module & Ch, ESC=abort)? ");
  // Esc skips every write but still ends in the pause.
  const plat::KeyCode key = WaitKey();
  if (key != KeyEsc) {
    const bool all = key == KeyEnter;
    // Enter takes the active module range gMod0 to gMod1. If gMod0 exceeds gMod1, the loop writes
    // nothing.
    int first = G.gMod0, last = G.gMod1;
    if (all) {
      s.PrintLine(Hex(uint32_t(first)) + "-" + Hex(uint32_t(last)));
    } else {
      // Any key other than Enter or Esc is parsed as the module number through ValLng.
      first = last = int(std::clamp<int64_t>(ValLng(key), INT32_MIN, INT32_MAX));
      s.PrintLine(Hex(uint32_t(first)));
    }
    const int32_t address = InputNum("Fpga address:");
    const int32_t data = InputNum("Fpga data:");
    for (int m = first; m <= last; ++m) {
      if (n4m) {
        WrCod32(uint32_t(address), data, m);
        PrintCodWrite(m, address, data);
        continue;
      }
      // On N3M the write is 16-bit. With Enter, each module also gets the same data at address +
      // 0x200; for example, 0x10 is written again at 0x210.
      WrCod16W(uint32_t(address), data, m);
      PrintCodWrite(m, address, data);
      if (!all) continue;
      // A typed address may be the largest one: the second channel's wraps in 32 bits.
      const uint32_t second = uint32_t(address) + kCodSecondChannel;
      WrCod16W(second, data, m);
      PrintCodWrite(m, int32_t(second), data);
    }
  }
  // Reached on every path, including Esc.
  plat::SleepFixed(kKeyWriteShowMs);
}

void AudioRunMode(AudioTestMenuState& st) {
  ClrScr();
  // Only run mode 1 prompts for the two AES masks. Other modes reuse the masks already in the
  // state, which start at 0.
  const int32_t run = AskDecimal("Run mode (0/1/2):");
  if (run == 1) {
    st.aesAudioMask = InputNum("Audio(1)/Non audio mode(0) for 8 X AES:");
    st.sampleRateMask = InputNum("Sample rate On(1)/Off(0) for 8 X AES:");
  }
  // Any number typed is taken; only its low byte reaches the board.
  AudSetChModes(int(uint32_t(kModeInit) + uint32_t(run)), st.aesAudioMask, st.sampleRateMask);
}

void FillHbufMenu() {
  std::string choice;
  // Passes an empty choice, whereas AudioMenuRefill passes "6".
  ShowFillHbufSineMenu(choice);
}

void AudioWaveform(AudioTestMenuState& st) {
  // The address and the first flag are locals passed by reference; the screen cannot change the
  // menu's buffer address.
  int address = kAudBufAddress, first = 1;
  float attenuation = kWaveAttenuation;
  ShowAudioWaveform(address, 0, attenuation, first, st.groups);
}

// The decimal value goes to audio register 20, the debug register.
void DebugRegister() { AudWrReg(kAudRegDebug, AskDecimal("Debug register (decimal)")); }

void EmbModeRegister() {
  // The typed value is wrapped as a one-entry array. It goes out with page 0x1D through the page
  // register and byte 127 above the video control base.
  const std::array<int32_t, 1> value{AskHex("Emb mode register (hexa)")};
  const uint32_t base = uint32_t(G.gCodVidCtlBase);
  WrModBlk2A8(base + kJ3mPageReg, kMenuEmbPage, base + kMenuEmbByte, 1, value);
}

void DumpAudioDpr() {
  // The dump starts at DPRAM address 0.
  int address = 0;
  DumpJ3mDpr("Dump J3M Dpr", address);
}

// Resets the screen before the key table's kLeave entry ends the menu.
void AudioMenuQuit() {
  ScreenInit();
  ClrScr();
}

// In the order the menu compares them; only "u" and "U" lead apart.
constexpr MenuKey<AudioTestMenuState> kAudioMenuKeys[] = {
    {{"2"}, MENU_CALL(AudCfgToggle)},
    {{"@"}, MENU_CALL(AudCfgToggleEdit)},
    {{"C", "c"}, MENU_CALL(J3mResetByCbi)},
    {{KeyF8}, MENU_CALL(NiosReset)},
    {{KeyF9}, MENU_CALL(NiosRunStop)},
    {{KeyF1}, MENU_CALL(AdjHostPllPhase)},
    {{KeyF2}, MENU_CALL(MdrTiming, st)},
    {{KeyF3}, MENU_CALL(Init192MonoN4m)},
    {{KeyF4}, MENU_CALL(ChkAudioRt, st)},
    {{KeyF5}, MENU_CALL(LoopJ3mDprSwo)},
    {{KeyF6}, MENU_CALL(AsrcReset)},
    {{KeyF7}, MENU_CALL(WrJ3mFpga)},
    {{"B", "b"}, MENU_CALL(AudBufFields, st)},
    {{"Z", "z"}, MENU_CALL(CodLinkConf)},
    {{"E", "e"}, MENU_CALL(LinkModeStep)},
    {{"X", "x"}, MENU_CALL(CodFpgaWrite)},
    {{"T", "t"}, MENU_CALL(AudCmd9D)},
    {{"R", "r"}, MENU_CALL(AudioRunMode, st)},
    {{"L", "l"}, MENU_CALL(AudGainScreen, st.play)},
    {{"N", "n"}, MENU_CALL(AudAdgenScreen, st.record, st.play, st.groups, st.rwComBuf, st.done, st.contRes,
                           st.firstInput, st.lastInput, st.adgenPage)},
    {{"F", "f"}, MENU_CALL(FillHbufMenu)},
    {{"G", "g"}, MENU_CALL(SelAudInPhase, st.samplesPerFrame)},
    {{"H", "h"}, MENU_CALL(SelAudOutPhase, st.record, st.play, st.groups, st.rwComBuf, st.contRes, st.pho)},
    {{"W", "w"}, MENU_CALL(AudioWaveform, st)},
    {{"O", "o"}, MENU_CALL(AudOutMatrixChoice, st.play)},
    {{"P", "p"}, MENU_CALL(AudPeakDisplay, st.play, st.statusText)},
    {{"S", "s"}, MENU_CALL(AudStatusScreen, st.record, st.play, st.groups, st.rwComBuf, st.done, st.contRes, st.pho,
                           st.statusPage)},
    {{"D", "d"}, MENU_CALL(DebugRegister)},
    {{"M", "m"}, MENU_CALL(EmbModeRegister)},
    {{"U"}, MENU_CALL(DumpAudioDpr)},
    {{"u"}, MENU_CALL(ShowCodecDprPage)},
    {{"K", "k"}, MENU_CALL(ChkZoveEmbDesTiming)},
    {{"A", "a"}, MENU_CALL(ShowJ3mRemoteUpdMenu, st.reinit)},
    {{"Q", "q"}, MENU_CALL(AudioMenuQuit), MenuNext::kLeave},
};

}  // namespace

// The span refers to the static table, so it stays valid for the whole program.
std::span<const MenuKey<AudioTestMenuState>> AudioTestMenuKeyTable() { return kAudioMenuKeys; }
