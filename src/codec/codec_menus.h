// The codec board menus opened from the main menu: the on-screen display test, the
// generation-3 debug menu, the record and play tests and the HDTV effect picture load.
// Each returns when the operator leaves it.
#pragma once

void TestOsd();
void N3m_TestMenu();
// transfers: the number of transfers of the record and play tests; the menu may change it.
void Nmm_VideoCodecMenu(int& transfers);
void Nmm_HdEffectPicMenu();
