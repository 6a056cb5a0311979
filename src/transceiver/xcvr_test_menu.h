// The "Test Main Menu" of a codec module's transceivers and the FPGA blocks beside them,
// on the module selected last (VSelMod): register access, read loops, PMA adjust, rates,
// transmit PLLs, loopback, standard detection, the CRC monitor, recalibration, the FPLL
// screens, the 12G-SDI set-up, the 10GbE menus and the transfer and DMA tests. Runs until
// Q, q or Esc.
#pragma once
#include <array>
#include <string_view>

void Xcvr_TestMenu();

// The parts of the menu that stand on their own. Inputs and outputs i of the automatic
// tools reach transceiver channel offsets[i] + i + 1.
using XcvrOffsets = std::array<int, 20>;
// Key Y, answer A: every output's transmit PLL after its bit of register 0x1060 (1: the
// 50 Hz family); "N4M (Y/N)" Y takes the six outputs of that board.
void Xcvr_AutoTxPll(XcvrOffsets& offsets);
// Key A: every input (but 10 and 11) brought to lock by its rate and mode; "N4M (Y/N)"
// (asked at row 20) Y takes inputs 0 to 3 only. An input that does not lock prints ".".
void Xcvr_AutoStdDetect(XcvrOffsets& offsets);
// Key C: the inputs' CRC and PVID errors, refreshed every 20 ms until Q or Esc; space
// starts the totals again.
void Xcvr_CrcMonitor();
// Key S: channel 20 set up for 12G-SDI.
void Xcvr_Setup12GSdi();

// Keys E and D: the host module's transfer engine looped back through a stream core,
// with one or two transfers, as many times as asked.
void Xcvr_KwayTest(int transfers);
// Key 9: two transfers of the proxy engine through its own stream core.
void Xcvr_ProxyTest();
// Key I: a block of words written through the module's AXI to Avalon bridge.
void Xcvr_BridgeBlockWrite();
// Key *: 32 blocks moved by the module's DMA from its processor's memory to the FPGA and
// back, from the descriptor tables it writes there.
void Xcvr_DmaTest();

// The menu's answers, read as one line at the cursor: hexadecimal as "&H" and the text
// (digits up to the first other character, their low 32 bits), or decimal (none: 0).
int XcvrAskHex(std::string_view prompt);
// One hexadecimal digit: the answer's first character ("1A" gives 1; none or another
// character: 0).
int XcvrAskHexDigit(std::string_view prompt);
int XcvrAskDec(std::string_view prompt);
