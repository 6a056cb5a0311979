#include "console/menu_kit.h"

#include <cstdlib>

#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

// The menu whose action runs now: what MenuKeyPressed and LeaveMenu reach. Menus nest
// (an action may open another menu), so each loop puts its own in place and the one
// before back when it ends, however it ends.
struct MenuFrame {
  plat::KeyCode key;
  bool leave = false;
  plat::KeyCode handedOn;
};
MenuFrame* currentMenu = nullptr;
// A menu left by an exception (the program's end in a test) is no longer running.
void ForgetCurrentMenu() { currentMenu = nullptr; }
Q3M_STATE_RESET(ForgetCurrentMenu);

class CurrentMenu {
 public:
  explicit CurrentMenu(MenuFrame& frame) : outer_(currentMenu) { currentMenu = &frame; }
  ~CurrentMenu() { currentMenu = outer_; }
  CurrentMenu(const CurrentMenu&) = delete;
  CurrentMenu& operator=(const CurrentMenu&) = delete;

 private:
  MenuFrame* outer_;
};

using menu_kit::Driver;
using menu_kit::Hook;
using menu_kit::Shape;

void PlaceCursor(const Shape& shape) {
  if (shape.cursorRow > 0) plat::Scr().Locate(shape.cursorRow, shape.cursorCol);
}

void DrawRows(const Shape& shape) {
  plat::Screen& s = plat::Scr();
  const int fg0 = s.Fg(), bg0 = s.Bg();
  const int keyBg = shape.keyBg < 0 ? bg0 : shape.keyBg;
  int row = 0;
  for (const MenuRow& r : shape.rows) {
    row = r.row > 0 ? r.row : row + 1;
    s.SetColor(r.fg < 0 ? fg0 : r.fg, r.bg < 0 ? bg0 : r.bg);
    s.Locate(row, r.col);
    s.Print(r.text);
    const std::string_view letters = r.letters;
    for (size_t i = 0; i < letters.size(); ++i)
      if (letters[i] != ' ') PrintV(row, r.col + int(i), std::string(1, letters[i]), shape.keyFg, keyBg);
  }
  if (shape.rows.empty()) return;
  s.SetColor(fg0, bg0);
  s.Locate(row + 1, 1);
}

void Draw(const Shape& shape, Driver& d) {
  if (shape.clear == MenuClear::kClrScr) ClrScr();
  else if (shape.clear == MenuClear::kCls) plat::Scr().Cls();
  if (d.Has(Hook::kHead)) d.Call(Hook::kHead);
  DrawRows(shape);
  if (d.Has(Hook::kTail)) d.Call(Hook::kTail);
  PlaceCursor(shape);
}

void Refresh(const Shape& shape, Driver& d) {
  if (!d.Has(Hook::kRefresh)) return;
  d.Call(Hook::kRefresh);
  PlaceCursor(shape);
}

// The next key, the program asleep meanwhile; with a refresh period the status is
// refreshed each time the period ends without a key.
plat::KeyCode NextKey(const Shape& shape, Driver& d) {
  if (shape.refreshMs <= 0) {
    Refresh(shape, d);
    return WaitKey();
  }
  for (;;) {
    Refresh(shape, d);
    plat::SleepKey(shape.refreshMs);
    plat::KeyCode key = plat::Inkey();
    if (!key.empty()) return key;
  }
}

}  // namespace

bool MenuKeyList::Holds(std::string_view key) const {
  if (n_ == 0) return true;
  for (int i = 0; i < n_; ++i)
    if ((*this)[i] == key) return true;
  return false;
}

void MenuKeyList::TooManyKeys() { std::abort(); }
void MenuKeyList::NotAKey() { std::abort(); }

const plat::KeyCode& MenuKeyPressed() {
  static const plat::KeyCode none;
  return currentMenu ? currentMenu->key : none;
}

void LeaveMenu() {
  if (currentMenu) currentMenu->leave = true;
}

void MenuHandOn(const plat::KeyCode& key) {
  if (currentMenu) currentMenu->handedOn = key;
}

plat::KeyCode RunMenu(const Menu<>& menu, const plat::KeyCode& pending) {
  MenuNoState none;
  return RunMenu(menu, none, pending);
}

plat::KeyCode menu_kit::Loop(const Shape& shape, Driver& d, const plat::KeyCode& pending) {
  MenuFrame frame;
  CurrentMenu current(frame);
  auto dispatch = [&](const plat::KeyCode& key) {
    const void* entry = d.Find(key);
    const MenuNext next = entry ? d.Run(entry) : MenuNext::kRedraw;
    return frame.leave ? MenuNext::kLeave : next;
  };
  if (!pending.empty()) {
    frame.key = pending;
    if (dispatch(pending) == MenuNext::kLeave) return pending;
  }
  bool draw = true;
  for (;;) {
    if (draw) Draw(shape, d);
    const bool handed = !frame.handedOn.empty();
    plat::KeyCode key;
    if (handed) {
      key = std::move(frame.handedOn);
      frame.handedOn.clear();
      Refresh(shape, d);
    } else {
      key = NextKey(shape, d);
    }
    frame.key = key;
    frame.leave = false;
    if (!handed && d.Has(Hook::kAfterKey)) d.Call(Hook::kAfterKey);
    const MenuNext next = dispatch(key);
    if (next == MenuNext::kLeave) return key;
    draw = next == MenuNext::kRedraw;
  }
}
