#include "platform/program_end.h"

#include <cstdlib>

#include "platform/io.h"

namespace plat {

namespace {
std::function<void(int)>& Handler() {
  static std::function<void(int)> h;
  return h;
}
}  // namespace

void SetEndHandler(std::function<void(int)> handler) { Handler() = std::move(handler); }

void EndProgram(int code) {
  TheIo().presenter->Restore();
  if (Handler()) Handler()(code);
  std::exit(code);
}

}  // namespace plat
