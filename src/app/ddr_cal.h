// The DDR memory calibration of the codec modules: a module whose calibration status
// (register 0x1014) does not read calibrated is asked for a new calibration (0 then 0x80
// to register 0x1017), with a notice on row 24 while it runs and an error line that
// waits for a key when the status never comes back calibrated.
#pragma once
#include <cstdint>

inline constexpr uint32_t kDdrCalibrated = 0x80020202u;

// On the selected module; force 1 asks for a calibration also when it is calibrated.
void Tq27n_ChkDdrCal(int force);
// On the selected module, or with several selected on every present one, restoring the
// selection afterwards.
void Tq27n_ChkDdrCalAll(int force);
