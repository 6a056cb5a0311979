// The program's console on the real terminal.
#pragma once

namespace plat {

// Installs the terminal presenter, the terminal's keys and the real clock. Throws
// std::runtime_error when standard input or standard output is no usable terminal.
void InstallTerminal();

// Whether standard input is a terminal: the program reads its keys there, so without one
// no key wait could ever be answered.
bool StdinIsTerminal();
// The reason a start without it is refused with.
inline constexpr const char* kStdinNotTerminal = "standard input is not a terminal";

}  // namespace plat
