// A presenter that types keys when texts show on the screen: the operator who watches a
// test that runs until a key and answers what it shows. Rules are taken in the order
// given, each once: a rule's key is typed the first time its text stands at its place
// when the screen is presented (every key poll and every wait presents), and only then
// does the next rule watch. With keepShots the text of every screen shown is kept too.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frames.h"
#include "install_presenter.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"

class KeyOnScreen final : public plat::Presenter {
 public:
  static KeyOnScreen& Install(plat::ScriptedKeys& keys, bool keepShots = false) {
    KeyOnScreen& p = InstallPresenter<KeyOnScreen>();
    p.keys_ = &keys;
    p.keepShots_ = keepShots;
    return p;
  }

  // Types key (none when empty) once text stands at (row, col); also runs look then,
  // when given (to look at the unit or the clock while the routine runs).
  KeyOnScreen& When(int row, int col, std::string text, plat::KeyCode key, std::function<void()> look = {}) {
    rules_.push_back({row, col, std::move(text), std::move(key), std::move(look)});
    return *this;
  }

  void Present(const plat::Screen& s) override {
    if (keepShots_) {
      Frames::Shot shot{s.Rows(), s.Cols(), s.CsrLin(), s.Pos(), {}};
      for (int r = 1; r <= s.Rows(); ++r)
        for (int c = 1; c <= s.Cols(); ++c) shot.cells.push_back(s.At(r, c));
      shots.push_back(std::move(shot));
    }
    if (next_ >= rules_.size()) return;
    const Rule& rule = rules_[next_];
    if (s.RowText(rule.row).substr(size_t(rule.col - 1), rule.text.size()) != rule.text) return;
    if (!rule.key.empty()) keys_->Push(rule.key);
    ++next_;
    if (rule.look) rule.look();
  }

  // How many rules have typed their key.
  size_t Fired() const { return next_; }
  // Whether some screen shown held the text at the row from the column.
  bool Shown(int row, int col, const std::string& text) const {
    for (const Frames::Shot& s : shots)
      if (s.RowText(row).substr(size_t(col - 1), text.size()) == text) return true;
    return false;
  }

  std::vector<Frames::Shot> shots;

 private:
  struct Rule {
    int row, col;
    std::string text;
    plat::KeyCode key;
    std::function<void()> look;
  };
  plat::ScriptedKeys* keys_ = nullptr;
  bool keepShots_ = false;
  std::vector<Rule> rules_;
  size_t next_ = 0;
};
