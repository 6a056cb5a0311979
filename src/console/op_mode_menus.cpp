#include "console/op_mode_menus.h"

#include <string>

#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "console/settings.h"
#include "platform/io.h"

namespace {

// The common head of both menus, the option lines and the current mode's name; the key
// markers of the options (rows 6 on, columns 2 to 4) stand out in yellow.
void DrawModeMenu(const char* title, std::initializer_list<const char*> options, const std::string& keys) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine(title);
  s.PrintLine(std::string(41, '-'));
  s.NewLine();
  s.PrintLine(" Current:");
  s.NewLine();
  for (const char* o : options) s.PrintLine(o);
  s.NewLine();
  s.Locate(4, 12);
  s.SetFg(15);
  s.Print(G.gNmmFwOpMode_Name);
  const size_t n = keys.size();
  PrintV(6, 2, std::string(n, '<'), 14, 0);
  PrintV(6, 3, keys, 14, 0);
  PrintV(6, 4, std::string(n, '>'), 14, 0);
  s.SetFg(7);
}

bool IsLeaveKey(const plat::KeyCode& key) { return key == "Q" || key == "q" || key == KeyEsc; }

}  // namespace

void SelFwOpModeMenu() {
  if (G.gEnN4M != 0) N4m_SelFwOpModeMenu();
  else N3m_SelFwOpModeMenu();
}

void N4m_SelFwOpModeMenu() {
  for (;;) {
    DrawModeMenu("Select N4M Codec Firmware Operating Mode",
                 {" <0> Single Channel Mode", " <2> Dual Channel (True Dual Channel)",
                  " <7> Quad Channel (True Quad Channel)"},
                 "027");
    plat::KeyCode key = WaitKey();
    if (key == "0" || key == "2" || key == "7") {
      G.gNmmFwOpMode = key[0] - '0';
      G.gQ3mTDCh = 1;
      return;
    }
    if (IsLeaveKey(key)) return;
    Beep2();
  }
}

void N3m_SelFwOpModeMenu() {
  DrawModeMenu("Select N3M Codec Firmware Operating Mode",
               {" <0> Single Channel Mode (Dufr Compatible)", " <1> Dual Linked Channel Mode",
                " <2> Dual Channel (True Dual Channel)",
                " <3> Dual Linked Channel Enhanced (In play, get LCODE for Chn2 in DPRAM)",
                " <4> Single Channel Ping Pong (Slow Progressive Mode)", " <5> Quad HD mode (True Dual Power)",
                " <8> Single Channel Enhanced (Extended OSD & Jx Support)"},
               "0123458");
  plat::KeyCode key = WaitKey();
  const std::string accepted = G.gQ3mTDCh != 0 ? "0123458" : "012458";
  if (key.size() == 1 && accepted.find(key[0]) != std::string::npos) {
    G.gNmmFwOpMode = key[0] - '0';
    return;
  }
  if (!IsLeaveKey(key)) Beep2();
}
