// The SDI I/O board menus opened from the main menu. Each returns when the operator leaves
// it; the values passed by reference are the caller's, kept between visits, and the menus
// may change them.
#pragma once
#include <string>

// The "ZULP Top Menu" on the board behind the selector.
void Zulp_TopMenu(int& Sx);
// "ZULP GS Menu": info is the displayed-info code; with a non-empty key it returns after
// the first selection.
void Zulp_GS_Menu(int& Sx, int& info, std::string& key);
// The GS unit menu of the board behind the selector: its GS chips' registers, eyes and
// firmware, the transceiver lane facing it (laneA, laneB: its two lanes), the board's PIC;
// the unit worked on goes back to the caller (0: none chosen yet), the label names the
// board on row 1, errKind the link error counters shown (0 off).
void Zulp_GS_UnitMenu(int& Sx, int& unit, int& laneA, int& laneB, std::string& label, int& errKind);
// The "ZULP VE410 Menu".
void Zulp_VE410_Menu(int& Sx, int& value1, int& value2);
// The top menu of the TULP SDI I/O boards.
void Tulp_Menu();
// The register, eye and microcontroller editor of the cable drivers and equalisers of
// an SDI I/O board unit.
void Tulp_GsEditMenu(int& unit);
