/*
 * Every end of the program passes through End. It restores the terminal, lets an optional test
 * handler see the code and the reason, prints a non-empty reason to stderr and exits.
 * EndEscapedExceptions routes uncaught exceptions here through a terminate handler.
 */
#include "platform/program_end.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/io.h"

namespace plat {

namespace {
std::function<void(int, const std::string&)>& Handler() {
  static std::function<void(int, const std::string&)> h;
  return h;
}

[[noreturn]] void End(int code, const std::string& why) {
  TheIo().presenter->Restore();
  if (Handler()) Handler()(code, why);
  if (!why.empty()) std::fprintf(stderr, "q3m: %s\n", why.c_str());
  std::exit(code);
}
}  // namespace

void SetEndHandler(std::function<void(int, const std::string&)> handler) { Handler() = std::move(handler); }

void EndProgram(int code) { End(code, ""); }

// An empty reason becomes "failed", so a failed end always prints a line.
void EndProgramFailed(const std::string& why) { End(kFailedEnd, why.empty() ? "failed" : why); }

void EndForException(std::exception_ptr escaped) {
  std::string what = "unknown exception";
  if (escaped) {
    try {
      // Rethrowing is the only way to read the message of an exception_ptr; exceptions not derived
      // from std::exception keep "unknown exception".
      std::rethrow_exception(escaped);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  End(kInternalErrorEnd, "internal error: " + what);
}

void EndEscapedExceptions() {
  // Inside terminate, current_exception is null when no exception is active, which gives "unknown
  // exception".
  std::set_terminate([] { EndForException(std::current_exception()); });
}

}  // namespace plat
