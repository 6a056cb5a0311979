/*
 * Builds the boot tool's command line from the settings, splits it into an argument list and runs
 * the tool with that list. The run goes through the runner held in a function-local static when
 * one is set. Otherwise it starts the tool from the program folder. ResetBootTool empties the
 * runner again.
 */
#include "app/boot_tool.h"

#include "app/settings.h"
#include "app/host_board.h"
#include "console/msgline.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/state_reset.h"

namespace {

constexpr const char* kSubDirOption = "-subdir ";

BootToolRunner& Runner() {
  static BootToolRunner r;
  return r;
}

}  // namespace

std::string BootToolCommand(int mode, const std::string& folder) {
  // The option letters after "-pci  " form one word. For example, host type 0, HD, no codec
  // modules, no ZOVE FPGA and mode 2 give "DYHU".
  std::string cmd = "\"" + folder + "\\" + kBootToolName + "\" -pci  ";
  if (G.gUcodeDbgBoot != 0) cmd += "-dbgucode ";
  if (G.gEnQ3M < 2) cmd += "D";
  cmd += "Y";
  if (G.gRevV == kZoveCodecId && G.gHdMd == 1) cmd += "C";
  if (G.gNCodV != 0) cmd += "V";
  if (G.gRevA != 0) cmd += "A";
  if (G.gHdMd == 1) cmd += "H";
  if (G.gHdMd == 0) cmd += "S";
  if (mode == 2) cmd += "U";
  if (mode == 3) cmd += " -nohreset";
  if (G.gEnQ3M == kQ4mType) cmd += " -q4m";
  cmd += std::string(" ") + kSubDirOption + G.gCodeSubDir + "\\";
  return cmd;
}

std::vector<std::string> BootToolArgs(const std::string& command) {
  std::vector<std::string> args;
  size_t p = 0;
  // A leading quoted tool path is skipped whole, blanks included. Without a closing quote the rest
  // of the line is skipped and no arguments come out.
  if (!command.empty() && command[0] == '"') {
    p = command.find('"', 1);
    p = p == std::string::npos ? command.size() : p + 1;
  }
  while (p < command.size()) {
    // Runs of blanks, such as the double one after -pci, yield no empty arguments.
    if (command[p] == ' ') {
      ++p;
      continue;
    }
    // From here to the line's end is the sub-folder, kept as one argument with its trailing
    // backslash.
    if (command.compare(p, std::string(kSubDirOption).size(), kSubDirOption) == 0) {
      args.push_back("-subdir");
      args.push_back(command.substr(p + std::string(kSubDirOption).size()));
      break;
    }
    size_t end = command.find(' ', p);
    if (end == std::string::npos) end = command.size();
    args.push_back(command.substr(p, end - p));
    p = end;
  }
  return args;
}

void SetBootToolRunner(BootToolRunner runner) { Runner() = std::move(runner); }
void ResetBootTool() { Runner() = nullptr; }
Q3M_STATE_RESET(ResetBootTool);

int RunBootTool(const std::string& command) {
  const std::vector<std::string> args = BootToolArgs(command);
  // The tool named on the line lies in the current folder, which the operator can move;
  // the one that runs is always the program folder's.
  const int status = Runner() ? Runner()(command, args)
                              : plat::RunProgram(plat::ExePath() + "\\" + kBootToolName, args);
  if (status < 0) ErrMsg(std::string(kBootToolName) + " could not be started");
  else if (status != 0) ErrMsg(std::string(kBootToolName) + " failed - exit code " + std::to_string(status));
  return status;
}
