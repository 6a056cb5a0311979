#include "entry/switches.h"

#include <cctype>
#include <string_view>

namespace {

// Longer names first, so that "/HMEM1" is not taken as "/HMEM" followed by "1".
constexpr std::string_view kSwitches[] = {"/HMEM1", "/HMEM", "/RMEM1", "/RMEM", "/AGLK",
                                          "/DEBUG", "/BOOT", "/AUDIO", "/SIM"};
// "/SIM=" takes the rest of its argument as the scenario file's name.
constexpr std::string_view kSimFile = "/SIM=";

bool KnownArgument(std::string arg) {
  for (char& c : arg) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::string_view rest = arg;
  while (!rest.empty()) {
    if (rest.starts_with(kSimFile)) return true;
    bool matched = false;
    for (std::string_view sw : kSwitches) {
      if (!rest.starts_with(sw)) continue;
      // A name must end where the next switch starts or the argument ends.
      std::string_view after = rest.substr(sw.size());
      if (!after.empty() && after[0] != '/') continue;
      rest = after;
      matched = true;
      break;
    }
    if (!matched) return false;
  }
  return true;
}

}  // namespace

const char* const kKnownSwitches = "/HMEM /HMEM1 /RMEM /RMEM1 /AGLK /DEBUG /BOOT /AUDIO /SIM /SIM=<file>";

std::string UnknownSwitch(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!arg.empty() && !KnownArgument(arg)) return arg;
  }
  return "";
}
