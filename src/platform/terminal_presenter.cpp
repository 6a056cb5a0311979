#include "platform/terminal_presenter.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/terminal_colours.h"
#include "platform/terminal_cp437.h"
#include "platform/terminal_features.h"
#include "platform/terminal_signals.h"

namespace plat {

namespace {

// A cell the terminal surely does not show: colours are 0-15.
constexpr Cell kUnknown{0, 0xFF, 0xFF};

TerminalPresenter* g_live = nullptr;

void RestoreAtExit() {
  if (g_live) g_live->Restore();
}

bool CodesetIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// Only the character type follows the user's locale: number formatting elsewhere in
// the program must not turn into "1,5". A "C" locale mostly means that none was set
// (containers, ssh without LANG) while the terminal speaks UTF-8 all the same.
bool ChooseUtf8Locale() {
  const char* name = std::setlocale(LC_CTYPE, "");
  if (CodesetIsUtf8()) return true;
  if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") && CodesetIsUtf8()) return true;
    std::setlocale(LC_CTYPE, "C");
  }
  return false;
}

// A terminfo string as plain bytes: the "$<5>" padding marks are for tputs only.
std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (!s || s == reinterpret_cast<const char*>(-1)) return "";
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// What leaves full-screen mode, for the signal handlers.
std::string LeaveBytes() {
  std::string leave = Capability("sgr0") + Capability("cnorm");
  const std::string rmcup = Capability("rmcup");
  leave += rmcup.empty() ? "\r\n" : rmcup;
  return leave;
}

bool XtermLike() {
  const char* term = std::getenv("TERM");
  if (!term) return false;
  static constexpr std::string_view kFamilies[] = {"xterm", "rxvt", "screen", "tmux", "alacritty", "kitty",
                                                  "foot", "st-", "vte", "gnome", "konsole", "putty", "wezterm"};
  const std::string_view t(term);
  return std::any_of(std::begin(kFamilies), std::end(kFamilies),
                     [&](std::string_view f) { return t.substr(0, f.size()) == f; });
}

void WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
}

}  // namespace

TerminalPresenter::TerminalPresenter() : colours_(std::make_unique<TerminalColours>()) {
  if (!isatty(STDOUT_FILENO)) throw std::runtime_error("standard output is not a terminal");
  utf8_ = ChooseUtf8Locale();
  // Before curses starts: it installs its own handlers only where none is set.
  InstallTerminalSignals();
  tcgetattr(STDIN_FILENO, &shellModes_);
  curses_ = newterm(nullptr, stdout, stdin);
  if (!curses_) throw std::runtime_error("the terminal type in TERM is not known");
  set_term(curses_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // curses would hold back drawing while keys wait to be read; this program reads keys
  // itself and wants the screen up to date while keys are typed ahead.
  typeahead(-1);
  colours_->Start();
  // The answer comes with the keys; it tells whether pictures can go in sixel.
  WriteAll(std::string(kAskDeviceAttributes));
  resizeSeen_ = TerminalResizes();
  active_ = true;
  ArmTerminalRestore(shellModes_, LeaveBytes());
  g_live = this;
  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
}

TerminalPresenter::~TerminalPresenter() {
  Restore();
  if (g_live == this) g_live = nullptr;
  if (curses_) delscreen(curses_);
}

void TerminalPresenter::Restore() {
  if (!active_) return;
  active_ = false;
  DisarmTerminalRestore();
  endwin();
}

void TerminalPresenter::Resume() {
  // The next refresh takes the terminal back; the shell may have changed its modes.
  tcgetattr(STDIN_FILENO, &shellModes_);
  active_ = true;
  inPicture_ = Drawn::kNone;
  clearok(curscr, TRUE);
  shownRows_ = shownCols_ = 0;
  cursorShown_ = -1;
  ArmTerminalRestore(shellModes_, LeaveBytes());
}

// Takes a new terminal size into curses.
void TerminalPresenter::FollowResize() {
  if (const unsigned resizes = TerminalResizes(); resizes != resizeSeen_) {
    resizeSeen_ = resizes;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);
    shownRows_ = shownCols_ = 0;
  }
}

void TerminalPresenter::FollowSize(const Screen& screen) {
  FollowResize();
  bool all = false;
  if (colours_->Follow(screen)) all = true;
  if (screen.Rows() != shownRows_ || screen.Cols() != shownCols_) all = true;
  if (!all) return;
  erase();
  shownRows_ = screen.Rows();
  shownCols_ = screen.Cols();
  shown_.assign(size_t(shownRows_) * size_t(shownCols_), kUnknown);
}

wchar_t TerminalPresenter::Glyph(uint8_t byte) const {
  const char32_t u = Cp437ToUnicode(byte);
  if (utf8_ || u < 0x7F) return wchar_t(u);
  // No UTF-8: ASCII look-alikes keep frames and bars readable.
  if (u == 0x2500 || u == 0x2550) return L'-';
  if (u == 0x2502 || u == 0x2551) return L'|';
  if (u > 0x2500 && u < 0x2580) return L'+';
  if ((u >= 0x2580 && u < 0x25A0) || u == 0x25A0) return L'#';
  return L'?';
}

void TerminalPresenter::DrawCell(int row, int col, const Cell& cell) {
  const TerminalColours::Look look = colours_->For(cell.fg, cell.bg);
  const wchar_t text[2] = {Glyph(cell.ch), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, look.attrs, look.pair, nullptr);
  // The bottom right cell reports an error (the cursor cannot move on) but is drawn.
  mvadd_wch(row, col, &cc);
}

void TerminalPresenter::DrawHint(const Screen& screen) {
  char text[96];
  std::snprintf(text, sizeof text, " Terminal %dx%d is smaller than %dx%d: please enlarge it ", COLS, LINES,
                screen.Cols(), screen.Rows());
  const TerminalColours::Look look = colours_->For(15, 4);
  wmove(stdscr, LINES - 1, 0);
  wattr_set(stdscr, look.attrs, look.pair, nullptr);
  wclrtoeol(stdscr);
  waddnstr(stdscr, text, COLS);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void TerminalPresenter::PlaceCursor(const Screen& screen, int rows, int cols) {
  const int row = screen.CsrLin(), col = screen.Pos();
  const bool show = screen.CursorVisible() && row <= rows && col <= cols;
  if (int(show) != cursorShown_) {
    curs_set(show ? 1 : 0);
    cursorShown_ = int(show);
  }
  if (show) wmove(stdscr, row - 1, col - 1);
}

void TerminalPresenter::PresentPicture(const Screen& screen) {
  FollowResize();
  // The pixel size is 0 where the terminal does not tell it; sixel then stays unused.
  TerminalArea area{LINES, COLS, 0, 0};
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) area.xpixel = ws.ws_xpixel, area.ypixel = ws.ws_ypixel;
  const Drawn how =
      TerminalHasSixel() && SixelPicture::Fits(screen, area) ? Drawn::kSixel : Drawn::kHalfBlock;
  if (how != inPicture_) {
    inPicture_ = how;
    halfBlock_.Forget();
    sixel_.Forget();
    // No cursor over a picture; through curses, which then knows it for the way back.
    if (cursorShown_ != 0) curs_set(0);
    cursorShown_ = 0;
  }
  std::string out;
  if (how == Drawn::kSixel) {
    sixel_.Draw(screen, area, out);
  } else {
    halfBlock_.Draw(screen, area.rows, area.cols, out);
  }
  WriteAll(out);
}

// Curses forgets what it showed: it clears the picture away and draws the text anew.
void TerminalPresenter::LeavePicture() {
  inPicture_ = Drawn::kNone;
  WriteAll("\x1b[0m");
  clearok(curscr, TRUE);
  shownRows_ = shownCols_ = 0;
}

void TerminalPresenter::Present(const Screen& screen) {
  if (!curses_) return;
  if (!active_) Resume();
  if (pictures_ && utf8_ && screen.ShowsPicture()) {
    PresentPicture(screen);
    return;
  }
  if (inPicture_ != Drawn::kNone) LeavePicture();
  FollowSize(screen);
  if (LINES < 1 || COLS < 1) return;
  const bool small = LINES < screen.Rows() || COLS < screen.Cols();
  // When the terminal is too small, its last line tells so.
  const int rows = std::min(screen.Rows(), small ? LINES - 1 : LINES);
  const int cols = std::min(screen.Cols(), COLS);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Cell cell = screen.ShownAt(r + 1, c + 1);
      Cell& shown = shown_[size_t(r) * size_t(shownCols_) + size_t(c)];
      if (cell == shown) continue;
      DrawCell(r, c, cell);
      shown = cell;
    }
  }
  if (small) DrawHint(screen);
  PlaceCursor(screen, rows, cols);
  wrefresh(stdscr);
}

void TerminalPresenter::SetTitle(const std::string& title) {
  if (!XtermLike()) return;
  std::string seq = "\033]0;";
  for (const unsigned char c : title) {
    if (c < 0x20 || c == 0x7F) continue;  // nothing may end the sequence early
    if (c < 0x80) {
      seq += char(c);
    } else if (utf8_) {
      AppendUtf8(seq, Cp437ToUnicode(c));
    }
  }
  seq += '\a';
  WriteAll(seq);
}

void TerminalPresenter::Bell(int, int) {
  if (active_) {
    beep();
  } else {
    WriteAll("\a");
  }
}

}  // namespace plat
