// The stand-in of a routine that is not built yet: its body in its owner's not_built.cpp
// calls NotBuilt with the routine's name and then returns what a refusal returns.
#pragma once
#include <string>
#include <vector>

// Shows "<name> - not built yet" on the error line (row 24, white on light red) for one
// second of the clock, then clears the line and puts colours and cursor back. It never
// waits for a key and takes none: a key typed meanwhile stays for whoever reads next, so
// that a loop or monitor calling a stand-in is left as usual.
void NotBuilt(const std::string& name);

// The names NotBuilt was called with, in order (tests read which stand-ins a routine
// reached), and their reset (program start and every test).
const std::vector<std::string>& NotBuiltCalls();
void ResetNotBuiltCalls();
