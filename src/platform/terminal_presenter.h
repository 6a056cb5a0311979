// Shows the screen model on a terminal: code page 437 as Unicode, the 16 colours, the
// cursor. It writes the terminal's own control sequences (from its terminfo entry)
// itself, and only what changed since the last frame, in one write per frame: a value
// that changes on a still screen costs a cursor move and its characters. The attributes
// stay set between frames. Keys are read by TerminalKeys. A graphics screen that shows a
// picture is drawn at full resolution in sixel where the terminal says it can and the
// picture fits, else as half-block cells in 24-bit colour; unless pictures are shown
// elsewhere (SetPictures). The text screen is drawn whole again when it comes back.
#pragma once
#include <termios.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/io.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_picture.h"
#include "platform/terminal_sixel.h"

namespace plat {

// Whether the terminal takes UTF-8, judged from the locale the environment names for
// character types (LC_ALL, else LC_CTYPE, else LANG) without loading it: its codeset
// ("en_US.UTF-8", "de_DE.utf8"). No locale, "C" or "POSIX" mostly means that none was
// set (containers, ssh without LANG) while the terminal speaks UTF-8 all the same. The
// program keeps the "C" locale itself, so numbers never print as "1,5".
bool LocaleSaysUtf8(const char* lcAll, const char* lcCtype, const char* lang);

class TerminalPresenter final : public Presenter {
 public:
  // Takes over the terminal on outFd (whose modes are set on inFd); throws
  // std::runtime_error when outFd is no terminal of a type that terminfo knows.
  explicit TerminalPresenter(int outFd = STDOUT_FILENO, int inFd = STDIN_FILENO);
  ~TerminalPresenter() override;
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  // Draws the cells that changed since the last call. Presenting after Restore takes the
  // terminal over again.
  void Present(const Screen& screen) override;
  // A terminal is slow to draw: polls present at most this often.
  int PollPresentMs() const override { return 30; }
  // The window title, on terminals that take xterm's title sequence.
  void SetTitle(const std::string& title) override;
  // The terminal's bell; it has no pitch or length.
  void Bell(int hz, int ms) override;
  // Leaves full-screen mode: the same bytes and modes as when a signal ends the program.
  void Restore() override;

  // Whether this presenter draws pictures (else it shows a graphics screen's text only).
  void SetPictures(bool on) { pictures_ = on; }

  // What reached the terminal so far: write calls and bytes.
  long Writes() const { return writes_; }
  long Bytes() const { return bytes_; }

 private:
  void Enter();
  void FollowResize();
  void FollowSize(const Screen& screen);
  void PresentPicture(const Screen& screen);
  void LeavePicture();
  void Draw(int row, int col, const Cell& cell);
  void MoveTo(int row, int col);
  void SetLook(const TerminalColours::Look& look);
  void AddGlyph(uint8_t byte);
  void MakeGlyphs();
  bool Bridge(std::span<const Cell> cells, int cols, int row, int col);
  void DrawHint(const Screen& screen);
  void PlaceCursor(const Screen& screen, int rows, int cols);
  void Flush();
  std::string LeaveBytes() const;

  int out_, in_;
  TerminalCaps caps_;
  TerminalColours colours_;
  termios shellModes_{};
  bool active_ = false;
  bool utf8_ = false;
  unsigned resizeSeen_ = 0;
  int lines_ = 25, cols_ = 80;  // the terminal's size
  // What the terminal shows of the screen model, to draw only what changed.
  std::vector<Cell> shown_;
  int shownRows_ = 0, shownCols_ = 0;
  // The terminal's state as the bytes sent so far leave it (-1: not known).
  int curRow_ = -1, curCol_ = -1;
  bool lookKnown_ = false;
  TerminalColours::Look look_;
  int cursorShown_ = -1;
  std::string pending_;  // bytes of the frame being drawn
  std::string move_;     // a cursor move Bridge weighs
  // The bytes each code page 437 byte is sent as (size in the last byte), made once.
  std::array<std::array<char, 4>, 256> glyphs_{};
  long writes_ = 0, bytes_ = 0;
  bool pictures_ = true;
  enum class Drawn { kNone, kHalfBlock, kSixel };
  Drawn inPicture_ = Drawn::kNone;  // how the terminal shows a picture
  HalfBlockPicture halfBlock_;
  SixelPicture sixel_;
};

}  // namespace plat
