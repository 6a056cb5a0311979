// The 10GbE test menus of a codec module's two SFP ports, on the module selected last
// (VSelMod); each returns on Q, q or Esc, and the caller draws its own screen again.
//
// SFP1 is the stream core at 0x1300 with transceiver channel glch_sfp1, SFP2 the core at
// 0x1340 with glch_sfp2; key H chooses the pair (gSFP_pos 0: 20 and 18, 1: 17 and 19),
// which stays for the whole run.
#pragma once
#include <cstdint>
#include <span>

#include "console/menu_kit.h"

extern int gSFP_pos, glch_sfp1, glch_sfp2;

// "Tst 10Gbe Menu1".
void Xcvr_10GbeMenu1();
// "Test 10Gbe Menu": the 10GbE tests with SMPTE 2022 receive and stream control.
void Xcvr_10Gbe2022Menu();
// The SMPTE 2022 keys of "Test 10Gbe Menu": key is 'E', 'X', 'F', 'Z', 'A' or '*'
// (smpte2022_keys.cpp); another key does nothing.
void Xcvr_Smpte2022Key(int key);
// "Test 10Gbe Menu" of the older modules, which no menu opens: SFP1 on transceiver
// channel 11, SFP2 on 12, the ports in the older byte map (ten_gbe_old_menu.cpp).
void Xcvr_10GbeMenuOld();
// Its key C: on row 18 the lane and the data rate asked, then the eye monitor's counts
// of all 128 phase steps of the lane into "odi.txt" in the current folder (deleted and
// made again), a line a step: the step in two hexadecimal digits, two blanks and the
// centre count in eight; when that count is at most 4095 the counts of the vertical
// offsets -31 to 31 follow, a blank and four digits each (capped at 0xFFFF). Ends with
// "Nb Cmd Sent : ", the counts taken, " in ", the whole seconds and "s", and a key.
void Xcvr_10GbeOdiDump();

// One pass of the monitoring screen (key G): from row 3 the receive counters of both
// cores (CRC errors, overflows, packet errors, good packets, pause frames and, with
// framing set, as in Menu1, UDP transmit framing errors), read through the mailbox.
void Xcvr_10GbeCounterRows(bool framing);
// The same five counters (no framing row) read from two other blocks: sfp1 + 0x0C to
// + 0x1C and sfp2 + 0x0C to + 0x1C.
void Xcvr_10GbeCounterRowsAt(int32_t sfp1, int32_t sfp2);

// The key tables of the two menus, for their tests.
std::span<const MenuKey<>> TenGbeMenu1Keys();
std::span<const MenuKey<>> TenGbe2022MenuKeys();
std::span<const MenuKey<>> TenGbeOldMenuKeys();

// The lane preset of transceiver channel c that a port gets before it is brought up: RX
// rate and TX PLL selection 0, pre-emphasis -8, 0, 0, 0 and output swing 31 on the
// transmit side, DC gain 5, AC gain 11 and VGA gain 2 on the receive side, then the
// receiver equaliser values of key 5.
void Xcvr_SfpLanePreset(int channel);

// The receiver keys, on SFP1's lane, then SFP2's, each lane within one access of its
// reconfiguration bus (taken, worked, handed back).
// Key 5: EQ_BW_SEL 1, slew rate 5, termination 2 (0x47C, 0x430, 0x470); nothing shown.
void Xcvr_10GbeSetEq();
// Key 6: one_stage_enable, EQ_BW_SEL, slew rate and termination registers, rows 18 to
// 21 at columns 29 and 37; then a key.
void Xcvr_10GbeShowEq();
// Key 4: the converged AC gain (code 0 to 13 doubled, 14 is 27, 15 is 31) and VGA at
// columns 31 and 39 of rows 18 and 19; then a key.
void Xcvr_10GbeShowCtle();
// Keys 9, 1 and 2: the adaptation modes "CTLE manual" with the DFE off, continuous or
// manual, started by 0x400 bit 6. 9 and 1 then poll 0x400 (a dot a read) until bit 6
// clears, at most 3000 reads a lane, else "TimeOut 10Gbe adaptation - Rd @0x400=0x" and
// the value on the error line; then a key. 2 does not wait.
void Xcvr_10GbeDfeOff();
void Xcvr_10GbeDfeContinuous();
void Xcvr_10GbeDfeManual();
// Key 3: the 11 converged DFE taps of both lanes, rows 18 and 19 (taps 1 to 7 through
// tap select 0x4C0, 8 to 11 through test bus 0x530), decoded sign and magnitude; then a
// key.
void Xcvr_10GbeShowDfe();

// The receiver keys of the older variant, on its fixed lanes 11 and 12. Keys 5 and 4 as
// above; 6 without the one_stage_enable row; 3 with taps 1 to 7, all in seven bits
// and a sign, at column 32 + 6 i. The adaptation keys 8 (CTLE triggered, DFE off), 9
// (manual, off), 0 (manual, continuous), 1 (triggered, continuous) and 2 (manual,
// manual) end each lane with two pulses in 0x524 (bit 6, then bit 5) instead of a start,
// await nothing and end with a key.
void Xcvr_10GbeOldSetEq();
void Xcvr_10GbeOldShowCtle();
void Xcvr_10GbeOldShowEq();
void Xcvr_10GbeOldShowDfe();
void Xcvr_10GbeOldCtleTrigDfeOff();
void Xcvr_10GbeOldDfeOff();
void Xcvr_10GbeOldDfeContinuous();
void Xcvr_10GbeOldCtleTrigDfeContinuous();
void Xcvr_10GbeOldDfeManual();
