// Test points of the codec FPGAs: a signal multiplexer value ("smux") and a debug value
// written into every register that makes up the selection on one codec module.
#pragma once

// Generation 4 (G.gEnN4M 1): smux to 0x1004, debug to 0x1003, 0x1830, 0x223C (32 bits),
// 0x187C, then 0x11FC, 0x143C, 0x163C, 0x15FC, 0x117C, 0x1B7C (32 bits). Generation 3:
// for each half at offset 0 and 0x200: 1 to 0x201E, smux to 0x201F and 0x407F, debug
// to 0x403F, 0x4057, 0x2023, 0x20DF and twice 0x20FF; last debug to 0x1C22. In this
// order; a failed write is reported by the register routine and the rest goes on.
void SetTestPoint(int smux, int debug, int module);
// Asks for the smux value (decimal), the debug value (decimal on generation 3,
// hexadecimal on 4) and a module (empty: the active range), then sets the test point on
// each module in rising order.
void SelTestPointMenu();
