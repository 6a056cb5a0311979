// Every end of the program goes through EndProgram or EndProgramFailed: they give the
// terminal back and leave with the exit code. A run that failed (a device that cannot
// be opened, a board the program cannot serve, a refused command line or scenario)
// leaves with a non-zero code and says why on standard error once the terminal is back
// in its normal mode, where a script that started the program sees it. Tests install a
// handler that turns the end into an exception they can catch.
#pragma once
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace plat {

// The exit code of a failed run.
inline constexpr int kFailedEnd = 1;
// The exit code of a run ended by a fault of the program itself.
inline constexpr int kInternalErrorEnd = 2;

struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int c, std::string reason = "")
      : std::runtime_error("program ended with code " + std::to_string(c)), code(c), why(std::move(reason)) {}
  int code;
  std::string why;  // what a failed end wrote to standard error, "" for an orderly end
};

[[noreturn]] void EndProgram(int code);
// Ends with kFailedEnd; why is written to standard error as one line "q3m: <why>".
[[noreturn]] void EndProgramFailed(const std::string& why);

// An exception that nothing handled: the end of a failed run with kInternalErrorEnd and
// the line "q3m: internal error: <what>" (the exception's text; "unknown exception"
// for one that is no std::exception), never a raw abort.
[[noreturn]] void EndForException(std::exception_ptr escaped);
// Makes every exception that escapes (from main, a thread, a noexcept function) end the
// program as EndForException does.
void EndEscapedExceptions();

// The handler runs after the terminal is restored, with the code and the reason of a
// failed end ("" for any other); it must not return (it throws or exits). An empty
// handler means: the reason to standard error, then std::exit.
void SetEndHandler(std::function<void(int, const std::string&)> handler);

}  // namespace plat
