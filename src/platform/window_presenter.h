// Shows the picture of a graphics screen in a window of the desktop (SDL2), each pixel
// scaled by a whole factor, and hands the keys typed in the window to the terminal's
// key decoder. Only the tiles that changed are drawn and sent to the window system.
#pragma once
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/screen.h"
#include "platform/terminal_key_source.h"

struct SDL_Window;

namespace plat {

class WindowPresenter final : public KeyFeed {
 public:
  WindowPresenter() = default;
  ~WindowPresenter() override;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Whether a window can be shown: the first call loads SDL and starts its video on the
  // display named by DISPLAY (X11) or WAYLAND_DISPLAY; without either, or when that
  // fails, never.
  bool Available();
  // Shows the shown page of the screen, opening the window or fitting it to a new size.
  void Show(const Screen& screen);
  // Closes the window (the program went back to text).
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  int Scale() const { return scale_; }
  void SetTitle(const std::string& title);

  // KeyFeed: keys come from the window while it is open.
  bool Live() const override { return window_ != nullptr; }
  void Take(std::string& bytes) override;

 private:
  void Open(int width, int height);
  void Paint(int x0, int y0, int w, int h);

  bool tried_ = false, available_ = false;
  SDL_Window* window_ = nullptr;
  int width_ = 0, height_ = 0, scale_ = 1;
  std::string title_ = "q3m";
  PictureCopy copy_;
  bool dropText_ = false;  // the text of a key already sent with Ctrl or Alt
};

}  // namespace plat
