/*
 * Scans the text once from left to right, appending what the shell would keep to word. It returns
 * false as soon as a quote, a backslash at the end or a special character shows that the text is
 * not one literal word.
 */
#include "sim/shell_word.h"

namespace sim {

bool ShellWord(std::string_view text, std::string& word) {
  word.clear();
  if (text.empty()) return false;
  constexpr std::string_view kActs = " \t\n|&;<>()$`*?[";
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'') {
      const size_t end = text.find('\'', i + 1);
      if (end == std::string_view::npos) return false;
      word.append(text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '"') {
      // Starts one past the opening quote; running off the end of the text means the quote was
      // never closed.
      for (++i;; ++i) {
        if (i >= text.size()) return false;
        const char d = text[i];
        if (d == '"') break;
        if (d == '$' || d == '`') return false;
        // Inside double quotes a backslash drops itself only before these five characters, so a
        // quoted a\b keeps the backslash while a quoted a\$ gives a$.
        if (d == '\\' && i + 1 < text.size() && std::string_view("$`\"\\\n").find(text[i + 1]) != std::string_view::npos)
          ++i;
        word += text[i];
      }
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= text.size()) return false;
      word += text[i + 1];
      i += 2;
    } else {
      if (kActs.find(c) != std::string_view::npos) return false;
      // Only the first character is checked for # and ~, so a#b is a word while #ab is not.
      if (i == 0 && (c == '#' || c == '~')) return false;
      word += c;
      ++i;
    }
  }
  return true;
}

}  // namespace sim
