// CPU time of the whole start-up on the simulated unit (detection and boot included, up to
// the main menu's wait for a key) with all eight codec modules on the IP path, whose
// link lanes then get the full link set-up, beside the same start-up on a unit whose
// modules have no IP path. Both run on a pseudo-terminal with a settings folder of their
// own and a scenario file each; the program is ended with its quit key.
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

namespace fs = std::filesystem;

// The CPU seconds of one run up to the main menu and its quit key; -1 when it failed.
double IpStartOnce(const std::string& scenario) {
  PseudoTerminal pty;
  const std::string arg = "/SIM=" + scenario;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    setsid();
    dup2(pty.Slave(), 0);
    dup2(pty.Slave(), 1);
    dup2(pty.Slave(), 2);
    setenv("TERM", "xterm-256color", 1);
    execl(Q3M_PROGRAM, Q3M_PROGRAM, arg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  int status = 0;
  rusage usage{};
  bool keyed = false;
  for (;;) {
    seen += pty.Drain(5);
    if (!keyed && seen.find("Vconf") != std::string::npos) {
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

double IpStartMedian(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Drive C: with the settings folder, and the two scenario files in it.
fs::path IpStartDrive() {
  static const fs::path drive = fs::temp_directory_path() / ("q3m-bench-ip-" + std::to_string(getpid()));
  fs::create_directories(drive / "Q3MConfig");
  std::ofstream(drive / "Q3MConfig" / "Q3MCfg.cfg") << "@CODECSUBDIR:Sz:.\\Codec\r\n";
  std::ofstream(drive / "Q3MConfig" / "Q3MParam.prm");
  std::ofstream(drive / "plain.scn") << "# every codec module without an IP path\n";
  std::ofstream(drive / "ip_path.scn") << "fpga.gxb.type = 3\nfpga.gxb.info = 0x10\n";
  setenv("Q3M_DRIVE_C", drive.c_str(), 1);
  return drive;
}

// The two start-ups in turns, so that whatever else loads the machine falls on both.
void BM_StartupIpPath(benchmark::State& state) {
  const fs::path drive = IpStartDrive();
  std::vector<double> ip, plain;
  for (auto _ : state) {
    const double i = IpStartOnce((drive / "ip_path.scn").string()), p = IpStartOnce((drive / "plain.scn").string());
    if (i < 0 || p < 0) return state.SkipWithError("a start-up did not run to its end");
    ip.push_back(i);
    plain.push_back(p);
  }
  state.counters["ip_path_us"] = IpStartMedian(ip) * 1e6;
  state.counters["plain_us"] = IpStartMedian(plain) * 1e6;
}
BENCHMARK(BM_StartupIpPath)->Iterations(10)->Unit(benchmark::kMillisecond);

const bool ipPathStartupFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_StartupIpPath")) return;
  const double i = Counter(r, "BM_StartupIpPath", "ip_path_us"), p = Counter(r, "BM_StartupIpPath", "plain_us");
  if (i > 0 && p > 0)
    std::printf("start-up with detection and boot, eight codec modules on the IP path: %.0f us CPU, %.2f x the "
                "start-up without them (%.0f us; medians of 10 runs each, in turns; at most 1.5 x)\n",
                i, i / p, p);
});

}  // namespace
