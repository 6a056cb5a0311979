#include "app/multi_viewer_menu.h"

#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

void DrawViewerMenu() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  for (const char* line : {"Multi Viewer Menu  ", "-------------------", "", " <1>  Debug 1", " <2>  Debug 2"})
    s.PrintLine(line);
  s.Locate(20, 1);
}

}  // namespace

void ShowMultiViewerMenu() {
  for (;;) {
    DrawViewerMenu();
    const plat::KeyCode key = UCase(WaitKey());
    if (key == "Q" || key == KeyEsc) return;
    // Both debug entries take a number that nothing uses yet.
    if (key == "1" || key == "2") InputNum("Value 1");
  }
}
