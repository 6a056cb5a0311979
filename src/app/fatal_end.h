// The end of the program after a fault it cannot go past (an unsupported genlock or host
// board): the window released, the terminal given back, exit code 0. The parameter file
// is not rewritten, as at every such end.
#pragma once

[[noreturn]] void EndOnFatalFault();
