// Routines of the codec base board tools that other parts of the program already call;
// each says so on the error line and returns as when nothing was counted and no key ended it
// (the picture viewers as when Esc ended them).
#include "codec_base/yuv_viewers.h"
#include "console/keycodes.h"
#include "console/not_built_line.h"

void Display_MatYuv(BArr2<int16_t>&, BArr2<int16_t>&, BArr2<int16_t>&, int&, int&, std::string&, std::string& mode) {
  NotBuilt("Display_MatYuv");
  mode = KeyEsc;
}
void Pict_View(int&, BArr2<int16_t>&, BArr2<int16_t>&, BArr2<int16_t>&, std::string&, std::string& key) {
  NotBuilt("Pict_View");
  key = KeyEsc;
}
void Pict_ViewYuv(int&, BArr2<int16_t>&, BArr2<int16_t>&, BArr2<int16_t>&, int&, std::string&, std::string& key) {
  NotBuilt("Pict_ViewYuv");
  key = KeyEsc;
}
