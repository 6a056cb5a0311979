// The command line's switches, checked before anything else: the start-up switches
// ("/HMEM", "/HMEM1", "/RMEM", "/RMEM1", "/AGLK", "/DEBUG", "/BOOT", "/AUDIO") and the
// simulated unit's ("/SIM", "/SIM=<file>"), in any letter case, each argument one or
// more of them ("/DEBUG/BOOT"). A mistyped switch would otherwise go unnoticed and the
// program run in another way than asked, so an argument that is none of them ends the
// program as a failed run before it takes the terminal.
#pragma once
#include <string>

// The first argument that is not made of known switches, "" when all are.
std::string UnknownSwitch(int argc, const char* const* argv);

// The known switches, for the message that names a wrong one.
extern const char* const kKnownSwitches;
