// The loop checks of the serial links to the SDI I/O boards' PICs, with loop plugs in
// place of the boards: pseudo-random blocks of 100 bytes sent and what comes back
// counted, until a key. The two menus of the selector's layer (Zulp_ChkLinkMenu,
// Zulp_ChkLoop) are declared with the other menus (zulp_menus.h).
//
// A block is 100 bytes floor(r x 256), r the next draws of the program's pseudo-random
// generator seeded with the block's seed value; the checking side reseeds with the same
// value and draws the same bytes again. Every iteration takes its seed from the seconds
// timer: round(T x 1000) AND 0xFFFF.
#pragma once

// The link selector of codec module i (present in gModAct, 0 to gModMax) and group g:
// (Sx AND 0xF2) OR (i << 8) OR (g << 12). Group 0 is every module's PGM link; modules 1 and
// 5 (module B of each codec board) have the MON link, group 1, too.
//
// Every present module's group-0 link set to 320000 baud and reset (the group-1 links of
// modules 1 and 5 reset), then one block on each link, seed value i + seed + 8 x g.
void Zulp_LinkSend(int Sx, int seed);
// The block each link received, counted against the block it should have got: on group
// 0 of module i its partner's (i XOR 1: A with B, C with D), seed value (i XOR 1) + seed;
// on group 1 its own, i + seed + 8. A link passes when exactly 100 bytes wait and all
// match. Pass words, one per codec board (modules 0 to 3, 4 to 7): bit (i AND 3) the
// group-0 link of module i, bit 4 the group-1 link of the board's module B.
void Zulp_LinkCheck(int Sx, int seed, int& N4m1, int& N4m2);

// The 127 characters 33 to 159 sent on the selector's link at 115200 baud, the count
// waiting after 100 ms printed, 127 read back and "All OK" or "Not OK" printed. No menu
// opens it.
void Zulp_EchoTest(int Sx);

// The older layer, on the codec module selected by VSelMod, by its UART registers
// through the codec-module mailbox: the UART at base (0x1380 PGM, 0x13A0 MON) reset, 100
// bytes of the generator (not seeded) sent, after 300 ms its status printed in 3 hex
// digits and two blanks (with the warning beep on an overflow or framing bit), the bytes
// read back, then "All_Ok" (status exactly 100 and every byte back) or "Error ".
void Tulp_UartLoopTest(int base);
// "Check TULP link": until a key, the MON UART of module 1 (row 4, "Monitor   ") and the
// PGM UART of every module that can be selected (row 5 + i, "Module A  " ...), the pass
// count at row 1, column 70.
void Tulp_ChkLinkAll();
