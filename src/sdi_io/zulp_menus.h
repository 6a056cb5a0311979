// The SDI I/O board menus opened from the main menu. Each returns when the operator leaves
// it; the values passed by reference are the caller's, kept between visits, and the menus
// may change them.
#pragma once
#include <string>

// The "ZULP Top Menu" on the board behind the selector.
void Zulp_TopMenu(int& Sx);
// The GS unit register, eye and PIC menu; unit 0 is none chosen yet.
void Zulp_GS_UnitMenu(int& Sx, int& unit, int& value1, int& value2, std::string& text, int& value3);
// The "ZULP GS Menu": the caller's key first (the SDTI test passes selector 2,
// information 0 and "1", the host board's SDTI link).
void Zulp_GS_Menu(int& Sx, int& info, std::string& key);
// The "ZULP VE410 Menu".
void Zulp_VE410_Menu(int& Sx, int& value1, int& value2);
// The top menu of the TULP SDI I/O boards.
void Tulp_Menu();
// The register, eye and microcontroller editor of the cable drivers and equalisers of
// an SDI I/O board unit.
void Tulp_GsEditMenu(int& unit);
