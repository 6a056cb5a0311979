// Signals while the program owns the terminal: a program that is killed or crashes must
// not leave the terminal raw, without echo, on the alternate screen, with the cursor
// hidden or its palette changed. The presenter hands over the shell's terminal modes and
// the bytes that leave full-screen mode; a handler writes and sets those itself (nothing
// else is async-signal-safe), and a normal end does exactly the same.
#pragma once
#include <termios.h>

#include <string_view>

namespace plat {

// Installs the handlers; later calls do nothing. SIGINT, SIGTERM and SIGHUP restore the
// terminal and end the program with 128 + the signal number; SIGQUIT, SIGSEGV, SIGABRT,
// SIGBUS and SIGFPE restore it and then take their previous action (the default: a core
// dump). SIGWINCH counts terminal resizes.
void InstallTerminalSignals();

// What the handlers restore from now on: leaveBytes (beyond 256 bytes cut) written to
// outFd, then shellModes set on inFd.
void ArmTerminalRestore(int outFd, int inFd, const termios& shellModes, std::string_view leaveBytes);
// Restores what was armed, once: the way every end of the program gives the terminal
// back. Later calls do nothing until the next ArmTerminalRestore.
void RestoreTerminalNow();

// How many times the terminal changed size so far.
unsigned TerminalResizes();

}  // namespace plat
