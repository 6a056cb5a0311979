// The production memory-test flows that "/HMEM" ("/HMEM1") and "/RMEM" ("/RMEM1") run
// instead of the interactive start: detection and boot, the host board's (and for the
// storage flow the storage board's) Linux package brought up to date when the installed
// code is older than the production limit, then the DIMM test until the operator leaves
// it. Each ends the program with code 0 after releasing the window.
#pragma once
#include "app/start_calls.h"

// codecBoards 1 keeps the codec boards in the detection (the "1" variants).
[[noreturn]] void HostProductionFlow(int codecBoards, const StartCalls& calls = {});
[[noreturn]] void StorageProductionFlow(int codecBoards, const StartCalls& calls = {});
