// The menu kit: one constant table describes a menu (the rows of its screen and the keys
// that reach its actions) and RunMenu runs it: draw, wait for a key (sleeping), run the
// action of the first entry that holds the key, then redraw, stay or leave as that entry
// says.
//
//   namespace {
//   void ShowVersion() { ... }
//   constexpr MenuRow kToolRows[] = {
//       {0, 1, "Tool Menu"},              // row 0: the line below the previous row
//       {0, 1, "---------"},
//       {4, 1, " <V> Version", " <V>"},   // "<V>" in the key colours
//       {5, 1, " <Q> Quit", " <Q>"},
//   };
//   constexpr MenuKey<> kToolKeys[] = {
//       {{"v", "V"}, MENU_CALL(ShowVersion)},
//       {{"q", "Q", KeyEsc}, MENU_QUIT},
//   };
//   constexpr Menu<> kToolMenu{.rows = kToolRows, .keys = kToolKeys, .cursorRow = 20};
//   }  // namespace
//   void ToolMenu() { RunMenu(kToolMenu); }
//
// A menu that keeps values between keys names a state type: MenuKey<MyState>,
// Menu<MyState>, actions and hooks take a MyState&, and RunMenu(menu, state) runs it.
// Declare the key table in the menu's header (std::span<const MenuKey<MyState>>
// MyMenuKeys(), with MyState only declared) so that its tests can check, with
// MenuTarget, which routine each key reaches.
//
// Tables and hooks hold plain function pointers: named routines or captureless lambdas
// (`.tail = [](MyState& m) { ... }`, `[](auto&) { ... }` without a state), and entries
// usually made by MENU_CALL, so that the tables are constants made when the program is
// compiled. Names local to a menu's file must differ from those of the other files (unity
// build). tests/support/menu_checks.h holds the two checks of a menu's test: its screen
// against a snapshot file, and which routine each key reaches.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "console/keycodes.h"
#include "platform/keys.h"

// One row of text of a menu's screen.
struct MenuRow {
  // Where the text starts; row 0 is the row below the previous row (row 1 for the first).
  int row = 0, col = 1;
  const char* text = "";
  // The key letters, as PrintV shows them: each non-blank character is printed over the
  // text at its place in the menu's key colours (" <R>" under " <R> Restore" colours
  // "<R>"). Blanks leave the text as it is.
  const char* letters = "";
  // Colours of the text; -1 keeps the colour in use when the rows start (after the
  // usual clear, 7 on the background).
  int fg = -1, bg = -1;
};

// The keys of one entry, compared exactly with the key read: an entry that takes both
// cases of a letter lists both ({"r", "R"}). Letters, digits, signs, the key constants
// of console/keycodes.h (KeyF1, KeyEsc, KeyCtrlB...). No keys at all: the entry takes
// every key that no earlier entry holds.
class MenuKeyList {
 public:
  static constexpr int kMax = 16;
  constexpr MenuKeyList() = default;
  constexpr MenuKeyList(std::initializer_list<std::string_view> keys) {
    if (keys.size() > kMax) TooManyKeys();
    for (std::string_view k : keys) {
      if (k.empty() || k.size() > 2) NotAKey();
      len_[n_] = uint8_t(k.size());
      for (size_t i = 0; i < k.size(); ++i) code_[n_][i] = k[i];
      ++n_;
    }
  }
  constexpr int Size() const { return n_; }
  constexpr std::string_view operator[](int i) const { return {code_[i], len_[i]}; }
  // Whether the entry takes the key (an empty list takes every key).
  bool Holds(std::string_view key) const;

 private:
  // Not constexpr: a table that breaks these rules does not compile.
  [[noreturn]] static void TooManyKeys();
  [[noreturn]] static void NotAKey();

  char code_[kMax][2] = {};
  uint8_t len_[kMax] = {};
  int n_ = 0;
};

// What the menu does once an entry's action has returned.
enum class MenuNext : uint8_t {
  kRedraw,  // clear and draw the whole menu again, then wait for the next key
  kStay,    // the next key without a redraw: what the action printed stays on screen
  kLeave,   // RunMenu returns
};

// A menu without a state of its own.
struct MenuNoState {};

// One entry of a menu's key table: the keys, the name of the routine they reach, the
// action and what follows it. The first entry that holds the key wins; a key that no
// entry holds redraws the menu. A null action does nothing (MENU_QUIT).
template <class State = MenuNoState>
struct MenuKey {
  MenuKeyList keys;
  const char* name;
  void (*run)(State&);
  MenuNext next = MenuNext::kRedraw;
};

// Name and action of an entry that calls one routine: MENU_CALL(Routine) or
// MENU_CALL(Routine, args...); the arguments may use the menu's state as `st`
// ({{"o", "O"}, MENU_CALL(Nmm_VideoCodecMenu, st.transfers)}). The name is the routine's
// own, so it cannot differ from what the key reaches. An action that does more than one
// call is a small named routine of the menu's file, called by MENU_CALL.
#define MENU_CALL(routine, ...) #routine, [](auto& st [[maybe_unused]]) { routine(__VA_ARGS__); }
// Name, action and next of an entry whose keys leave the menu and do nothing else:
// {{"q", "Q", KeyEsc}, MENU_QUIT}.
#define MENU_QUIT "quit", nullptr, MenuNext::kLeave

// How the screen is cleared before the menu is drawn.
enum class MenuClear : uint8_t {
  kClrScr,   // ClrScr: colour 7 on the background
  kCls,      // the screen's Cls in the colours in use
  kNone,     // not at all: the head hook draws the whole screen itself
};

// A menu: its rows, its keys, and the options for menus whose loop has a shape of its
// own. Give the fields in this order with designated initializers; leave out the ones
// not needed.
template <class State = MenuNoState>
struct Menu {
  std::span<const MenuRow> rows = {};
  std::span<const MenuKey<State>> keys = {};
  MenuClear clear = MenuClear::kClrScr;
  // Drawing, in this order: clear, head, rows, tail, then the cursor at (cursorRow,
  // cursorCol) when cursorRow is not 0. After the rows the colours are those in use
  // before them and the cursor stands at the start of the row below the last row. head
  // and tail draw what changes (values, status, frames) and may be null.
  void (*head)(State&) = nullptr;
  void (*tail)(State&) = nullptr;
  int cursorRow = 0, cursorCol = 1;
  // The colours of the key letters of the rows (-1: the background in use).
  int keyFg = 14, keyBg = 0;
  // Runs for each key read at the menu's wait, before the entry's action (also for a key
  // no entry holds).
  void (*afterKey)(State&) = nullptr;
  // Status rows refreshed between keys: refresh runs before each wait for a key; with
  // refreshMs > 0 that wait sleeps at most refreshMs (a key ends it at once), and when
  // no key came the menu refreshes and waits again. The cursor option applies after each
  // refresh too. With refreshMs 0 the wait lasts until a key comes.
  void (*refresh)(State&) = nullptr;
  int refreshMs = 0;
};

// Runs the menu until an entry leaves it; returns the key that left. A pending key (one
// typed before the menu opened, handed in by the caller) is dispatched first, before the
// menu is drawn, as if it had been read at the wait (but without afterKey); a pending key
// that no entry holds does nothing. The wait for a key sleeps (WaitKey); the program
// never spins at it.
template <class State>
plat::KeyCode RunMenu(const Menu<State>& menu, State& st, const plat::KeyCode& pending = {});
plat::KeyCode RunMenu(const Menu<>& menu, const plat::KeyCode& pending = {});

// For actions while they run: the key that reached the action, and a request to leave the
// menu once the action returns, whatever its entry's next says (an action that decides at
// run time, such as a file choice that may be cancelled).
const plat::KeyCode& MenuKeyPressed();
void LeaveMenu();
// A key an action hands on (one that ended a run of its own, say): once the action has
// returned and the menu is drawn as its entry says, the key is dispatched as the next
// one, as if read at the wait (after the refresh, without afterKey). An empty key hands
// nothing on.
void MenuHandOn(const plat::KeyCode& key);

// The entry a key reaches (null when none does), and its name ("" when none).
template <class State>
const MenuKey<State>* MenuFind(std::span<const MenuKey<State>> keys, std::string_view key) {
  for (const MenuKey<State>& k : keys)
    if (k.keys.Holds(key)) return &k;
  return nullptr;
}
template <class State>
std::string MenuTarget(std::span<const MenuKey<State>> keys, std::string_view key) {
  const MenuKey<State>* k = MenuFind(keys, key);
  return k ? k->name : "";
}

// ---- The loop's parts, shared by every State; menus use RunMenu. ----
namespace menu_kit {

enum class Hook : uint8_t { kHead, kTail, kAfterKey, kRefresh };

// The typed half of a menu, seen by the loop.
class Driver {
 public:
  virtual ~Driver() = default;
  virtual bool Has(Hook hook) const = 0;
  virtual void Call(Hook hook) = 0;
  virtual const void* Find(std::string_view key) const = 0;
  virtual MenuNext Run(const void* entry) = 0;  // the entry's action; its next
};

// The untyped half.
struct Shape {
  std::span<const MenuRow> rows;
  MenuClear clear;
  int cursorRow, cursorCol, keyFg, keyBg, refreshMs;
};

plat::KeyCode Loop(const Shape& shape, Driver& driver, const plat::KeyCode& pending);

template <class State>
class TypedDriver final : public Driver {
 public:
  TypedDriver(const Menu<State>& m, State& st) : m_(m), st_(st) {}
  bool Has(Hook hook) const override { return Of(hook) != nullptr; }
  void Call(Hook hook) override { Of(hook)(st_); }
  const void* Find(std::string_view key) const override { return MenuFind(m_.keys, key); }
  MenuNext Run(const void* entry) override {
    const auto* k = static_cast<const MenuKey<State>*>(entry);
    if (k->run) k->run(st_);
    return k->next;
  }

 private:
  void (*Of(Hook hook) const)(State&) {
    switch (hook) {
      case Hook::kHead: return m_.head;
      case Hook::kTail: return m_.tail;
      case Hook::kAfterKey: return m_.afterKey;
      default: return m_.refresh;
    }
  }
  const Menu<State>& m_;
  State& st_;
};

}  // namespace menu_kit

template <class State>
plat::KeyCode RunMenu(const Menu<State>& menu, State& st, const plat::KeyCode& pending) {
  const menu_kit::Shape shape{menu.rows,  menu.clear, menu.cursorRow, menu.cursorCol,
                              menu.keyFg, menu.keyBg, menu.refreshMs};
  menu_kit::TypedDriver<State> driver(menu, st);
  return menu_kit::Loop(shape, driver, pending);
}
