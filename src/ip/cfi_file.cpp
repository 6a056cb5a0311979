#include "ip/cfi_file.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"
#include "ip/cfi_tables.h"
#include "platform/paths.h"
#include "platform/state_reset.h"

namespace {

BArr2<int32_t> gCfiCmd;

void ResetCfiCmd() { gCfiCmd.Dim(1, kCfiRows, -1, kCfiLastColumn); }
Q3M_STATE_RESET(ResetCfiCmd);

constexpr const char* kCfiHeader = "#N4MIPCONFIG";
// The widest numbers a value of kinds 6 and 7 may be read as before it would overflow.
constexpr uint64_t kCfiMostPositive = 0xFFFFFFFFull, kCfiMostNegative = 0x80000000ull;

void CfiTokenFault(int line, const std::string& what) { ErrMsg("Cfi error - Lin=" + StrT(line) + " " + what); }

// Digits of a base from the start of the text, with an optional sign when signed: the
// magnitude keeps its low 64 bits; wide is set once it passes 32 bits.
void CfiReadDigits(std::string_view t, int base, bool sign, uint64_t& magnitude, bool& negative, bool& wide) {
  magnitude = 0;
  negative = false;
  wide = false;
  size_t i = 0;
  if (sign && i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  for (; i < t.size(); ++i) {
    const int d = HexDigit(t[i]);
    if (d < 0 || d >= base) break;
    magnitude = magnitude * uint64_t(base) + uint64_t(d);
    if (magnitude > kCfiMostPositive) wide = true;
  }
}

// "a-b" or "d" into first and last module digits; false for any other shape (length 1
// or 3 without the dash in the middle).
bool CfiRangeParts(const std::string& v, char& first, char& last) {
  if (v.size() == 1) {
    first = last = v[0];
    return true;
  }
  if (v.size() == 3 && v[1] == '-') {
    first = v[0];
    last = v[2];
    return true;
  }
  return false;
}

// A module digit 0 to 7; another digit reads as itself but is bad, a non-digit as 0.
int CfiModuleDigit(char c, bool& bad) {
  if (c < '0' || c > '9') {
    bad = true;
    return 0;
  }
  if (c > '7') bad = true;
  return c - '0';
}

// Four decimal numbers 0 to 255 between exactly three dots.
bool CfiDotted(const std::string& v, uint8_t (&bytes)[4]) {
  size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    size_t end = v.find('.', from);
    if ((i < 3) != (end != std::string::npos)) return false;
    if (end == std::string::npos) end = v.size();
    const double part = std::nearbyint(Val(std::string_view(v).substr(from, end - from)));
    if (!(part >= 0 && part <= 255)) return false;
    bytes[i] = uint8_t(part);
    from = end + 1;
  }
  return true;
}

// A stream number or switch read as a rounded decimal number, less offset, 0 to most.
bool CfiSmallNumber(const std::string& v, int offset, int most, int& n) {
  const double d = std::nearbyint(Val(v)) - offset;
  if (!(d >= 0 && d <= most)) return false;
  n = int(d);
  return true;
}

const CfiSection* CfiFindSection(const std::string& upper) {
  for (const CfiSection& s : CfiSections())
    if (upper == s.name) return &s;
  return nullptr;
}

const CfiParam* CfiFindParam(const CfiSection& section, const std::string& upper) {
  for (const CfiParam& p : section.params)
    if (upper == p.name) return &p;
  return nullptr;
}

// A new row for the section: the range cell and every byte 0, then opcode, length and
// subcode; the audio stream sections start their byte 3 at 1.
void CfiStartRow(BArr2<int32_t>& table, int row, const CfiSection& s) {
  for (int c = -1; c <= kCfiLastColumn; ++c) table(row, c) = 0;
  table(row, 0) = s.opcode;
  table(row, 1) = s.len;
  table(row, 2) = s.subcode;
  if (std::string_view(s.name) == "#AUDOUT" || std::string_view(s.name) == "#AUDIN") table(row, 3) = 1;
}

}  // namespace

BArr2<int32_t>& CfiCmd() { return gCfiCmd; }

void Cfi_CleanLine(std::string& line) {
  for (char& c : line)
    if (c == ',' || c == '\t') c = ' ';
}

void Cfi_SplitParam(std::string& line, std::string& token, std::string& name, std::string& value) {
  const size_t blank = line.find(' ');
  token = line.substr(0, blank);
  const size_t rest = blank == std::string::npos ? line.size() : line.find_first_not_of(' ', blank);
  line.erase(0, rest == std::string::npos ? line.size() : rest);
  name.clear();
  value.clear();
  if (const size_t eq = token.find('='); eq != std::string::npos) {
    name = token.substr(0, eq);
    value = token.substr(eq + 1);
  }
}

void Cfi_ValMod(const std::string& text, int& module, int& ok) {
  module = 0;
  ok = 0;
  if (text.size() != 1) return;
  const char c = text[0];
  if (c >= '1' && c <= '8') {
    module = c - '1';
  } else if (c >= 'A' && c <= 'H') {
    module = c - 'A';
  } else if (c >= 'a' && c <= 'h') {
    module = c - 'a';
  } else {
    return;
  }
  ok = 1;
}

void Cfi_ValNum(const std::string& text, int64_t& value, int& ok) {
  uint64_t magnitude = 0;
  bool negative = false, wide = false;
  if (text.size() <= 1) {
    CfiReadDigits(text, 10, false, magnitude, negative, wide);
  } else {
    std::string t(1, text[0]);
    for (size_t i = 1; i < text.size(); ++i)
      if (text[i] != '_' && text[i] != ' ' && text[i] != '.') t += text[i];
    // Dropping the separators may leave one character: its second one is then "".
    const std::string head = UCase(t.substr(0, 2));
    const std::string_view tail = std::string_view(t).substr(1);
    const std::string_view tail2 = t.size() > 2 ? std::string_view(t).substr(2) : std::string_view();
    if (head[0] == 'B') {
      CfiReadDigits(tail, 2, false, magnitude, negative, wide);
    } else if (head[0] == 'H') {
      CfiReadDigits(tail, 16, false, magnitude, negative, wide);
    } else if (head[0] == 'D') {
      CfiReadDigits(tail, 10, false, magnitude, negative, wide);
    } else if (head == "0X" || head == "&H") {
      CfiReadDigits(tail2, 16, false, magnitude, negative, wide);
    } else if (head == "&B") {
      CfiReadDigits(tail2, 2, false, magnitude, negative, wide);
    } else {
      CfiReadDigits(t, 10, true, magnitude, negative, wide);
    }
  }
  value = int64_t(negative ? ~magnitude + 1 : magnitude);
  ok = wide || (negative && magnitude > kCfiMostNegative) ? 0 : 1;
}

void Cfi_SetParam(const std::string& value, int kind, int row, int byte, BArr2<int32_t>& table,
                  const std::string& name, int line) {
  auto bad = [&] { ErrMsg("Cfi error: Lin=" + StrT(line) + " " + name + " Bad Value (" + value + ")"); };
  switch (kind) {
    case kCfiModDigits:
    case kCfiModNames: {
      char a = 0, b = 0;
      if (!CfiRangeParts(value, a, b)) {
        // Only a three-character value without its dash is worth a word.
        if (value.size() == 3) bad();
        return;
      }
      // Each end of a range is checked and reported on its own; one character is both ends.
      auto end = [&](char c) {
        int module = 0;
        if (kind == kCfiModDigits) {
          bool isBad = false;
          module = CfiModuleDigit(c, isBad);
          if (isBad) bad();
        } else {
          int ok = 0;
          Cfi_ValMod(std::string(1, c), module, ok);
          if (!ok) bad();
        }
        return module;
      };
      const int first = end(a);
      const int last = value.size() == 1 ? first : end(b);
      table(row, -1) = last * 16 + first;
      return;
    }
    case kCfiIpv4: {
      uint8_t bytes[4] = {};
      if (!CfiDotted(value, bytes)) return bad();
      for (int i = 0; i < 4; ++i) table(row, byte + i) = bytes[i];
      return;
    }
    case kCfiStream0:
    case kCfiStream1: {
      int n = 0;
      if (!CfiSmallNumber(value, kind == kCfiStream1 ? 1 : 0, 15, n)) return bad();
      table(row, byte) = n + 0x80;
      return;
    }
    case kCfiEnable: {
      int n = 0;
      if (!CfiSmallNumber(value, 0, 1, n)) return bad();
      table(row, byte) = (table(row, byte) & 0x7F) | n << 7;
      return;
    }
    case kCfiByte:
    case kCfiWordHiLo: {
      int64_t v = 0;
      int ok = 0;
      Cfi_ValNum(value, v, ok);
      if (!ok || v < 0 || v > (kind == kCfiByte ? 0xFF : 0xFFFF)) return bad();
      if (kind == kCfiByte) {
        table(row, byte) = int32_t(v);
      } else {
        table(row, byte) = int32_t(v >> 8);
        table(row, byte + 1) = int32_t(v & 0xFF);
      }
      return;
    }
    case kCfiWordLoHi:
    case kCfiLongLoHi: {
      int64_t v = 0;
      int ok = 0;
      Cfi_ValNum(value, v, ok);
      const int bytes = kind == kCfiWordLoHi ? 2 : 4;
      for (int i = 0; i < bytes; ++i) table(row, byte + i) = int32_t(uint64_t(v) >> (8 * i) & 0xFF);
      return;
    }
    default:
      return;
  }
}

void Cfi_DecFile(const std::string& folder, const std::string& file, BArr2<int32_t>& table, int& count) {
  const std::string home = plat::CurDir();
  if (!plat::ChDir(folder)) {
    ErrMsg("Cfi_DecFile - Path does not exist: " + folder);
    return;
  }
  std::vector<std::string> lines;
  if (!plat::FileExists(file) || !plat::ReadLines(file, lines)) {
    ErrMsg("Cfi_DecFile - File does not exist: " + file);
    plat::ChDir(home);
    return;
  }
  count = 0;
  const CfiSection* current = nullptr;
  int lineNo = 1;
  for (std::string& line : lines) {
    // The header is trimmed of blanks only: a comma or a tab after it is not the header.
    if (lineNo == 1) {
      if (Trim(line) != kCfiHeader) break;
      ++lineNo;
      continue;
    }
    // Other lines read commas and tabs as blanks, at their ends too.
    Cfi_CleanLine(line);
    line = Trim(line);
    if (!line.empty() && line[0] == '\'') line.clear();
    if (!line.empty()) {
      line += ' ';
      std::string token, name, value;
      for (;;) {
        Cfi_SplitParam(line, token, name, value);
        if (token.empty()) break;
        if (token[0] == '#') {
          const CfiSection* s = CfiFindSection(UCase(token));
          if (!s) {
            CfiTokenFault(lineNo, "Command Unknown: " + token);
            continue;
          }
          if (count >= kCfiRows) {
            ErrMsg("Cfi_DecFile - Too many Cmd (" + StrT(kCfiRows) + ") - Lin=" + StrT(lineNo));
            plat::ChDir(home);
            return;
          }
          current = s;
          CfiStartRow(table, ++count, *s);
        } else if (name.empty()) {
          CfiTokenFault(lineNo, "Unknown Field: " + token);
        } else if (!current) {
          CfiTokenFault(lineNo, "Param for unknown Command (0): " + name);
        } else if (const CfiParam* p = CfiFindParam(*current, UCase(name))) {
          Cfi_SetParam(value, p->kind, count, p->byte, table, name, lineNo);
        } else {
          CfiTokenFault(lineNo, "Param Unknown: " + name);
        }
      }
    }
    ++lineNo;
  }
  // An empty file has no header either.
  if (lineNo == 1) {
    ErrMsg(std::string("Cfi_DecFile - ") + kCfiHeader + " header not found");
    count = 0;
  }
  plat::ChDir(home);
}
