/*
 * Keeps what restoring the terminal takes in static storage that the handlers can read: the output
 * and input descriptors, the shell's modes and up to 256 leave bytes. g_armed is set only once all
 * of these are in place. InstallTerminalSignals sets the handlers once, and ArmTerminalRestore
 * fills the storage. RestoreFromHandler writes the bytes and sets the modes at most once per
 * arming, whether a handler calls it or RestoreTerminalNow does with every signal blocked.
 * SIGWINCH only raises a counter that TerminalResizes reads.
 */
#include "platform/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

volatile sig_atomic_t g_resizes = 0;
volatile sig_atomic_t g_armed = 0;
int g_out = STDOUT_FILENO, g_in = STDIN_FILENO;
termios g_shellModes;
char g_leave[256];
size_t g_leaveLen = 0;

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kFatal[] = {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
struct sigaction g_previous[std::size(kFatal)];

// Only async-signal-safe calls.
void RestoreFromHandler() {
  if (!g_armed) return;
  // Cleared before writing, so a second signal or a later RestoreTerminalNow does not send the
  // bytes again.
  g_armed = 0;
  size_t done = 0;
  while (done < g_leaveLen) {
    ssize_t n = write(g_out, g_leave + done, g_leaveLen - done);
    // A failed or zero-byte write ends the loop; the shell's modes are still set after it.
    if (n <= 0) break;
    done += size_t(n);
  }
  tcsetattr(g_in, TCSANOW, &g_shellModes);
}

void OnResize(int) { g_resizes = g_resizes + 1; }

void OnEnding(int sig) {
  RestoreFromHandler();
  // The exit status a shell reports for a death by signal: SIGINT (2) gives 130.
  _exit(128 + sig);
}

void OnFatal(int sig) {
  RestoreFromHandler();
  // The previous action (the default, or a sanitizer's report) gets the signal once
  // this handler returns and it is unblocked.
  for (size_t i = 0; i < std::size(kFatal); ++i) {
    if (kFatal[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  }
  raise(sig);
}

void Handle(int sig, void (*handler)(int), struct sigaction* previous) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // Only resize interruptions restart interrupted system calls; the other handlers end the program
  // or re-raise anyway.
  sa.sa_flags = handler == OnResize ? SA_RESTART : 0;
  sigaction(sig, &sa, previous);
}

}  // namespace

void InstallTerminalSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Handle(SIGWINCH, OnResize, nullptr);
  for (int sig : kEnding) Handle(sig, OnEnding, nullptr);
  for (size_t i = 0; i < std::size(kFatal); ++i) Handle(kFatal[i], OnFatal, &g_previous[i]);
}

void ArmTerminalRestore(int outFd, int inFd, const termios& shellModes, std::string_view leaveBytes) {
  // Disarmed while the storage changes, so a handler that runs meanwhile restores nothing rather
  // than half-copied bytes.
  g_armed = 0;
  g_out = outFd;
  g_in = inFd;
  g_shellModes = shellModes;
  g_leaveLen = std::min(leaveBytes.size(), sizeof g_leave);
  std::memcpy(g_leave, leaveBytes.data(), g_leaveLen);
  g_armed = 1;
}

void RestoreTerminalNow() {
  // A signal arriving meanwhile finds the restore done or not yet begun.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  RestoreFromHandler();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

unsigned TerminalResizes() { return unsigned(g_resizes); }

}  // namespace plat
