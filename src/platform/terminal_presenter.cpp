#include "platform/terminal_presenter.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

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

bool XtermLike() {
  const char* term = std::getenv("TERM");
  if (!term) return false;
  static constexpr std::string_view kFamilies[] = {"xterm", "rxvt", "screen", "tmux", "alacritty", "kitty",
                                                  "foot", "st-", "vte", "gnome", "konsole", "putty", "wezterm"};
  const std::string_view t(term);
  return std::any_of(std::begin(kFamilies), std::end(kFamilies),
                     [&](std::string_view f) { return t.substr(0, f.size()) == f; });
}

// Two parameter lists of select-graphic-rendition sequences ("\e[31m", "\e[44m") as one
// ("\e[31;44m"); anything else stays as it is.
std::string JoinSgr(const std::string& a, const std::string& b) {
  auto isSgr = [](const std::string& s) {
    if (s.size() < 3 || s[0] != '\033' || s[1] != '[' || s.back() != 'm') return false;
    return std::all_of(s.begin() + 2, s.end() - 1, [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
  };
  if (isSgr(a) && isSgr(b)) return a.substr(0, a.size() - 1) + ";" + b.substr(2);
  return a + b;
}

// The terminal's size; 0 when it cannot be had.
void WindowSize(int fd, int& rows, int& cols) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
}

// Raw keys: no line editing, echo, signals or flow control; output as it was.
termios RawModes(termios t) {
  t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

bool LocaleSaysUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* name = "";
  for (const char* v : {lcAll, lcCtype, lang})
    if (v && *v) {
      name = v;
      break;
    }
  std::string_view n(name);
  if (n.empty() || n == "C" || n == "POSIX") return true;
  n = n.substr(0, n.find('@'));  // language_territory.codeset@modifier
  const size_t dot = n.find('.');
  if (dot == std::string_view::npos) return false;
  std::string codeset;
  for (char c : n.substr(dot + 1))
    if (c != '-' && c != '_') codeset += char(std::tolower(static_cast<unsigned char>(c)));
  return codeset == "utf8";
}

TerminalPresenter::TerminalPresenter(int outFd, int inFd) : out_(outFd), in_(inFd) {
  if (!isatty(out_)) throw std::runtime_error("standard output is not a terminal");
  utf8_ = LocaleSaysUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  if (!caps_.Load(std::getenv("TERM"))) throw std::runtime_error("the terminal type in TERM is not known");
  MakeGlyphs();
  InstallTerminalSignals();
  Enter();
  // The answer comes with the keys; it tells whether pictures can go in sixel.
  pending_ += kAskDeviceAttributes;
  Flush();
  g_live = this;
  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
}

TerminalPresenter::~TerminalPresenter() {
  Restore();
  if (g_live == this) g_live = nullptr;
}

std::string TerminalPresenter::LeaveBytes() const {
  std::string leave = caps_.sgr0;
  if (colours_.Redefines()) leave += caps_.oc;
  leave += caps_.cnorm;
  leave += caps_.rmcup.empty() ? "\r\n" : caps_.rmcup;
  return leave;
}

void TerminalPresenter::Enter() {
  // The shell may have changed the modes while the program was away.
  tcgetattr(in_, &shellModes_);
  const termios raw = RawModes(shellModes_);
  tcsetattr(in_, TCSANOW, &raw);
  resizeSeen_ = TerminalResizes();
  WindowSize(out_, lines_, cols_);
  // Leaving gave the terminal its own palette back: it is set up again.
  colours_.Start(caps_);
  pending_ += caps_.smcup;
  pending_ += caps_.civis;
  cursorShown_ = 0;
  inPicture_ = Drawn::kNone;
  shownRows_ = shownCols_ = 0;  // everything is drawn anew
  lookKnown_ = false;
  curRow_ = curCol_ = -1;
  active_ = true;
  ArmTerminalRestore(out_, in_, shellModes_, LeaveBytes());
}

void TerminalPresenter::Restore() {
  if (!active_) return;
  active_ = false;
  pending_.clear();
  RestoreTerminalNow();
}

// Takes a new terminal size; the text is then drawn whole.
void TerminalPresenter::FollowResize() {
  if (const unsigned resizes = TerminalResizes(); resizes != resizeSeen_) {
    resizeSeen_ = resizes;
    WindowSize(out_, lines_, cols_);
    shownRows_ = shownCols_ = 0;
  }
}

void TerminalPresenter::FollowSize(const Screen& screen) {
  FollowResize();
  bool all = false;
  if (colours_.Follow(screen, pending_)) all = true;
  if (screen.Rows() != shownRows_ || screen.Cols() != shownCols_) all = true;
  if (!all) return;
  // Cleared in the screen's default colours.
  SetLook(colours_.For(7, 0));
  pending_ += caps_.clear;
  curRow_ = curCol_ = -1;
  shownRows_ = screen.Rows();
  shownCols_ = screen.Cols();
  shown_.assign(size_t(shownRows_) * size_t(shownCols_), kUnknown);
}

void TerminalPresenter::SetLook(const TerminalColours::Look& look) {
  if (lookKnown_ && look == look_) return;
  // Attributes can only be switched off all together.
  const bool reset = !lookKnown_ || (look_.bold && !look.bold) || (look_.reverse && !look.reverse);
  std::string colour;
  if (reset) {
    pending_ += caps_.sgr0;
    if (look.bold) pending_ += caps_.bold;
    if (look.reverse) pending_ += caps_.rev;
    if (look.fg >= 0) colour = caps_.Fg(look.fg);
    if (look.bg >= 0) colour = JoinSgr(colour, caps_.Bg(look.bg));
  } else {
    if (look.bold && !look_.bold) pending_ += caps_.bold;
    if (look.reverse && !look_.reverse) pending_ += caps_.rev;
    if (look.fg >= 0 && look.fg != look_.fg) colour = caps_.Fg(look.fg);
    if (look.bg >= 0 && look.bg != look_.bg) colour = JoinSgr(colour, caps_.Bg(look.bg));
  }
  pending_ += colour;
  look_ = look;
  lookKnown_ = true;
}

void TerminalPresenter::AddGlyph(uint8_t byte) {
  const std::array<char, 4>& g = glyphs_[byte];
  if (g[3] == 1) pending_ += g[0];
  else pending_.append(g.data(), size_t(g[3]));
}

void TerminalPresenter::MakeGlyphs() {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t u = Cp437ToUnicode(uint8_t(byte));
    std::string out;
    if (utf8_ || u < 0x7F) {
      AppendUtf8(out, u < 0x20 ? U' ' : u);
    } else {
      // No UTF-8: ASCII look-alikes keep frames and bars readable.
      char c = '?';
      if (u == 0x2500 || u == 0x2550) c = '-';
      else if (u == 0x2502 || u == 0x2551) c = '|';
      else if (u > 0x2500 && u < 0x2580) c = '+';
      else if ((u >= 0x2580 && u < 0x25A0) || u == 0x25A0) c = '#';
      out += c;
    }
    std::array<char, 4>& g = glyphs_[size_t(byte)];
    std::copy(out.begin(), out.end(), g.begin());  // at most three bytes (below U+10000)
    g[3] = char(out.size());
  }
}

void TerminalPresenter::MoveTo(int row, int col) {
  if (row == curRow_ && col == curCol_) return;
  caps_.AppendCup(pending_, row, col);
  curRow_ = row;
  curCol_ = col;
}

namespace {

// Whether a cell of look b shows the same as one of look a when it holds a blank: the
// same background, unless either is reversed.
bool BlankAlike(const TerminalColours::Look& a, const TerminalColours::Look& b) {
  return a == b || (!a.reverse && !b.reverse && a.bg == b.bg);
}

}  // namespace

// Text written over blank cells leaves the blanks between its words unchanged: the
// cursor crosses them by writing them again where that costs no more bytes than moving
// it, which they must then show the same in the look set now.
bool TerminalPresenter::Bridge(std::span<const Cell> cells, int cols, int row, int col) {
  if (curRow_ != row || curCol_ < 0 || curCol_ >= col || !lookKnown_) return false;
  move_.clear();
  caps_.AppendCup(move_, row, col);
  const size_t move = move_.size();
  size_t run = 0;
  const Cell* line = cells.data() + size_t(row) * size_t(cols);
  for (int c = curCol_; c < col; ++c) {
    // The cells crossed are unchanged: those before the cell at hand were drawn already.
    const Cell cell = line[c];
    const TerminalColours::Look look = colours_.For(cell.fg, cell.bg);
    const bool blank = cell.ch == ' ' || cell.ch == 0;
    if (!(look == look_) && !(blank && BlankAlike(look, look_))) return false;
    run += size_t(glyphs_[cell.ch][3]);
    if (run > move) return false;
  }
  for (int c = curCol_; c < col; ++c) AddGlyph(line[c].ch);
  curCol_ = col;
  return true;
}

void TerminalPresenter::Draw(int row, int col, const Cell& cell) {
  const bool lastCell = row == lines_ - 1 && col == cols_ - 1;
  // Where writing the last cell scrolls the terminal, auto margins go off for it; a
  // terminal that cannot switch them off keeps that cell blank.
  const bool guard = lastCell && caps_.autoMargin && !caps_.eatNewlineGlitch;
  if (guard && caps_.rmam.empty()) return;
  MoveTo(row, col);
  const TerminalColours::Look& look = colours_.For(cell.fg, cell.bg);
  if (!lookKnown_ || !(look == look_)) SetLook(look);
  if (guard) pending_ += caps_.rmam;
  AddGlyph(cell.ch);
  if (guard) pending_ += caps_.smam;
  // In the last column the cursor waits for the next character to wrap: wherever it is
  // then, it is moved explicitly.
  if (col + 1 >= cols_) curRow_ = curCol_ = -1;
  else ++curCol_;
}

void TerminalPresenter::DrawHint(const Screen& screen) {
  char text[96];
  std::snprintf(text, sizeof text, " Terminal %dx%d is smaller than %dx%d: please enlarge it ", cols_, lines_,
                screen.Cols(), screen.Rows());
  const int row = lines_ - 1;
  MoveTo(row, 0);
  SetLook(colours_.For(15, 4));
  const int n = std::min(int(std::strlen(text)), cols_ - 1);
  pending_.append(text, size_t(n));
  pending_ += caps_.el;
  curRow_ = curCol_ = -1;
}

void TerminalPresenter::PlaceCursor(const Screen& screen, int rows, int cols) {
  const int row = screen.CsrLin(), col = screen.Pos();
  const bool show = screen.CursorVisible() && row <= rows && col <= cols;
  if (show) MoveTo(row - 1, col - 1);
  if (int(show) != cursorShown_) {
    pending_ += show ? caps_.cnorm : caps_.civis;
    cursorShown_ = int(show);
  }
}

void TerminalPresenter::Flush() {
  size_t done = 0;
  if (!pending_.empty()) ++writes_;
  while (done < pending_.size()) {
    const ssize_t n = write(out_, pending_.data() + done, pending_.size() - done);
    if (n <= 0) break;
    done += size_t(n);
    if (done < pending_.size()) ++writes_;
  }
  bytes_ += long(done);
  pending_.clear();
}

void TerminalPresenter::PresentPicture(const Screen& screen) {
  FollowResize();
  // The pixel size is 0 where the terminal does not tell it; sixel then stays unused.
  TerminalArea area{lines_, cols_, 0, 0};
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0) area.xpixel = ws.ws_xpixel, area.ypixel = ws.ws_ypixel;
  const Drawn how = TerminalHasSixel() && SixelPicture::Fits(screen, area) ? Drawn::kSixel : Drawn::kHalfBlock;
  if (how != inPicture_) {
    inPicture_ = how;
    halfBlock_.Forget();
    sixel_.Forget();
    // No cursor over a picture.
    if (cursorShown_ != 0) pending_ += caps_.civis;
    cursorShown_ = 0;
  }
  if (how == Drawn::kSixel) {
    sixel_.Draw(screen, area, pending_);
  } else {
    halfBlock_.Draw(screen, area.rows, area.cols, pending_);
  }
  // The picture's own sequences leave colours and cursor where they leave them.
  lookKnown_ = false;
  curRow_ = curCol_ = -1;
  Flush();
}

// The picture is cleared away and the text drawn anew.
void TerminalPresenter::LeavePicture() {
  inPicture_ = Drawn::kNone;
  pending_ += "\x1b[0m";
  lookKnown_ = false;
  shownRows_ = shownCols_ = 0;
}

void TerminalPresenter::Present(const Screen& screen) {
  if (!active_) Enter();
  if (pictures_ && utf8_ && screen.ShowsPicture()) {
    PresentPicture(screen);
    return;
  }
  if (inPicture_ != Drawn::kNone) LeavePicture();
  FollowSize(screen);
  const bool small = lines_ < screen.Rows() || cols_ < screen.Cols();
  // When the terminal is too small, its last line tells so.
  const int rows = std::min(screen.Rows(), small ? lines_ - 1 : lines_);
  const int cols = std::min(screen.Cols(), cols_);
  const std::span<const Cell> cells = screen.ShownCells();
  const int screenCols = screen.Cols();
  for (int r = 0; r < rows; ++r) {
    const Cell* line = cells.data() + size_t(r) * size_t(screenCols);
    Cell* shownLine = shown_.data() + size_t(r) * size_t(shownCols_);
    for (int c = 0; c < cols; ++c) {
      const Cell cell = line[c];
      if (cell == shownLine[c]) continue;
      if (curRow_ == r && curCol_ >= 0 && curCol_ < c) Bridge(cells, screenCols, r, c);
      Draw(r, c, cell);
      shownLine[c] = cell;
    }
  }
  if (small) {
    DrawHint(screen);
    // What the hint covers is drawn again once the terminal is large enough.
    if (rows < screen.Rows())
      std::fill_n(shown_.begin() + ptrdiff_t(size_t(rows) * size_t(shownCols_)), shownCols_, kUnknown);
  }
  PlaceCursor(screen, rows, cols);
  Flush();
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
  pending_ += seq;
  Flush();
}

void TerminalPresenter::Bell(int, int) {
  pending_ += caps_.bel.empty() ? "\a" : caps_.bel;
  Flush();
}

}  // namespace plat
