/*
 * Cuts the pieces that file readers need out of a line. Positions go in and come out counted from
 * 1, and each routine leaves pos where the next call should start. GetToken does the scanning, and
 * GetWord and StrToBitMask build on it. GetNextInt and GetQuoted share SkipSeparators. UnixTimeStr
 * uses its own day-count conversion to make a short date text.
 */
#include "base/text_split.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/text.h"

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  // Only a backslash separates folders.
  size_t p = path.rfind('\\');
  if (p == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, p);
    name = path.substr(p + 1);
  }
}

void SplitComment(const std::string& line, std::string& text, std::string& comment) {
  // Any apostrophe starts the comment, including one inside quotes.
  size_t p = line.find('\'');
  if (p == std::string::npos) {
    text = line;
    comment.clear();
  } else {
    text = line.substr(0, p);
    comment = line.substr(p + 1);
  }
}

void GetToken(const std::string& text, int& pos, const std::string& delims, std::string& token,
              int& found) {
  const size_t len = text.size();
  // The 1-based pos becomes a 0-based index, and a pos below 1 starts at the beginning.
  size_t i = pos < 1 ? 0 : size_t(pos - 1);
  while (i < len && delims.find(text[i]) != std::string::npos) ++i;
  token.clear();
  found = 0;
  if (i >= len) {
    // pos ends behind the end, so a further call finds nothing.
    pos = int(len) + 1;
    return;
  }
  size_t end = text.find_first_of(delims, i);
  if (end == std::string::npos) {
    token = text.substr(i);
    pos = int(len) + 1;
    return;
  }
  token = text.substr(i, end - i);
  found = 1;
  // For "ab cd" from pos 1, the token is "ab", end is 2 and pos becomes 4, which is the "c".
  pos = int(end) + 2;  // just behind the delimiter
}

void GetWord(const std::string& text, int& pos, std::string& word, int& found) {
  // With the appended blank a last word still ends on a delimiter. For "a b" the calls give "a"
  // (pos 3), then "b" (found 1, pos 5), then an empty word.
  GetToken(text + " ", pos, " ,\t", word, found);
}

namespace {
// A list value as a whole number; values far outside any bit number stay far outside.
int64_t ListValue(const std::string& s) {
  // The result is clamped so that a huge value still converts to int64_t. It stays far outside 0
  // to 31, so the range check rejects it.
  double v = std::nearbyint(Val(s));
  if (v > 1e12) return int64_t(1e12);
  if (v < -1e12) return int64_t(-1e12);
  return int64_t(v);
}

// From pos (a position past the end stands at the end).
size_t SkipSeparators(const std::string& text, int pos) {
  // Clamping to the size makes a pos past the end stand at the end.
  size_t i = pos < 1 ? 0 : std::min(size_t(pos - 1), text.size());
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
  return i;
}
}  // namespace

void StrToBitMask(std::string& list, int base, int& mask, int& error) {
  list = Trim(list);
  mask = 0;
  error = 0;
  uint32_t bits = 0;
  int pos = 1, found = 0;
  std::string word;
  for (;;) {
    GetWord(list, pos, word, found);
    if (word.empty()) break;
    int64_t first, last;
    // "5-7" gives first 5 and last 7. A part with no number reads as 0.
    size_t dash = word.find('-');
    if (dash == std::string::npos) {
      first = last = ListValue(word);
    } else {
      first = ListValue(word.substr(0, dash));
      last = ListValue(word.substr(dash + 1));
    }
    // Every value of the range must name a bit; the first one outside ends the walk,
    // so a range never runs further than 32 steps.
    for (int64_t v = first; v <= last; ++v) {
      // With base 1, "1,3,5-7" sets bits 0, 2, 4, 5 and 6, which is mask 0x75.
      int64_t bit = v - base;
      if (bit < 0 || bit > 31) {
        mask = 0;
        error = 1;
        return;
      }
      bits |= uint32_t(1) << bit;
    }
    if (!found) break;
  }
  // When bit 31 is set the mask is negative.
  mask = int32_t(bits);
}

void GetNextInt(const std::string& text, int& pos, int& value, int& found) {
  size_t i = SkipSeparators(text, pos);
  size_t b = i;
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '+' || text[i] == '-')) ++i;
  std::string num = text.substr(b, i - b);
  found = num.empty() ? 0 : 1;
  // Only the low 32 bits of the number are kept.
  value = int32_t(uint32_t(uint64_t(ValLng(num))));
  // pos points at the first character not taken.
  pos = int(i) + 1;
}

void GetQuoted(const std::string& text, int& pos, std::string& str, int& found) {
  size_t i = SkipSeparators(text, pos);
  str.clear();
  found = 0;
  if (i >= text.size() || text[i] != '"') {
    // pos is left on the character that is not a quote, so the caller can read it another way.
    pos = int(i) + 1;
    return;
  }
  size_t close = text.find('"', i + 1);
  if (close == std::string::npos) {
    // An unclosed quote: nothing is taken and the position stays on the quote.
    pos = int(i) + 1;
    return;
  }
  str = text.substr(i + 1, close - i - 1);
  found = 1;
  pos = int(close) + 2;
}

void CommaTabToSpace(std::string& text) {
  for (char& c : text)
    if (c == ',' || c == '\t') c = ' ';
}

void SplitKeyVal(std::string& line, std::string& word, std::string& name, std::string& value) {
  std::string s = LTrim(line);
  size_t end = s.find(' ');
  word = s.substr(0, end);
  // The rest still starts with the blank, and LTrim removes it. Tabs do not end the word.
  line = end == std::string::npos ? std::string() : LTrim(s.substr(end));
  size_t eq = word.find('=');
  if (eq == std::string::npos) {
    name.clear();
    value.clear();
  } else {
    name = word.substr(0, eq);
    value = word.substr(eq + 1);
  }
}

namespace {
// Civil date of a day count from 1 January 1970 (proleptic Gregorian calendar).
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}
}  // namespace

void UnixTimeStr(int64_t seconds, std::string& text) {
  int64_t days = seconds / 86400, rest = seconds % 86400;
  // Floors toward the earlier day, as in the date module: -60 gives 31/12/69 23:59.
  if (rest < 0) rest += 86400, days -= 1;
  int y, m, d;
  CivilFromDays(days, y, m, d);
  // Two digits that stay non-negative even for a negative year: 2024 gives 24.
  int yy = ((y % 100) + 100) % 100;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d", d, m, yy, int(rest / 3600),
                int(rest / 60 % 60));
  text = buf;
}
