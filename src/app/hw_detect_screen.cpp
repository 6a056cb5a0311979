/*
 * Draws the hardware-detect summary from the shared settings and the texts GetConf gathered, at
 * the cursor, with labels in colour 7 and values in colour 14. N4M boards get their table from
 * N4m_DisBrdInfo; without N4M, fixed zero rows and the older revision fields are shown instead.
 * The screen is then held and cleared.
 */
#include "app/hw_detect_screen.h"

#include <cstdint>

#include "app/byte_hex.h"
#include "app/settings.h"
#include "app/n4m_board_info.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kLabel = 7, kValueColour = 14;
constexpr int kDetectPauseMs = 2000;

void Label(const std::string& text) {
  plat::Scr().SetFg(kLabel);
  plat::Scr().Print(text);
}

void Value(const std::string& text) {
  plat::Scr().SetFg(kValueColour);
  plat::Scr().Print(text);
}

void Row(const std::string& label, const std::string& value) {
  Label(label);
  Value(value);
  plat::Scr().NewLine();
}

// The rows of the codec boards before generation 4, which nothing detects any more.
void OlderBoardRows() {
  Row("Brd Presence...: ", "000");
  Row("Brd 1 (GLK)....: ", "00 00 00");
  Row("Brd 2 .........: ", "00 00 00");
  Row("Brd 3 .........: ", "00 00 00");
  plat::Scr().NewLine();
  Row("Rev_GLK........: ", H2(G.gRevG));
  Row("Rev_Vid........: ", H2(G.gRevV));
  Row("Nbr Vcod.......:", StrS(G.gNCodV));
  Row("Rev_String.....: ", G.gRevVTxt);
}

std::string StorageBoard(const HwDetectTexts& t) {
  // Kinds 1 and 2 are the only ones named; any other value reads as no storage board.
  const char* kind = G.gL4mKind == 1 ? "L4M-CTL" : G.gL4mKind == 2 ? "TQ27L" : nullptr;
  if (!kind) return "No L4M detected";
  return std::string(kind) + "  PicVer:" + t.l4mPicVersion + "  PicStatus:" + H2(t.l4mPicStatus);
}

}  // namespace

void ShowHwDetect(const HwDetectTexts& t, int display) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  Label("Hardware detect:                                           Version 22 Oct 2018");
  s.NewLine();
  Label("-----------------");
  s.NewLine();
  s.NewLine();
  if (G.gEnN4M == 1) N4m_DisBrdInfo(kLabel, kValueColour, 10);
  else OlderBoardRows();

  s.NewLine();
  Label("nMod0-nMod1: ");
  Value(Hex(uint32_t(G.gMod0)) + "-" + Hex(uint32_t(G.gMod1)));
  Label("           Nbr Vcod Act:");
  Value(StrS(G.gNCodVa));
  Row("       Rec_String: ", G.gRecc);

  s.NewLine();
  Label("ZovE Rev: ");
  Value(H2(G.gRevA) + "." + H2(G.gRevAe) + "." + H2(G.gRevAe2));
  Label("         QMM Booted: ");
  Value(Hex(uint32_t(G.gHboot), 1));
  Row("         QMM uC: ", t.ucVersion);

  s.NewLine();
  Row("QMM Info: ", t.hostInfo);
  Row("LMM Info: ", StorageBoard(t));
  // Leaves the label colour set, so text printed after this screen starts in colour 7.
  s.SetFg(kLabel);

  if (display == 1) {
    PressAnyKey();
  } else {
    // Any display value other than 1 pauses for 2 s.
    plat::SleepFixed(kDetectPauseMs);
    // A key pressed meanwhile asks to keep the screen.
    if (!plat::Inkey().empty()) PressAnyKey();
  }
  // Cleared on every path, so the caller always gets a blank screen back.
  ClrScr();
}
