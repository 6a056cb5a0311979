// A presenter that types a key the first time a text stands on the screen: the operator
// who answers a message while it shows.
#pragma once
#include <string>

#include "install_presenter.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"

class TypeWhenShown final : public plat::Presenter {
 public:
  static TypeWhenShown& Install(plat::ScriptedKeys& keys, const std::string& text, const plat::KeyCode& key) {
    TypeWhenShown& p = InstallPresenter<TypeWhenShown>();
    p.keys_ = &keys;
    p.text_ = text;
    p.key_ = key;
    return p;
  }

  void Present(const plat::Screen& s) override {
    if (typed || !keys_) return;
    for (int r = 1; r <= s.Rows() && !typed; ++r)
      if (s.RowText(r).find(text_) != std::string::npos) {
        keys_->Push(key_);
        typed = true;
      }
  }

  bool typed = false;

 private:
  plat::ScriptedKeys* keys_ = nullptr;
  std::string text_;
  plat::KeyCode key_;
};
