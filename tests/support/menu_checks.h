// The two checks of a menu made with the menu kit: one snapshot of its screen (every
// character, both colours of every cell, and the cursor), compared with a text file
// checked in under tests/, and which routine each key reaches, read from its key table.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/menu_kit.h"
#include "platform/io.h"

namespace menu_checks {

inline char HexDigitOf(int v) { return "0123456789ABCDEF"[v & 15]; }

// A row's characters, those outside printable ASCII (and the backslash) as \xHH.
template <class Screen>
std::string RowChars(const Screen& s, int row) {
  std::string out;
  for (int c = 1; c <= 80; ++c) {
    const int ch = s.At(row, c).ch;
    if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
      out += char(ch);
    } else {
      out += "\\x";
      out += HexDigitOf(ch >> 4);
      out += HexDigitOf(ch);
    }
  }
  return out;
}

// The snapshot text: 25 rows of characters, 25 rows of foreground colours and 25 of
// background colours (one hexadecimal digit a cell), then the cursor and, for the screen
// itself, the colours in use (what the menu's actions print in).
template <class Screen>
std::string Snapshot(const Screen& s) {
  std::ostringstream out;
  auto number = [](int row) { return std::string(row < 10 ? "0" : "") + std::to_string(row); };
  out << "text\n";
  for (int r = 1; r <= 25; ++r) out << number(r) << '|' << RowChars(s, r) << "|\n";
  for (int bg = 0; bg < 2; ++bg) {
    out << (bg ? "bg\n" : "fg\n");
    for (int r = 1; r <= 25; ++r) {
      out << number(r) << '|';
      for (int c = 1; c <= 80; ++c) out << HexDigitOf(bg ? s.At(r, c).bg : s.At(r, c).fg);
      out << "|\n";
    }
  }
  out << "cursor " << s.CsrLin() << ',' << s.Pos() << '\n';
  if constexpr (requires { s.Fg() + s.Bg(); }) out << "colours " << s.Fg() << ',' << s.Bg() << '\n';
  return out.str();
}

}  // namespace menu_checks

// Compares the screen (plat::Screen or a shot of a recording presenter) with the file
// whose path below tests/ is name, such as "app/snapshots/reset_menu.txt". On a difference
// (or a missing file) the actual snapshot is written beside it as NAME.actual.txt, to be
// looked at and, when right, taken as the new file.
template <class Screen>
::testing::AssertionResult MatchesSnapshot(const Screen& s, const std::string& name) {
  const std::string path = std::string(Q3M_TESTS_DIR) + "/" + name;
  const std::string actual = menu_checks::Snapshot(s);
  std::ifstream in(path, std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  if (in && expected.str() == actual) return ::testing::AssertionSuccess();
  std::string actualPath = path;
  actualPath.insert(actualPath.rfind('.'), ".actual");
  std::ofstream(actualPath, std::ios::binary) << actual;
  return ::testing::AssertionFailure() << "the screen differs from " << name << "; it is written to "
                                       << actualPath << ":\n"
                                       << actual;
}

// Each key reaches the routine named beside it ("" for none) in the key table.
template <class State>
void ExpectKeysReach(std::span<const MenuKey<State>> keys,
                     const std::vector<std::pair<plat::KeyCode, std::string>>& expected) {
  for (const auto& [key, name] : expected) {
    std::string shown;
    for (unsigned char c : key) {
      if (c >= 0x20 && c < 0x7F) {
        shown += char(c);
      } else {
        shown += "\\x";
        shown += menu_checks::HexDigitOf(c >> 4);
        shown += menu_checks::HexDigitOf(c);
      }
    }
    EXPECT_EQ(MenuTarget(keys, key), name) << "key " << shown;
  }
}
