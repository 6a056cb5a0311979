// The SDI I/O board menus of the serial layer chosen by the channel G.gTulpCh.
#pragma once

// "TULP Menu".
void Tulp_Menu();
// The TULP GS register editor.
void Tulp_GsEditMenu(int& mode);
