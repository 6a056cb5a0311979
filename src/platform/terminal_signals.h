// Signals while curses owns the terminal: a program that is killed or crashes must not
// leave the terminal raw, without echo and on the alternate screen. Restoring from a
// signal handler cannot go through curses (not async-signal-safe), so the presenter
// hands over the shell's terminal modes and the bytes that leave full-screen mode, and
// the handler writes those itself.
#pragma once
#include <termios.h>

#include <string_view>

namespace plat {

// Installs the handlers; later calls do nothing. SIGINT, SIGTERM and SIGHUP restore the
// terminal and end the program with 128 + the signal number; SIGSEGV, SIGABRT, SIGBUS
// and SIGFPE restore it and then take their previous action (the default: a core dump).
// SIGWINCH counts terminal resizes.
void InstallTerminalSignals();

// What the handlers restore from now on. leaveBytes beyond 256 bytes are cut.
void ArmTerminalRestore(const termios& shellModes, std::string_view leaveBytes);
// The terminal is back in normal mode: the handlers leave it alone.
void DisarmTerminalRestore();

// How many times the terminal changed size so far.
unsigned TerminalResizes();

}  // namespace plat
