// Starting local tools. Programs are started with an argument list, never through a
// shell, so no argument can change what runs.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Runs program with args, waits for its end and returns its exit status; a program
// that could not be started gives -1, one ended by a signal 128 + the signal.
int RunProgram(const std::string& program, const std::vector<std::string>& args);

// Tests see the program and its arguments instead of running anything; the runner's
// result is returned. An empty runner restores real starts.
using ProgramRunner = std::function<int(const std::string&, const std::vector<std::string>&)>;
void SetProgramRunner(ProgramRunner runner);

}  // namespace plat
