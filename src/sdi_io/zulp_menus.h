// The SDI I/O board menus of the serial layer chosen by the selector Sx. Each returns
// when the operator leaves it; the values passed by reference are the caller's, kept
// between visits, and the menus may change them (a board chosen in a menu stays chosen).
#pragma once
#include <string>

// The "ZULP Top Menu" on the board behind the selector: board choice, scans and the board
// list, presence and rescan, the firmware of every board, channel configuration, and the
// menus below.
void Zulp_TopMenu(int& Sx);
// "ZULP KEx Menu": the top menu of the I/O board with two QSFP ports. No menu opens it.
void Zulp_KExMenu(int& Sx);
// "Bootloader Menu" of the board's PIC.
void Zulp_BL_Menu(int& Sx);
// "Check TULP link": the module links of the codec boards in pairs, until a key.
void Zulp_ChkLinkMenu(int& Sx);
// "Check RX-TX Loop on TULP link" on the selector's link, until a key.
void Zulp_ChkLoop(int& Sx);
// "ZULP GS Menu": info is the displayed-info code; with a non-empty key it returns after
// the first selection.
void Zulp_GS_Menu(int& Sx, int& info, std::string& key);
// The GS unit menu of the board behind the selector: its GS chips' registers, eyes and
// firmware, the transceiver lane facing it (laneA, laneB: its two lanes), the board's PIC;
// the unit worked on goes back to the caller (0: none chosen yet), the label names the
// board on row 1, errKind the link error counters shown (0 off).
void Zulp_GS_UnitMenu(int& Sx, int& unit, int& laneA, int& laneB, std::string& label, int& errKind);
// The "ZULP VE410 Menu" on the retimer at the I2C bus and address.
void Zulp_VE410_Menu(int& Sx, int& bus, int& address);
// The top menu of the TULP SDI I/O boards.
void Tulp_Menu();
// The GS unit menu's twin on the TULP board of G.gTulpCh (gs_unit_menu.h): the GS
// chips' registers and eyes, the PIC's firmware, and the transceiver lane of the codec
// module selected with VSelMod (lane 20 and eye setting 3 at the first opening, kept
// after); besides, "1" dumps registers to "GS_Dump.txt", "2" fills them, "S" reads the
// reference set back into "ReadBack.dat". Sets unit to 1; the caller sees the last unit
// chosen with F1 to F4.
void Tulp_GsEditMenu(int& unit);
