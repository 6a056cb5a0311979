#include "platform/terminal_features.h"

namespace plat {

namespace {
bool g_sixel = false;
}  // namespace

void NoteDeviceAttributes(std::string_view params) {
  g_sixel = false;
  // The first number is the terminal's class; the attributes follow.
  size_t at = params.find(';');
  while (at != std::string_view::npos) {
    const size_t next = params.find(';', at + 1);
    if (params.substr(at + 1, next == std::string_view::npos ? next : next - at - 1) == "4") g_sixel = true;
    at = next;
  }
}

bool TerminalHasSixel() { return g_sixel; }

}  // namespace plat
