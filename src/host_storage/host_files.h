// Files the host board tests take from the program's folder.
#pragma once
#include <string>

// A bare file name stands for that file in the program's folder; a name with a folder
// or drive part is taken as it is.
std::string ProgramFile(const std::string& name);
