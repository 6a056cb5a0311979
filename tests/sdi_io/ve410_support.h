// A bench for the VE410 menu: the codec modules' link bench (every module with its SDI
// I/O board and retimer) with a presenter that keeps every screen shown and the error
// lines, and that types keys into the eye menu once it shows a unit's title (the eye
// menu drops the keys typed before it starts).
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "../transceiver/link_support.h"
#include "error_lines.h"
#include "frames.h"
#include "install_presenter.h"
#include "platform/scripted_keys.h"
#include "sdi_io/zulp_menus.h"
#include "sdi_io/zulp_ve410_menu.h"
#include "sim/sdi_boards.h"

class Ve410Screens final : public plat::Presenter {
 public:
  struct EyeKeys {
    std::string title;  // row 1 of the eye menu holds it
    std::vector<std::string> keys;
  };

  void Present(const plat::Screen& s) override {
    errors.Present(s);
    frames.Present(s);
    if (!s.Graphics()) return;
    ++graphicsShown;
    if (!eyeKeys.empty() && s.RowText(1).find(eyeKeys.front().title) != std::string::npos) {
      titles.push_back(eyeKeys.front().title);
      for (const std::string& k : eyeKeys.front().keys) keys->Type(k);
      eyeKeys.pop_front();
    }
  }

  ErrorLineLog errors;
  Frames frames;
  std::deque<EyeKeys> eyeKeys;
  std::vector<std::string> titles;  // the eye menus that took their keys, in order
  int graphicsShown = 0;
  plat::ScriptedKeys* keys = nullptr;
};

class Ve410Test : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    Watch();
  }
  void Install(const std::string& scenario) {
    LinkTest::Install(scenario);
    Watch();
  }
  // A new presenter, also as the bench's error line log.
  void Watch() {
    screens_ = &InstallPresenter<Ve410Screens>();
    screens_->keys = &Keys();
    errors_ = &screens_->errors;
  }

  // The menu with the keys typed ahead (the last should leave it) on the caller's values.
  void Menu(std::initializer_list<std::string> keys) {
    Press(keys);
    Zulp_VE410_Menu(Sx_, bus_, address_);
  }
  // Keys the eye menu takes once it shows the title.
  void InEyeMenu(const std::string& title, std::vector<std::string> keys) {
    screens_->eyeKeys.push_back({title, std::move(keys)});
  }

  // Whether some screen shown held the text on the row (any row for 0).
  bool Showed(const std::string& text, int row = 0) const {
    for (const Frames::Shot& s : screens_->frames.shots)
      for (int r = row ? row : 1; r <= (row ? row : s.rows); ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }

  sim::SdiIoBoards& Boards() { return *Sim().Find<sim::SdiIoBoards>(); }
  // The type a link's board reports.
  void SetType(int link, int type) { Boards().Pic(link).SetInfo({uint8_t(type), 1, 0x10, 3, 0, 0, 0x01, 0x23}); }
  sim::Ds125Ve410& RetimerAt(int link, int bus, int address) { return *Boards().Pic(link).I2c().Retimer(bus, address); }

  // The main menu's values at first.
  int Sx_ = 0, bus_ = 0, address_ = 0;
  Ve410Screens* screens_ = nullptr;
};
