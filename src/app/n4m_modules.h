// The codec modules (TQ27N) of the N4M codec boards around detection and boot: their
// power and run mode through their microcontrollers, the versions and boot state their
// firmware reports, and the wait for them to finish booting.
#pragma once
#include <string>

// Run modes: 0 supplies off, 1 on with the module held in reset, 4 on and running
// (2 and 3 are further steps of the power sequence).
inline constexpr int kModRunReset = 1, kModRunOn = 4;

// N4mRunModeMod_Prg (mode, 0).
void N4mRunModeMod(int mode);
// The command byte 0x20 + 0 / 2 / 6 / 14 / 30 for mode 0 to 4 (+1 with programming flag 1)
// three times to the microcontroller of every module VSelMod accepts. Another mode shows
// "N4mRunModeMod_Prg: Invalid Mode" and the mode on the error line and sends nothing.
void N4mRunModeMod_Prg(int mode, int programming);

// One version request to all modules at once (board level), then each present module's
// reply slot. Per module in module order: version 14 characters ("81.07-20/03/12", "!"
// in place of the "-" while its firmware reports it has not finished booting, 14 "-"
// without a valid reply or for an absent module) and two blanks; status "1" ready, "!"
// booting, "0" no valid reply, "-" absent. notReady has a bit per booting or silent
// present module. The codec-board select is put back as it was.
void Tq27n_RdPicVer(std::string& version, std::string& status, int& notReady);

// Until every present module has booted: the versions every 250 ms, with prefix +
// "Wait TQ27N boot (<status>)   Time=<s>" on row 24 while it waits. A key ends the wait;
// after 30 s it gives up with prefix + "Wait TQ27N boot timeout (<status>) " in white on
// light red for 500 ms. Callers read the versions again to decide.
void Tq27n_WaitBoot(const std::string& prefix);
