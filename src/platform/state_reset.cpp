#include "platform/state_reset.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {
namespace {

struct Registered {
  void (*reset)();
  ResetStage stage;
  const char* file;
  int line;
};

// Filled while the program's files initialise; constant from main on, so no reset of
// its own.
std::vector<Registered>& Resets() {
  static std::vector<Registered> resets;
  return resets;
}

}  // namespace

bool RegisterStateReset(void (*reset)(), ResetStage stage, const char* file, int line) {
  Resets().push_back({reset, stage, file, line});
  return true;
}

void ResetAllState() {
  std::vector<Registered> order = Resets();
  std::stable_sort(order.begin(), order.end(), [](const Registered& a, const Registered& b) {
    if (a.stage != b.stage) return a.stage < b.stage;
    if (const int byFile = std::strcmp(a.file, b.file)) return byFile < 0;
    return a.line < b.line;
  });
  for (const Registered& r : order) r.reset();
}

}  // namespace plat
