// CPU time of the program's start-up on the simulated unit, up to the main menu's wait
// for a key (without detection and boot: "/DEBUG"), beside a trivial program linked with
// the same libraries. Each runs on a pseudo-terminal, with a settings folder of its own;
// the program is ended with its quit key once the main menu waits.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "figures.h"
#include "pseudo_terminal.h"

namespace {

// The CPU seconds (user and system) of one run of the program; -1 when it failed. With
// a wait text, the program gets a key once that text has reached the terminal. Each of the
// (at most two) arguments is one word of the command line.
double RunOnce(const char* program, const char* arg, const char* arg2, const char* waitText) {
  PseudoTerminal pty;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    setsid();
    dup2(pty.Slave(), 0);
    dup2(pty.Slave(), 1);
    dup2(pty.Slave(), 2);
    setenv("TERM", "xterm-256color", 1);
    execl(program, program, arg, arg2, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  int status = 0;
  rusage usage{};
  bool keyed = false;
  for (;;) {
    seen += pty.Drain(5);
    if (waitText && !keyed && seen.find(waitText) != std::string::npos) {
      (void)!write(pty.Master(), "q", 1);
      keyed = true;
    }
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    if (done < 0) return -1;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Drive C: of the runs: the settings folder with the code sub-folder file and an empty
// parameter file, so that start-up asks nothing before the main menu.
void PrepareSettings() {
  namespace fs = std::filesystem;
  static const fs::path drive = fs::temp_directory_path() / ("q3m-bench-" + std::to_string(getpid()));
  fs::create_directories(drive / "Q3MConfig");
  std::ofstream(drive / "Q3MConfig" / "Q3MCfg.cfg") << "@CODECSUBDIR:Sz:Codec\r\n";
  std::ofstream(drive / "Q3MConfig" / "Q3MParam.prm");
  setenv("Q3M_DRIVE_C", drive.c_str(), 1);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The program and the trivial program run in turns, so that whatever else loads the
// machine falls on both alike; the medians leave out the runs that something delayed.
void BM_Startup(benchmark::State& state) {
  PrepareSettings();
  std::vector<double> program, trivial;
  for (auto _ : state) {
    const double p = RunOnce(Q3M_PROGRAM, "/SIM", "/DEBUG", "Vconf");
    const double t = RunOnce(Q3M_TRIVIAL, nullptr, nullptr, nullptr);
    if (p < 0 || t < 0) return state.SkipWithError("a program did not run to its end");
    program.push_back(p);
    trivial.push_back(t);
  }
  state.counters["program_us"] = Median(program) * 1e6;
  state.counters["trivial_us"] = Median(trivial) * 1e6;
}
BENCHMARK(BM_Startup)->Iterations(40)->Unit(benchmark::kMillisecond);

const bool startupFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_Startup")) return;
  const double p = Counter(r, "BM_Startup", "program_us"), t = Counter(r, "BM_Startup", "trivial_us");
  if (p > 0 && t > 0)
    std::printf("start-up to the main menu key wait: %.0f us CPU, %.2f x a trivial program with the same libraries (%.0f "
                "us; medians of 40 runs each, in turns; at most 2 x)\n",
                p, p / t, t);
});

}  // namespace
