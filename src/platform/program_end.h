// Every end of the program goes through EndProgram: it gives the terminal back and
// leaves with the exit code. Tests install a handler that turns the end into an
// exception they can catch.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

namespace plat {

struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int c) : std::runtime_error("program ended with code " + std::to_string(c)), code(c) {}
  int code;
};

[[noreturn]] void EndProgram(int code);

// The handler runs after the terminal is restored; it must not return (it throws or
// exits). An empty handler means std::exit.
void SetEndHandler(std::function<void(int)> handler);

}  // namespace plat
