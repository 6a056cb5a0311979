// Keeps the text of every error line (row 24, white on light red) that was on screen when
// the program showed it, without its leading blank and trailing padding, in order; or of
// every message line of another colour pair (white on green: 15, 2).
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "install_presenter.h"
#include "platform/io.h"

class ErrorLineLog final : public plat::Presenter {
 public:
  // Puts a new log in place of the console's presenter and returns it.
  static ErrorLineLog& Install() { return InstallPresenter<ErrorLineLog>(); }

  ErrorLineLog() = default;
  ErrorLineLog(int fg, int bg) : fg_(fg), bg_(bg) {}

  void Present(const plat::Screen& s) override {
    const bool error = s.At(24, 2).fg == fg_ && s.At(24, 2).bg == bg_;
    if (!error) {
      onScreen_ = false;
      return;
    }
    std::string text = s.RowText(24).substr(2, 77);
    text.erase(text.find_last_not_of(' ') + 1);
    if (!onScreen_ || shown.empty() || shown.back() != text) shown.push_back(text);
    onScreen_ = true;
  }

  std::vector<std::string> shown;

 private:
  int fg_ = 15, bg_ = 12;
  bool onScreen_ = false;
};

// The error lines and the white-on-green message lines as ErrorLineLog keeps them, and
// every row text any screen shown held.
class ShownRowsLog final : public plat::Presenter {
 public:
  static ShownRowsLog& Install() { return InstallPresenter<ShownRowsLog>(); }

  void Present(const plat::Screen& s) override {
    for (int r = 1; r <= s.Rows(); ++r) rows.insert(s.RowText(r));
    errorLines.Present(s);
    greenLines.Present(s);
  }

  ErrorLineLog errorLines;
  ErrorLineLog greenLines{15, 2};
  std::set<std::string> rows;
};
