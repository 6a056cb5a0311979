// The transceiver channels and PLLs of a codec module, set through its reconfiguration
// space, through the codec-board mailbox on the module selected last (VSelMod). Module
// byte register 0x1000 holds the channel the space shows: 2 x channel for the receive
// side, 2 x channel + 1 for the transmit side (channel 0 SGMII, 1 to 20 the SDI inputs
// and outputs, 17 and 19 also the two SFP lanes), 64 an FPLL, 65 the 10GbE FPLL, 66 the
// 10GbE ATX PLL; the byte wraps, so a channel above 127 wraps too. Each routine selects
// its channel, takes the reconfiguration bus (bits 1-0 of register 0 := 2), reads or
// modifies registers and hands the bus back (3, or 1 to let a requested calibration run).
// Register faults are shown by the access layer and the routines go on.
//
// Codec-module parameter numbers (a negative value of a signed field is written as its
// magnitude with the sign bit set):
//    0 PO1  TX 0x414 (0x5F) sign 0x40      5 DCG  RX 0x468 (0xFF) code bits 7-0,
//    1 PO2  TX 0x418 (0x2F) sign 0x20              0x470 (0x0F) code bits 11-8
//    2 PR1  TX 0x41C (0x3F) sign 0x20      6 ACG  RX 0x59C (0x3E), then 0x598 (0x1E), x 2
//    3 PR2  TX 0x420 (0x17) sign 0x10      7 VGA  RX 0x580 (0x0E), x 2
//    4 VOD  TX 0x424 (0x1F)                8 DFE tap 1 RX 0x53C (0x7F), no sign
//    9, 10 taps 2, 3 0x540, 0x544 (0xFF) sign 0x80; 11, 12 taps 4, 5 0x548, 0x54C (0x7F)
//    sign 0x40; 13, 14 taps 6, 7 0x550, 0x554 (0x3F) sign 0x20; 15 to 18 taps 8 to 11
//    0x55C to 0x568 (0x7F) sign 0x40.
// The DCG gain codes are those of DcgCode and DcgValue (access/tq27m_pma.h).
#pragma once

namespace XcvrParam {
inline constexpr int PO1 = 0, PO2 = 1, PR1 = 2, PR2 = 3, VOD = 4, DCG = 5, ACG = 6, VGA = 7;
inline constexpr int DfeTap1 = 8, DfeTap11 = 18;
}  // namespace XcvrParam

// Writes parameter number (its low byte) with the 16-bit signed value on the channel
// byte given; a number that names no parameter writes nothing but still takes and hands
// back the bus.
void Xcvr_WrPmaParam(int channelByte, int number, int value);
// The same on a lane: the transmit side for parameters 0 to 4, the receive side for the
// others.
void Xcvr_WrPmaParamLane(int& lane, int& number, int& value);
// Reads parameter 0 to 7 of the lane (signed fields as signed values, DCG as its gain);
// another number shows "Rd_Emphasis - Ctl value Error <number in hexadecimal>" and leaves
// value as it was.
void Xcvr_RdPmaParam(int& lane, int& number, int& value);

// Receive rate of the channel: 1 1485 Mb/s, any other 2970 Mb/s.
void Xcvr_SelRxRate(int channel, int rate);
// 1 5940 Mb/s, any other 2970 Mb/s, on both sides of the channel.
void Xcvr_SelRxRate12G(int channel, int rate);
// Reverse serial loopback: 1 before the CDR, 2 after it, any other mode off.
void Xcvr_SetRevLoopback(int channel, int mode);
// Transmit PLL of the channel for the 50 Hz (selection 0) or 59.94 Hz (1) family, from
// the nibble of register 0x45C that the selection names.
void Xcvr_SelTxPll(int channel, int selection);
// Receive adaptation for 11, 7 or 3 DFE taps (any other count: none), started, then
// awaited: at most 3000 reads of register 0x400 until bit 6 clears, else "TimeOut
// Xcvr_SetDfeNTap - Rd @0x400=0x" and the last value on the error line.
void Xcvr_SetDfeNTap(int channel, int taps);
// Prints the 11 adapted DFE taps of the channel as signed numbers on one line.
void Xcvr_RdDfeTaps(int channel);

// Loads M, N, C0 and C1 into the FPLL of channel 64, lets it calibrate and prints the
// counters read back with its two clocks (74.25 MHz reference), then waits for a key.
void Xcvr_SetFpll(int& M, int& N, int& C0, int& C1);
// Shows the counters of the FPLL at reconfiguration space 0x8000, loads M 24, N 1, C0 6
// and C1 10 into it and shows them again, waiting for a key after each.
void Xcvr_FpllCounters();
// The screen that edits the FPLL charge-pump word (module register 0x1248) by its three
// fields, until Q or Esc.
void Xcvr_FpllCpMenu();
// The 10GbE line rate, speed 0 10312.5 Mb/s, 1 12890.625 Mb/s: the 10GbE FPLL, the ATX
// PLL and both SFP lanes, each calibrated, with the PLL counters and clocks printed;
// then waits for a key.
void Xcvr_SetSfpSpeed(int& speed);

// Recalibration of the channel's receive side (type 2) or transmit side (3); types 0 and
// 1 (the PLLs) say that the FPGA does not offer it and wait for a key.
void Xcvr_StartRecal(int channel, int type);
// Shows the recalibration words 0x100 and 0x101 of the side the type names, each waiting
// for a key; types 0 and 1 as above.
void Xcvr_ShowRecalRegs(int channel, int type);
