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

// The step a key asks for, 0 for none; PgUp and PgDn only where pages are taken.
int64_t PhaseStep(const plat::KeyCode& key, bool pages) {
  if (key == "+") return kPhaseStep;
  if (key == "-") return -kPhaseStep;
  if (key == KeyUp) return kPhaseBigStep;
  if (key == KeyDown) return -kPhaseBigStep;
  if (pages && key == KeyPgUp) return kInPhasePage;
  if (pages && key == KeyPgDn) return -kInPhasePage;
  return 0;
}

}  // namespace

void SelAudOutPhase(int& record, int& play, int& groups, int& rwComBuf, int& contRes, int& pho) {
  ClrScr();
  PrintPhaseRow(1, "Select Audio Output phase:");
  PrintPhaseRow(2, "--------------------------");
  PrintPhaseRow(6, "<Q> <I><Dw><-> <+><Up>");
  for (;;) {
    PrintPhaseRow(kPhaseValueRow, "OUTPH:" + StrS(pho) + std::string(kPhaseBlanks, ' '));
    const plat::KeyCode key = UCase(WaitKey());
    if (key == "Q") return;
    int64_t v = pho;
    if (key == "I") v = TypedPhase("Orph value:");
    else v += PhaseStep(key, false);
    pho = int(v & 0xFF);
    AudWrReg2(kAudRegPho, pho);
    int done = 0;
    IniZoveAdgen(record, play, groups, rwComBuf, done, contRes);
  }
}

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
    plat::SleepKey(kInPhasePassMs);
    const plat::KeyCode key = UCase(plat::Inkey());
    if (key == "Q") return;
    if (key == "I") inph = TypedPhase("INPH (New Value):");
    else inph += PhaseStep(key, true);
    // Kept a 32-bit number, whatever is typed.
    inph = std::clamp<int64_t>(inph, 0, INT32_MAX);
    AudWrReg2(kAudRegInphLo, int(inph & 0xFF));
    AudWrReg2(kAudRegInphHi, int(inph >> 8));
  }
}
