// Keys typed at the terminal: reads standard input directly (never through curses) and
// decodes it with KeyDecoder.
#pragma once
#include <functional>

#include "platform/keys.h"
#include "platform/terminal_keys.h"

namespace plat {

class TerminalKeys final : public KeySource {
 public:
  explicit TerminalKeys(int fd = 0);

  KeyCode Read() override;
  bool Pending() override;
  bool WaitFor(int ms) override;
  bool IsHeld(int scan) override;

  // Called from a wait when the terminal changed its size, so the screen can be drawn
  // anew at once rather than at the program's next screen change.
  void OnResize(std::function<void()> redraw) { onResize_ = std::move(redraw); }

 private:
  // Reads what the terminal has sent, waiting up to timeoutMs for the first byte.
  void Pump(int timeoutMs);
  void CheckResize();

  int fd_;
  bool closed_ = false;
  unsigned resizeSeen_ = 0;
  KeyDecoder decoder_;
  std::function<void()> onResize_;
};

}  // namespace plat
