// Codec module commands beside the registers: the I2C transfer on a codec module, the
// I/O board management query, the status check, and the commands to every module of the
// active range (gMod0 to gMod1).
#pragma once
#include <cstdint>
#include <span>

// The most bytes an I2C frame carries each way.
inline constexpr int kCodI2cMax = 240;

// One I2C transfer on a codec module's bus (operation 21): the low bytes of the first
// writeCount elements of data go out, then readCount bytes come back into data from
// element 0; status = the module's I2C status (0 = the device answered). The acknowledge
// is not looked at. Counts are cut to 0..240 and the write count to what data holds.
void CodI2cCmd(int module, int bus, int address, int writeCount, int readCount, int& status,
               std::span<int32_t> data);

// I/O board management query (operation 33): only mode 0 is served; its 8 reply bytes go
// into result (as far as it reaches). Another mode is refused ("Bad Mode"), result unset.
void N4mIoBrdMgt(int mode, std::span<int32_t> result, int module);

// Status check (operation 31): a bad acknowledge prints "Bad DPRAM ACK!" and awaits a key.
void RdCodStatus(int param, int module);

// Module-DPRAM command (operation 42) to every module of the active range: one 0x72
// command when gEnQ3M is 1 or more, else one tunnel exchange per module.
void WrCmdDprv(int sel, int first, int second, int flags, int b6, int b7, int b11);

// Operation 41 to every module of the active range, or of the mask, through 0x72.
void WrCmdAllMod(int a, int b, int c);
void WrCmdModMask(int mask, int a, int b, int c);
