// Routines of the codec board menus that other parts of the program already call; each
// says so on the error line and returns as when the operator leaves at once.
#include "codec/codec_menus.h"
#include "console/msgline.h"

void TestOsd() { ErrMsg("TestOsd - not built yet"); }
void N3m_TestMenu() { ErrMsg("N3m_TestMenu - not built yet"); }
void Nmm_VideoCodecMenu(int&) { ErrMsg("Nmm_VideoCodecMenu - not built yet"); }
void Nmm_HdEffectPicMenu() { ErrMsg("Nmm_HdEffectPicMenu - not built yet"); }
