// The program's console on the real terminal.
#pragma once

namespace plat {

// Installs the terminal presenter, the terminal's keys and the real clock. Throws
// std::runtime_error when standard output is no usable terminal.
void InstallTerminal();

}  // namespace plat
