// How a POSIX shell reads one word of a command line, for the simulated boards whose
// Linux takes names from the program into its shell commands.
#pragma once
#include <string>
#include <string_view>

namespace sim {

// The word the shell makes of the text, with its quotes removed: '...' keeps every
// character; "..." keeps every character but a backslash before $, `, ", \ or a line
// end; a backslash outside quotes keeps the next character. False when the text is not
// exactly one word that stands for itself: empty, split by an unquoted blank, tab or
// line end, an unquoted character the shell acts on (| & ; < > ( ) $ ` and the pattern
// characters * ? [, # and ~ at the start), an expansion within double quotes, or a quote
// left open.
bool ShellWord(std::string_view text, std::string& word);

}  // namespace sim
