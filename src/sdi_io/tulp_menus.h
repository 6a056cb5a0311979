// The menus of the SDI I/O boards on the older serial layer: the link is G.gTulpCh (0 the
// PGM and 1 the MON UART of the codec module selected with VSelMod, 2 and 3 the host
// board's SDTI and PCIe links). The top menu, Tulp_Menu, is declared with the other
// SDI I/O board menus (zulp_menus.h). Each menu returns on "Q" or Esc.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/menu_kit.h"

// Board detection on the link of G.gTulpCh once for every codec module 0 to G.gModMax
// that VSelMod can select, the answers dropped: it brings every board out of the debug
// mode a chip menu may have left it in. The operator's module selection is kept.
void Tulp_DetectAll();

// "N4M_4F/4R": the output standards (HD or SD) of the 4F board's four outputs and its
// record or play mode, as the one configuration byte its PIC takes (command 1), sent at
// every change. Starts from 0 at each opening; the board is not read back.
void Tulp_Menu4F();

// "Menu TULP UART": the PGM (0x1380) and MON (0x13A0) UARTs of the selected codec
// module's FPGA register by register: bytes out, the receive FIFO and status read, the
// UARTs reset, and the rate of the G.gTulpCh link.
void Tulp_UartMenu();

// The chip menus of the TULP boards, by board type: the GS boards (types 2 and 5), the
// VE410 retimer board (type 4), the LMH board (type 3) and the MACOM board (type 6).
// The VE410 menu, "N4M_2S DS125VE410", and the LMH menu, "N4M_4F2S LMHxxx    320K",
// leave the board's PIC in its debug mode at 320000 baud; the MACOM menu, "N4M_4F2U
// Mxxxxx    115K", in its debug mode at the link's rate.
// "N4M_4F2U GSxxxx    115K" (Tulp_MenuGs) selects module 0 when no single module is
// selected, puts the board's PIC into the debug mode and leaves it there; F1 to F8 take
// another module whose board is of type 0, 2 or 5.
void Tulp_MenuGs();
void Tulp_MenuVE410();
void Tulp_MenuLmh();
void Tulp_MenuMacom();

// The answer to "Bidir mode pattern [1111]" of the TULP menu's "C": the bidirectional
// bits in the order typed (channel 4 first), characters 1 to 4 read as decimal digits
// (a missing or other character 0); an empty answer 1 for every channel.
std::array<int32_t, 4> TulpBidirPattern(std::string_view text);

// What the three menus share.
namespace tulp_menu {
// (1, 60): "<F1-F8> Module:" and "*" when every module is selected, else the module's
// number from 1, in colour 7.
void ShowModule();
// F1 to F8 (read upper-cased, as Ctrl-F4 and Ctrl-F5 read as F7 and F8): VSelMod of
// module 0 to 7.
void SelectModule();
// "S": the three PIC port bytes on a cleared screen, then a key.
void ShowPortStatus();
}  // namespace tulp_menu

// The key tables, for the menus' tests.
struct TulpMenuState;
std::span<const MenuKey<TulpMenuState>> TulpMenuKeys();
struct Tulp4FState;
std::span<const MenuKey<Tulp4FState>> TulpMenu4FKeys();
struct TulpVe410State;
std::span<const MenuKey<TulpVe410State>> TulpMenuVE410Keys();
std::span<const MenuKey<>> TulpUartMenuKeys();
struct TulpGsState;
std::span<const MenuKey<TulpGsState>> TulpMenuGsKeys();
struct TulpLmhState;
std::span<const MenuKey<TulpLmhState>> TulpMenuLmhKeys();
struct TulpMacomState;
std::span<const MenuKey<TulpMacomState>> TulpMenuMacomKeys();
