// The PIC subsystem's module state (the code image's page size and load record, the kept
// eye-opening classes) back to its start values.
#pragma once

void ResetPicState();
