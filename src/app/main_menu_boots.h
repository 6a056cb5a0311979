// The main menu's actions that reset, detect and boot the unit again.
#pragma once

// Space: the unit reset released, the mailbox caches forgotten, then genlock check,
// detection with the modules brought up and its screen until a key, and boot mode 0.
void RedetectAfterUnitReset();
// "r": the reset menu, then detection and boot mode 0.
void ResetMenuThenBoot();
// "R": the unit reset with its wait, then genlock check, detection and boot mode 1.
void UnitResetThenBoot();
// "0": the PC DPRAM tests, then genlock check, detection with the modules and boot mode 0.
void PcDpramTestThenBoot();
// "b": the FPGA code checked and transferred on the modules of the active range, then
// boot mode 1.
void DualBoot();
// "G": genlock check and boot mode 3 (no host reset).
void QuickBoot();
// "B": genlock check, detection and boot mode 2.
void DualConfigBoot();
// "p": the output standard chosen, then genlock check, detection and a boot, with the
// boot tool when the HD mode changed on a generation-3 system.
void VideoStdThenBoot();
// F9: the parameter menu; when it reports a change, genlock check, detection with the
// modules and boot mode 0.
void ParamMenuThenBoot(int& changed);
