// A presenter that types a key while the stand-in of a routine not built yet shows: the
// first time the screen is presented after NotBuilt logged the routine's name, which is
// during the stand-in's second. The operator who answers what looks like a message.
#pragma once
#include <algorithm>
#include <string>

#include "console/not_built_line.h"
#include "install_presenter.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"

class TypeDuringStandIn final : public plat::Presenter {
 public:
  static TypeDuringStandIn& Install(plat::ScriptedKeys& keys, const std::string& routine, const plat::KeyCode& key) {
    TypeDuringStandIn& p = InstallPresenter<TypeDuringStandIn>();
    p.keys_ = &keys;
    p.routine_ = routine;
    p.key_ = key;
    return p;
  }

  void Present(const plat::Screen&) override {
    if (typed || !keys_) return;
    const std::vector<std::string>& calls = NotBuiltCalls();
    if (std::find(calls.begin(), calls.end(), routine_) == calls.end()) return;
    keys_->Push(key_);
    typed = true;
  }

  bool typed = false;

 private:
  plat::ScriptedKeys* keys_ = nullptr;
  std::string routine_;
  plat::KeyCode key_;
};
