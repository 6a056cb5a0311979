// The read-only listing of the shared settings by their names.
#pragma once
#include <string>

// Builds the listing with firstLine as its first line and shows it in the text viewer
// under the title "DisGlobalVar". The main menu passes "All Variable".
void DisGlobalVar(const std::string& firstLine);
