// Keeps the text of every error line (row 24, white on light red) that was on screen when
// the program showed it, without its leading blank and trailing padding, in order.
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

  void Present(const plat::Screen& s) override {
    const bool error = s.At(24, 2).fg == 15 && s.At(24, 2).bg == 12;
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
  bool onScreen_ = false;
};

// The error lines as ErrorLineLog keeps them, and every row text any screen shown held.
class ShownRowsLog final : public plat::Presenter {
 public:
  static ShownRowsLog& Install() { return InstallPresenter<ShownRowsLog>(); }

  void Present(const plat::Screen& s) override {
    for (int r = 1; r <= s.Rows(); ++r) rows.insert(s.RowText(r));
    errorLines.Present(s);
  }

  ErrorLineLog errorLines;
  std::set<std::string> rows;
};
