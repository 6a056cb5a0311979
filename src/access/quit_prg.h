// The program's normal end.
#pragma once

// Ends the program: rewrites the parameter file in the settings folder when it exists,
// releases the PCIe window and leaves with exit code 0.
[[noreturn]] void QuitPrg();
