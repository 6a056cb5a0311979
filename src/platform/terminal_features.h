// What the terminal says it can do, from its answer to the device attributes question
// that the terminal presenter asks at start.
#pragma once
#include <string_view>

namespace plat {

// The question: primary device attributes.
inline constexpr std::string_view kAskDeviceAttributes = "\x1b[c";
// Takes the parameters of the answer ("62;4;22").
void NoteDeviceAttributes(std::string_view params);
// Whether the terminal draws sixel pictures (attribute 4).
bool TerminalHasSixel();

}  // namespace plat
