// The output and input phase screens of the audio FPGA.
#include <algorithm>
#include <cstdint>
#include <string>

#include "access/audio_cmds.h"
#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "audio/adgen.h"
#include "audio/audio_data.h"
#include "audio/phase_screens.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kPhaseValueRow = 4;
constexpr int kPhaseBlanks = 27;
constexpr int64_t kPhaseStep = 1, kPhaseBigStep = 16, kInPhasePage = 256;

void PrintPhaseRow(int row, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, 1);
  s.Print(text);
}

// A decimal value typed on the value row.
int64_t TypedPhase(const char* prompt) {
  plat::Scr().Locate(kPhaseValueRow, 1);
  return ValLng(plat::Input(prompt));
}

// The step of the input phase a key asks for, 0 for none.
int64_t InPhaseStep(const plat::KeyCode& key) {
  if (key == "+") return kPhaseStep;
  if (key == "-") return -kPhaseStep;
  if (key == KeyUp) return kPhaseBigStep;
  if (key == KeyDown) return -kPhaseBigStep;
  if (key == KeyPgUp) return kInPhasePage;
  if (key == KeyPgDn) return -kInPhasePage;
  return 0;
}

}  // namespace

// The output phase screen's values: the caller's transfer split and PHO.
struct AudOutPhaseState {
  int &record, &play, &groups, &rwComBuf, &contRes, &pho;
};

namespace {

// Every key but Q: the phase masked to a byte, written, and the generator loaded again.
void SetAudOutPhase(AudOutPhaseState& st, int64_t value) {
  st.pho = int(value & 0xFF);
  AudWrReg2(kAudRegPho, st.pho);
  int done = 0;
  IniZoveAdgen(st.record, st.play, st.groups, st.rwComBuf, done, st.contRes);
}
void OutPhaseUp(AudOutPhaseState& st) { SetAudOutPhase(st, int64_t(st.pho) + kPhaseStep); }
void OutPhaseDown(AudOutPhaseState& st) { SetAudOutPhase(st, int64_t(st.pho) - kPhaseStep); }
void OutPhaseUp16(AudOutPhaseState& st) { SetAudOutPhase(st, int64_t(st.pho) + kPhaseBigStep); }
void OutPhaseDown16(AudOutPhaseState& st) { SetAudOutPhase(st, int64_t(st.pho) - kPhaseBigStep); }
void OutPhaseTyped(AudOutPhaseState& st) { SetAudOutPhase(st, TypedPhase("Orph value:")); }
void OutPhaseRewrite(AudOutPhaseState& st) { SetAudOutPhase(st, st.pho); }

void ShowOutPhase(AudOutPhaseState& st) {
  PrintPhaseRow(kPhaseValueRow, "OUTPH:" + StrS(st.pho) + std::string(kPhaseBlanks, ' '));
}

constexpr MenuRow kOutPhaseRows[] = {
    {1, 1, "Select Audio Output phase:"},
    {2, 1, "--------------------------"},
    {6, 1, "<Q> <I><Dw><-> <+><Up>"},
};

constexpr MenuKey<AudOutPhaseState> kOutPhaseKeys[] = {
    {{"q", "Q"}, MENU_QUIT},
    {{"+"}, MENU_CALL(OutPhaseUp, st)},
    {{"-"}, MENU_CALL(OutPhaseDown, st)},
    {{KeyUp}, MENU_CALL(OutPhaseUp16, st)},
    {{KeyDown}, MENU_CALL(OutPhaseDown16, st)},
    {{"i", "I"}, MENU_CALL(OutPhaseTyped, st)},
    {{}, MENU_CALL(OutPhaseRewrite, st)},  // any other key writes the phase again
};

constexpr Menu<AudOutPhaseState> kOutPhaseMenu{.rows = kOutPhaseRows, .keys = kOutPhaseKeys, .tail = ShowOutPhase};

}  // namespace

void SelAudOutPhase(int& record, int& play, int& groups, int& rwComBuf, int& contRes, int& pho) {
  AudOutPhaseState st{record, play, groups, rwComBuf, contRes, pho};
  RunMenu(kOutPhaseMenu, st);
}

std::span<const MenuKey<AudOutPhaseState>> SelAudOutPhaseKeys() { return kOutPhaseKeys; }

void SelAudInPhase(int& start) {
  int64_t inph = start;
  ClrScr();
  PrintPhaseRow(1, "Select Audio Input phase:");
  PrintPhaseRow(2, "--------------------------");
  PrintPhaseRow(7, "<Q> <I> <Dw><-> <+><Up>");
  for (;;) {
    PrintPhaseRow(kPhaseValueRow, "INPH:" + StrS(int32_t(inph)) + std::string(kPhaseBlanks, ' '));
    DprSend(HostCmd::AudCmd9A);
    PrintPhaseRow(5, "Rd: " + HexByte(DprRd8(AudStatusReply::kAtfgirAt)) + "-" +
                         HexByte(DprRd8(AudStatusReply::kIwphAt)));
    // No pause: the status command paces the passes.
    const plat::KeyCode key = UCase(plat::Inkey());
    if (key == "Q") return;
    if (key == "I") inph = TypedPhase("INPH (New Value):");
    else inph += InPhaseStep(key);
    // Kept a 32-bit number, whatever is typed.
    inph = std::clamp<int64_t>(inph, 0, INT32_MAX);
    AudWrReg2(kAudRegInphLo, int(inph & 0xFF));
    AudWrReg2(kAudRegInphHi, int(inph >> 8));
  }
}
