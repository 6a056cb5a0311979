// The settings keys of the "Video Codec" menu and its phase loops.
#include <cmath>
#include <cstdint>
#include <string>

#include "access/channel_cmds.h"
#include "access/host_play_rec.h"
#include "access/mdprv_queue.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/cod_def_regs.h"
#include "codec/codec_rate.h"
#include "codec/settings.h"
#include "codec/vcod_keys.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/op_mode_menus.h"
#include "platform/io.h"

namespace {

constexpr int kVsAll = -1;
constexpr int kVsSendNow = 0, kVsSendWait = 2;
constexpr int kRegVanc = 11, kRegMpeg = 993, kReg3E3 = 995;
constexpr int kVancOn = 0x19;
constexpr int kVsOutCtrlAll = 0xFF;
constexpr int kInputBit = 8;
constexpr int kSfForced = 0x8000;
constexpr uint32_t kVsParkAddress = 0x1FC0000;

// Places the cursor at column 1 of the menu's message row, so every prompt and redraw in these
// keys lands on that same row.
void AtMessageRow(const VcodMenuState& st) { plat::Scr().Locate(st.msgRow, 1); }

// A number typed after the prompt (the console adds "? ").
std::string AskLine(const VcodMenuState& st, const std::string& prompt) {
  AtMessageRow(st);
  return plat::Input(prompt);
}

// A line typed after the prompt and "? ", kept whole.
std::string AskHexLine(const VcodMenuState& st, const std::string& prompt) {
  AtMessageRow(st);
  return plat::LineInput(prompt + "? ");
}

// The target size, scaling factor and resolution registers of every module.
void SendRate() { WrTzRegs(kVsSendWait, kVsAll, kVsAll, G.gCodTzKb, G.gCodSfMin, G.gCodn64p); }

// Changes value with the keys until Q or q. value is bound to st.hPhase or st.vPhase, so after
// each accepted change both phases are written together and the updated one goes out. Keys not
// listed reach the continue and write nothing.
void PhaseLoop(VcodMenuState& st, int& value, const char* prompt, const char* newPrompt) {
  plat::Screen& s = plat::Scr();
  for (;;) {
    AtMessageRow(st);
    s.PrintLine(prompt + StrS(value) + " ");
    const plat::KeyCode key = WaitKey();
    if (key == "Q" || key == "q") return;
    if (key == "+") {
      // The sum is taken in uint32_t, so stepping past the int limits wraps modulo 2^32 instead of
      // overflowing a signed int.
      value = int(uint32_t(value) + 1);
    } else if (key == "-") {
      value = int(uint32_t(value) - 1);
    } else if (key == KeyPgDn) {
      value = int(uint32_t(value) - 10);
    } else if (key == KeyPgUp) {
      value = int(uint32_t(value) + 10);
    } else if (key == "I" || key == "i") {
      AtMessageRow(st);
      value = InputNum(newPrompt);
      AtMessageRow(st);
      // Blanks 78 columns of the message row so the typed prompt does not stay on screen.
      s.Print(std::string(78, ' '));
    } else {
      continue;
    }
    WrMDprvRegs2(kVsSendWait, kVsAll, kVsAll, st.hPhase, st.vPhase);
  }
}

}  // namespace

// The value ValLng returns is narrowed to int.
void VcodAskFields(VcodMenuState& st) { st.fields = int(ValLng(AskLine(st, "Number of transfer"))); }

void VcodAskTargetSize(VcodMenuState& st) {
  const std::string answer = AskLine(st, "Target size (Mbit)");
  // Mbit is turned into kbit and rounded down: "2.5" gives 2500, and "2.0009" gives 2000.
  const double kb = std::floor(1000.0 * Val(answer));
  // The comparison is negated so that a NaN, which fails both tests, is rejected as well.
  if (!(kb >= double(INT32_MIN) && kb <= double(INT32_MAX))) {
    // The rate is kept in kbit/s in 32 bits: a size beyond it would wrap into another.
    plat::KeyCode key;
    // On rejection gCodTzKb keeps its old value and no rate is sent.
    MsgLineWait(st.msgRow, 12, 15, "Nmm_VideoCodecMenu - Target size out of range: " + Trim(answer), key, 0);
    return;
  }
  G.gCodTzKb = int(kb);
  SendRate();
}

void VcodAskSfMin(VcodMenuState& st) {
  const int64_t s = ValLng(AskLine(st, "Scaling factor (+ for clip, - to force)"));
  // A negative entry sets the forced bit on its magnitude: -3 becomes 3 | 0x8000 = 0x8003.
  // Positive entries are stored as typed.
  G.gCodSfMin = int(s < 0 ? (-s | kSfForced) : s);
  SendRate();
}

void VcodAskN64p(VcodMenuState& st) {
  G.gCodn64p = int(ValLng(AskLine(st, "HDTV res n64p (960:15 1152:18 1280:20 1472:23)")));
  SendRate();
}

void VcodAskExtReg(VcodMenuState& st) {
  const std::string line = AskHexLine(st, "Extended register (hexa)");
  // An empty line keeps the current register and skips SetCodDefRegs, but the rate registers are
  // still sent below.
  if (!line.empty()) {
    G.gCodExtReg = ValHex(line);
    SetCodDefRegs();
  }
  SendRate();
}

void VcodAskMpgReg(VcodMenuState& st) {
  const std::string line = AskHexLine(st, "Mpeg register (hexa)");
  // An empty line writes nothing to the register, and SendRate still runs.
  if (!line.empty()) {
    G.gCodMpgReg = ValHex(line);
    WrMDprv8(kVsSendNow, kVsAll, kVsAll, kRegMpeg, G.gCodMpgReg);
  }
  SendRate();
}

void VcodAskInterp(VcodMenuState& st) {
  st.interp = ValHex(AskHexLine(st, "Interpol mode hexa (b5:4=clean_blk b3=ON b2=0 b1=Viol b0=4L):"));
  SetInterpMode(st.interp);
}

void VcodAskOutCtrl(VcodMenuState& st) {
  const uint32_t mask = uint32_t(ValHex(AskHexLine(st, "OutCtrl Mask (hexa)")));
  AtMessageRow(st);
  // Clears 40 columns of the mask prompt before the data prompt is drawn.
  plat::Scr().Print(std::string(40, ' '));
  const uint32_t data = uint32_t(ValHex(AskHexLine(st, "OutCtrl Data (hexa)")));
  // The mask is shifted into the bits above bit 8 and the data fills the low byte: mask 0x0F with
  // data 0x05 gives 0x0F05.
  G.gOutCtrlWord = int(mask << 8 | data);
  SetOutCtrl(kVsOutCtrlAll, G.gOutCtrlWord);
}

void VcodToggleVanc(VcodMenuState&) {
  // Any non-zero value turns the register off. Zero sets it to kVancOn.
  G.gCodVancReg = G.gCodVancReg == 0 ? kVancOn : 0;
  WrMDprv8(kVsSendNow, kVsAll, kVsAll, kRegVanc, G.gCodVancReg);
}

// Only bit 0 is kept, so a stored 2 becomes 3 & 1 = 1.
void VcodToggleSlowDec(VcodMenuState&) { G.gSlowDecMode = (G.gSlowDecMode ^ 1) & 1; }

void VcodFwModeMenu(VcodMenuState& st) {
  SelFwOpModeMenu();
  // The channels are set up again before any module is started.
  Full_Reinit_Ch();
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    // Modules outside 0..31 are skipped, because shifting recMask by 32 or more is undefined. Only
    // modules whose bit is set in recMask are played.
    if (m < 0 || m > 31 || !(st.recMask >> m & 1)) continue;
    CodPlayEx2(0, 0, 0, m, 1, st.subMode, st.opWord, kVsParkAddress, 0, -1, 0, 0, 0, 0);
  }
}

void VcodToggleInput(VcodMenuState&) {
  // Flips bit 3 alone and leaves the register's other bits as they are.
  G.gCod3E3Reg ^= kInputBit;
  WrMDprv8(kVsSendNow, kVsAll, kVsAll, kReg3E3, G.gCod3E3Reg);
}

void VcodToggleSyncMd(VcodMenuState&) { G.gCodSyncMd ^= 1; }

// Any value other than 5 becomes 5.
void VcodToggleLenSeq(VcodMenuState&) { G.gCodLenSeq = G.gCodLenSeq == 5 ? 6 : 5; }

// Cycles 0 to 1 and back to 0. A value of 1 or more returns to 0, and -1 becomes 0.
void VcodToggleFreeze(VcodMenuState& st) { st.freeze = st.freeze + 1 > 1 ? 0 : st.freeze + 1; }

void VcodPageUp(VcodMenuState& st) { st.page = 1; }

void VcodPageDown(VcodMenuState& st) { st.page = 2; }

void VcodHPhaseLoop(VcodMenuState& st) { PhaseLoop(st, st.hPhase, "Select Hph (+,-,Pup,Pdw,I,Q):", "New Hph"); }

void VcodVPhaseLoop(VcodMenuState& st) { PhaseLoop(st, st.vPhase, "Select Vph (+,-,Pup,Pdw,I,Q):", "New Vph"); }
