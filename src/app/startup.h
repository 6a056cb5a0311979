// The program start once the shared settings have their defaults and the PCIe window is
// mapped: either one of the production flows, or the interactive start (settings
// folder, genlock check, the start-up hint and its keys, parameter file, detection and
// boot) that hands over to the main menu. Neither returns: the program ends through the
// main menu's quit key (QuitPrg), the end of a production flow, or a fatal stop.
#pragma once
#include <string>

#include "app/start_calls.h"

// The program's arguments joined by blanks, as typed: what names a file keeps its case.
std::string CommandLine(int argc, const char* const* argv);
// The same upper-cased: the text the switches are looked for in.
std::string UpperCommandLine(int argc, const char* const* argv);

// The values only the program entry gives the shared settings, on top of their defaults.
void SetEntryValues();

// upperCommandLine: the whole command line upper-cased, searched for the switches
// "/HMEM", "/HMEM1", "/RMEM", "/RMEM1", "/AGLK", "/DEBUG", "/BOOT" and "/AUDIO".
[[noreturn]] void StartUp(const std::string& upperCommandLine, const StartCalls& calls = {});
