/*
 * Runs a local tool as a child process and returns its exit status, unless a test runner was set,
 * which then answers instead. The program name goes through HostPath, and the terminal is put back
 * in its normal mode before the spawn.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include "platform/io.h"
#include "platform/paths.h"

extern char** environ;

namespace plat {

namespace {
ProgramRunner& Runner() {
  static ProgramRunner r;
  return r;
}
}  // namespace

void SetProgramRunner(ProgramRunner runner) { Runner() = std::move(runner); }

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  if (Runner()) return Runner()(program, args);
  std::string path = HostPath(program);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The tool writes to the terminal itself: give it the terminal in its normal mode.
  TheIo().presenter->Restore();
  pid_t pid = 0;
  if (posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // waitpid is repeated until it succeeds.
  while (waitpid(pid, &status, 0) < 0) {
  }
  TheIo().presented = ~uint64_t(0);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace plat
