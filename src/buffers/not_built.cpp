// Routines of the buffer and picture tests that other parts of the program already call;
// each says so on the error line and returns as when the operator leaves at once.
#include "buffers/buffer_tests.h"
#include "buffers/pll_phase.h"
#include "console/not_built_line.h"

void AdjC4PllPhase(int&) { NotBuilt("AdjC4PllPhase"); }
