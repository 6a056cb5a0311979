// What the simulated unit is made of and how it behaves: fitted boards and modules,
// their ids and versions, faults to inject, and a trace file. A scenario is a plain text
// of "key = value" lines; "#" starts a comment; keys not given keep their defaults, which
// describe a healthy, fully fitted unit. The keys are the table in scenario_keys.cpp.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

enum class KeyKind {
  Choice,  // one of the words in choices, separated by "|"
  Number,  // decimal or 0x-hexadecimal, from min to max
  Bytes,   // count hexadecimal bytes separated by ".", "-", "," or blanks ("01.03")
  Names,   // "none" or a list of words from choices, separated by "," or blanks
  List,    // entries separated by blanks or commas, each of the form that list checks
  Text,    // anything, blanks at both ends removed
};

// Checks the entries of a List value: true, or false with the entry that is wrong in bad.
using ListCheck = bool (*)(const std::vector<std::string>& entries, std::string& bad);

struct KeyDef {
  const char* name;
  KeyKind kind;
  const char* def;
  const char* choices = "";  // Choice and Names; for List the form of its entries
  long min = 0, max = 0;     // Number
  int count = 0;             // Bytes
  ListCheck list = nullptr;  // List
};

// The known keys.
std::span<const KeyDef> ScenarioKeys();

// The entries of a list value, separated by blanks or commas ("1:A0, 0:30").
std::vector<std::string> ListEntries(const std::string& text);
// A hexadecimal number of 1 to maxDigits digits (at most 8) of a list entry.
bool ParseHexEntry(const std::string& text, int maxDigits, uint32_t& value);
// A list entry of hexadecimal numbers separated by ":", one for each maxDigits given
// ("3:1040:FF" with {1, 5, 2}).
bool ParseHexFields(const std::string& entry, std::initializer_list<int> maxDigits, std::vector<uint32_t>& values);

class Scenario {
 public:
  // Every key at its default.
  Scenario();

  // Reads the lines of a scenario; source names it in messages. A mistake refuses the
  // whole text: error names the source, the line number and the fault.
  bool Parse(const std::vector<std::string>& lines, const std::string& source, std::string& error);
  // Parse of a text with line ends.
  bool ParseText(const std::string& text, const std::string& source, std::string& error);
  // One value, checked as a line of a file would be.
  bool Set(const std::string& key, const std::string& value, std::string& error);

  const std::string& Value(std::string_view key) const;
  bool Is(std::string_view key, std::string_view word) const { return Value(key) == word; }
  long Number(std::string_view key) const;
  std::vector<uint8_t> Bytes(std::string_view key) const;
  // Whether a Names key lists the word.
  bool Lists(std::string_view key, std::string_view word) const;

 private:
  // Only the keys given a value, by their index in ScenarioKeys(): the others answer
  // their defaults, so a default scenario holds nothing and copies for free.
  std::vector<std::pair<size_t, std::string>> set_;
};

// Reads a scenario file by its host path as it stands (plat::ArgumentPath gives it);
// false with a message naming it as shown when it is missing or wrong.
bool LoadScenarioFile(const std::string& hostPath, const std::string& shownName, Scenario& out,
                      std::string& error);

}  // namespace sim
