// The board access layer's module state (the PCIe window and its libraries, the
// module-DPRAM queue, the UARTs' set-up) back to its start values, and the hook to the
// host reset cleared.
#pragma once

void ResetAccessState();
