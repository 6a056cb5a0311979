// Shows the screen model on the terminal with ncursesw: code page 437 as Unicode, the
// 16 colours, the cursor. curses only draws; keys are read by TerminalKeys. A graphics
// screen that shows a picture is drawn at full resolution in sixel where the terminal
// says it can and the picture fits, else as half-block cells in 24-bit colour; unless
// pictures are shown elsewhere (SetPictures). The text screen is drawn whole again when
// it comes back.
#pragma once
#include <termios.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/io.h"
#include "platform/terminal_picture.h"
#include "platform/terminal_sixel.h"

struct screen;  // ncurses' SCREEN

namespace plat {

class TerminalColours;

// curses.h stays out of this header: its macros (move, erase, clear) would break the
// code that includes it.
class TerminalPresenter final : public Presenter {
 public:
  // Takes over the terminal on standard output; throws std::runtime_error when standard
  // output is no terminal that curses knows.
  TerminalPresenter();
  ~TerminalPresenter() override;
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  // Draws the cells that changed since the last call. Presenting after Restore takes the
  // terminal over again.
  void Present(const Screen& screen) override;
  // The window title, on terminals that take xterm's title sequence.
  void SetTitle(const std::string& title) override;
  // The terminal's bell; it has no pitch or length.
  void Bell(int hz, int ms) override;
  void Restore() override;
  // Whether this presenter draws pictures (else it shows a graphics screen's text only).
  void SetPictures(bool on) { pictures_ = on; }

 private:
  void PresentPicture(const Screen& screen);
  void LeavePicture();
  void FollowResize();
  void Resume();
  void FollowSize(const Screen& screen);
  void DrawCell(int row, int col, const Cell& cell);
  void DrawHint(const Screen& screen);
  void PlaceCursor(const Screen& screen, int rows, int cols);
  wchar_t Glyph(uint8_t byte) const;

  ::screen* curses_ = nullptr;
  termios shellModes_{};
  bool active_ = false;
  bool utf8_ = false;
  unsigned resizeSeen_ = 0;
  int cursorShown_ = -1;  // as last told to curses; -1: not yet
  std::unique_ptr<TerminalColours> colours_;
  // What the terminal shows of the screen model, to draw only what changed.
  std::vector<Cell> shown_;
  int shownRows_ = 0, shownCols_ = 0;
  bool pictures_ = true;
  enum class Drawn { kNone, kHalfBlock, kSixel };
  Drawn inPicture_ = Drawn::kNone;  // how the terminal shows a picture, drawn past curses
  HalfBlockPicture halfBlock_;
  SixelPicture sixel_;
};

}  // namespace plat
