// Helpers of the module PIC menu and monitor tests: a presenter that keeps every screen
// the program showed and every error line, and a firmware image of the application area
// in HEX records.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "error_lines.h"
#include "hex_support.h"
#include "platform/io.h"

namespace pictest {

// Every screen the program presented (its 25 rows of text), and the error lines.
class ScreenLog final : public plat::Presenter {
 public:
  static ScreenLog& Install() {
    auto p = std::make_unique<ScreenLog>();
    ScreenLog& ref = *p;
    plat::TheIo().presenter = std::move(p);
    plat::TheIo().presented = ~uint64_t(0);
    return ref;
  }

  void Present(const plat::Screen& s) override {
    errors_.Present(s);
    std::vector<std::string> rows;
    for (int r = 1; r <= s.Rows(); ++r) rows.push_back(s.RowText(r));
    if (screens.empty() || screens.back() != rows) screens.push_back(std::move(rows));
  }

  // The last screen that showed the text, empty when none did.
  std::vector<std::string> With(const std::string& text) const {
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
      for (const std::string& row : *it)
        if (row.find(text) != std::string::npos) return *it;
    return {};
  }
  const std::vector<std::string>& Errors() const { return errors_.shown; }
  void ClearErrors() { errors_.shown.clear(); }

  std::vector<std::vector<std::string>> screens;

 private:
  ErrorLineLog errors_;
};

// A row without its trailing blanks.
inline std::string Trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

// An image of three pages of 14-bit words (two in the application area and its last
// page), each word a function of its address, seed moving every word.
inline std::vector<std::string> AppImage(int seed) {
  std::vector<std::string> lines;
  for (int base : {0x0400, 0x0840, 0x1FC0})
    for (int r = 0; r < 4; ++r) {
      std::vector<int> data;
      for (int i = 0; i < 16; ++i) {
        const int word = (base + r * 16 + i) / 2 * 5 + seed;
        data.push_back(i % 2 ? (word >> 8) & 0x3F : word & 0xFF);
      }
      lines.push_back(hextest::Rec(0, base + r * 16, data));
    }
  lines.push_back(hextest::kEnd);
  return lines;
}

}  // namespace pictest
