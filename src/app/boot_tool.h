// The host boot tool "RuradiruVEDo.exe": its command line, the argument list taken from
// that line, and its run. The tool is started directly with the argument list, never
// through a shell, from the program folder.
#pragma once
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kBootToolName = "RuradiruVEDo.exe";
// gRevV of the ZOVE codec base board.
inline constexpr int kZoveCodecId = 0xC9;

// The command line of boot mode 1 to 3, the tool lying in folder: the quoted tool path,
// " -pci  ", "-dbgucode " when gUcodeDbgBoot is set, the option letters (D host type
// below 2, Y, C codec board 0xC9 in HD, V codec modules, A ZOVE FPGA, H HD, S SD, U mode
// 2), " -nohreset" in mode 3, " -q4m" on a Q4M, and " -subdir <gCodeSubDir>\".
std::string BootToolCommand(int mode, const std::string& folder);

// The arguments the tool gets from a command line: the words after the quoted tool path,
// except that everything after "-subdir " is one argument (a sub-folder may hold blanks).
std::vector<std::string> BootToolArgs(const std::string& command);

// What starts the tool: given the command line and its arguments, returns the tool's
// exit status (-1 when it could not be started). An empty runner starts the real tool
// from the program folder (the state after ResetBootTool).
using BootToolRunner = std::function<int(const std::string& command, const std::vector<std::string>& args)>;
void SetBootToolRunner(BootToolRunner runner);
void ResetBootTool();

// Runs the tool for the command line and waits for its end; a failure is shown on the
// error line. Returns the exit status.
int RunBootTool(const std::string& command);
