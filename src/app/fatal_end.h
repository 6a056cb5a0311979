// The end of the program after a fault it cannot go past (an unsupported genlock or host
// board): the window released, the terminal given back, the fault named on standard
// error and a non-zero exit code, so that a script that started the program sees the
// run failed. The parameter file is not rewritten, as at every such end.
#pragma once
#include <string>

[[noreturn]] void EndOnFatalFault(const std::string& why);
