// A presenter that keeps every screen the program showed (its rows of text) and every
// error line, for tests of screens that are cleared again before the routine returns.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "error_lines.h"
#include "install_presenter.h"
#include "platform/io.h"

class ScreenLog final : public plat::Presenter {
 public:
  static ScreenLog& Install() { return InstallPresenter<ScreenLog>(); }

  void Present(const plat::Screen& s) override {
    errors_.Present(s);
    std::vector<std::string> rows;
    for (int r = 1; r <= s.Rows(); ++r) rows.push_back(s.RowText(r));
    if (screens.empty() || screens.back() != rows) screens.push_back(std::move(rows));
    if (watch) watch(s);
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
  // Sees every screen as it is presented (to type a key when something shows).
  std::function<void(const plat::Screen&)> watch;

 private:
  ErrorLineLog errors_;
};

// A row without its trailing blanks.
inline std::string Trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }
