#include "console/screen_draw.h"

#include "console/globals.h"
#include "platform/io.h"

void ClrScr() {
  plat::Screen& s = plat::Scr();
  s.SetColor(7, G.gBkColor);
  s.Cls();
}
