/*
 * Holds a scenario as the keys set away from their defaults, with ScenarioKeys() defining each
 * key, its kind and its default. Set checks a value against its key's kind and then replaces or
 * appends it in set_. Value falls back to the default text for keys never set. Parse applies a
 * whole file's lines on a copy and keeps them only if every line is accepted. The parsing helpers
 * at the end serve list-valued keys.
 */
#include "sim/scenario.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "base/text.h"
#include "platform/paths.h"

namespace sim {

namespace {

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

uint32_t NameHash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// The index of a key in ScenarioKeys(), or -1. Models ask for their keys while the unit
// is built: a hash table of the names (index + 1 per slot, 0 free), made at the first
// look-up.
long KeyIndex(std::string_view name) {
  static const std::vector<uint16_t> slots = [] {
    const std::span<const KeyDef> keys = ScenarioKeys();
    // The table is a power of two of at least 2n + 1 slots, so it stays under half full and always
    // has a free slot to end a probe, and masking works as modulo. For 100 keys that is 201,
    // giving 256.
    std::vector<uint16_t> t(std::bit_ceil(2 * keys.size() + 1));
    for (size_t i = 0; i < keys.size(); ++i) {
      size_t at = NameHash(keys[i].name) & (t.size() - 1);
      while (t[at]) at = (at + 1) & (t.size() - 1);
      // Stores the index + 1 so that 0 can mark a free slot; the uint16_t slots hold up to 65535
      // keys.
      t[at] = uint16_t(i + 1);
    }
    return t;
  }();
  const std::span<const KeyDef> keys = ScenarioKeys();
  // Linear probing from the hash; reaching a free slot means the name is not a key.
  for (size_t at = NameHash(name) & (slots.size() - 1); slots[at]; at = (at + 1) & (slots.size() - 1))
    if (keys[slots[at] - 1u].name == name) return long(slots[at] - 1u);
  return -1;
}

// The defaults as texts (Value hands out a reference), made when first asked for.
const std::string& DefaultValue(size_t key) {
  static const std::vector<std::string> defaults = [] {
    std::vector<std::string> d;
    d.reserve(ScenarioKeys().size());
    for (const KeyDef& k : ScenarioKeys()) d.emplace_back(k.def);
    return d;
  }();
  return defaults[key];
}

// Runs of separators give no empty parts: "a,,b" splits into "a" and "b", and a string of only
// separators gives none.
std::vector<std::string> Split(const std::string& s, const std::string& seps) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (seps.find(c) != std::string::npos) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Decimal, or hexadecimal after "0x", with an optional sign: a leading 0 is no octal
// mark ("010" is ten).
bool ParseNumber(const std::string& text, long& v) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    i = 1;
  }
  int base = 10;
  // "0x" counts only after the sign, so "-0x10" is -16; "0x" alone passes here and then fails as
  // having no digits.
  if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  unsigned long magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : base == 16 && std::isxdigit(static_cast<unsigned char>(c)) ? std::toupper(c) - 'A' + 10
                                                                                 : -1;
    if (d < 0) return false;
    // Checked before multiplying, so a value too large for unsigned long is refused, not wrapped.
    if (magnitude > (std::numeric_limits<unsigned long>::max() - unsigned(d)) / unsigned(base)) return false;
    magnitude = magnitude * unsigned(base) + unsigned(d);
  }
  // The magnitude must fit a positive long, so the most negative long itself is refused.
  if (magnitude > (unsigned long)std::numeric_limits<long>::max()) return false;
  v = negative ? -long(magnitude) : long(magnitude);
  return true;
}

bool ParseHexByte(const std::string& text, uint8_t& v) {
  // One or two hex digits with no prefix: "F" is 15, and "0x1" and "100" are refused.
  if (text.empty() || text.size() > 2) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  v = static_cast<uint8_t>(std::strtol(text.c_str(), nullptr, 16));
  return true;
}

// Whether the value suits the key; otherwise what was expected.
bool Check(const KeyDef& k, const std::string& value, std::string& expected) {
  switch (k.kind) {
    case KeyKind::Choice:
      for (const std::string& w : Split(k.choices, "|"))
        if (value == w) return true;
      expected = std::string("one of ") + k.choices;
      return false;
    case KeyKind::Number: {
      long v = 0;
      if (ParseNumber(value, v) && v >= k.min && v <= k.max) return true;
      expected = "a number from " + std::to_string(k.min) + " to " + std::to_string(k.max);
      return false;
    }
    case KeyKind::Bytes: {
      auto parts = Split(value, ".-, \t");
      // The part count must equal the key's count exactly; each part is only checked, and b is
      // thrown away.
      bool ok = int(parts.size()) == k.count;
      uint8_t b = 0;
      for (const auto& p : parts) ok = ok && ParseHexByte(p, b);
      if (ok) return true;
      expected = std::to_string(k.count) + " hexadecimal bytes such as " + k.def;
      return false;
    }
    case KeyKind::Names: {
      // The word "none" stands for an empty list, while an empty value is refused.
      if (value == "none") return true;
      auto words = Split(value, ", \t");
      auto allowed = Split(k.choices, "|");
      bool ok = !words.empty();
      for (const auto& w : words) {
        bool found = false;
        for (const auto& a : allowed) found = found || w == a;
        ok = ok && found;
      }
      if (ok) return true;
      expected = std::string("none or a list of ") + k.choices;
      return false;
    }
    case KeyKind::List: {
      std::string bad;
      // The key's own checker takes the entries and names the one it refused.
      if (k.list(ListEntries(value), bad)) return true;
      expected = std::string(k.choices) + "; \"" + bad + "\" is not one";
      return false;
    }
    case KeyKind::Text:
      return true;
  }
  return false;
}

}  // namespace

Scenario::Scenario() = default;

// Refuses unknown keys and ill-suited values without changing anything; otherwise the value
// replaces the key's earlier one, or is appended, so each key appears once in set_.
bool Scenario::Set(const std::string& key, const std::string& value, std::string& error) {
  const long index = KeyIndex(key);
  if (index < 0) {
    error = "unknown key \"" + ControlsEscaped(key) + "\"";
    return false;
  }
  std::string expected;
  if (!Check(ScenarioKeys()[size_t(index)], value, expected)) {
    // The expectation may quote the entry it did not take: all of it is escaped.
    error = ControlsEscaped(key + " = \"" + value + "\" - expected " + expected);
    return false;
  }
  for (auto& [k, v] : set_)
    if (k == size_t(index)) {
      v = value;
      return true;
    }
  set_.emplace_back(size_t(index), value);
  return true;
}

bool Scenario::Parse(const std::vector<std::string>& lines, const std::string& source, std::string& error) {
  // Works on a copy so a bad line leaves this scenario as it was. Later lines override earlier
  // ones for the same key.
  Scenario parsed = *this;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    // A '#' starts a comment anywhere on the line, so no value can hold '#'.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    line = Trim(line);
    if (line.empty()) continue;
    // The file's own text is shown escaped: a line must not command the terminal.
    std::string where = "Scenario " + ControlsEscaped(source) + " line " + std::to_string(i + 1) + ": ";
    // Only the first '=' splits the line, so a value may itself contain '='.
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      error = where + "\"" + ControlsEscaped(line) + "\" is not key = value";
      return false;
    }
    std::string why;
    if (!parsed.Set(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), why)) {
      error = where + why;
      return false;
    }
  }
  *this = std::move(parsed);
  return true;
}

bool Scenario::ParseText(const std::string& text, const std::string& source, std::string& error) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Strips the carriage return so files with CRLF line ends parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return Parse(lines, source, error);
}

const std::string& Scenario::Value(std::string_view key) const {
  const long index = KeyIndex(key);
  // An undefined key here is an error of the program, not of the scenario, so it throws rather
  // than reporting.
  if (index < 0) throw std::logic_error("scenario key not defined: " + std::string(key));
  for (const auto& [k, v] : set_)
    if (k == size_t(index)) return v;
  return DefaultValue(size_t(index));
}

long Scenario::Number(std::string_view key) const {
  long v = 0;
  // A value that does not parse gives 0.
  ParseNumber(Value(key), v);
  return v;
}

std::vector<uint8_t> Scenario::Bytes(std::string_view key) const {
  std::vector<uint8_t> out;
  for (const auto& p : Split(Value(key), ".-, \t")) {
    uint8_t b = 0;
    // A part that is not a hex byte adds 0.
    ParseHexByte(p, b);
    out.push_back(b);
  }
  return out;
}

// Asked once per disk of a pack and per device of a board while a unit is built: the
// words are compared where they stand, none copied.
bool Scenario::Lists(std::string_view key, std::string_view word) const {
  // The view points at the stored string or the default, both of which outlive the call.
  const std::string_view text = Value(key);
  for (size_t at = 0; at < text.size();) {
    // A word ends at a separator or at the end of the text; empty words between separators are
    // skipped.
    const size_t end = std::min(text.find_first_of(", \t", at), text.size());
    if (end > at && text.substr(at, end - at) == word) return true;
    at = end + 1;
  }
  return false;
}

bool LoadScenarioFile(const std::string& hostPath, const std::string& shownName, Scenario& out,
                      std::string& error) {
  std::error_code ec;
  // Checked first so a folder gets its own message; ec keeps the check from throwing.
  if (std::filesystem::is_directory(hostPath, ec)) {
    error = "Scenario file is a folder: " + ControlsEscaped(shownName);
    return false;
  }
  std::vector<uint8_t> bytes;
  // Any failure to read the file is reported as not found.
  if (!plat::ReadHostFile(hostPath, bytes)) {
    error = "Scenario file not found: " + ControlsEscaped(shownName);
    return false;
  }
  // Parses into a fresh Scenario so keys not in the file take their defaults; out changes only on
  // success.
  Scenario s;
  if (!s.ParseText(std::string(bytes.begin(), bytes.end()), shownName, error)) return false;
  out = std::move(s);
  return true;
}

// Newlines and the other whitespace characters count as separators here, unlike in Bytes and Names
// values.
std::vector<std::string> ListEntries(const std::string& text) { return Split(text, ", \t\r\n\v\f"); }

// Plain hex with no prefix and at most maxDigits digits: "1F" with 2 gives 31, and "" or "0x1" are
// refused.
bool ParseHexEntry(const std::string& text, int maxDigits, uint32_t& value) {
  if (text.empty() || int(text.size()) > maxDigits) return false;
  uint32_t v = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    v = v << 4 | uint32_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  value = v;
  return true;
}

// Needs exactly one colon-separated field per entry of maxDigits, each valid hex within its limit:
// "11EC:5" with {4, 8} gives 0x11EC and 5.
bool ParseHexFields(const std::string& entry, std::initializer_list<int> maxDigits, std::vector<uint32_t>& values) {
  values.clear();
  size_t at = 0;
  for (int digits : maxDigits) {
    // Fewer fields than asked leaves at past the end, which fails here.
    if (at > entry.size()) return false;
    const size_t colon = std::min(entry.find(':', at), entry.size());
    uint32_t v = 0;
    if (!ParseHexEntry(entry.substr(at, colon - at), digits, v)) return false;
    values.push_back(v);
    at = colon + 1;
  }
  // After a last field that ends the entry, at is one past the end; any field left over fails.
  return at == entry.size() + 1;
}

}  // namespace sim
