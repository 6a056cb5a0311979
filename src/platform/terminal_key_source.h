// Keys typed at the terminal: reads standard input directly (never through curses) and
// decodes it with KeyDecoder.
#pragma once
#include <functional>
#include <string>

#include "platform/keys.h"
#include "platform/terminal_keys.h"

namespace plat {

// Another place where keys are typed, in the terminal's byte language (the graphics
// window). Its keys join the terminal's in one decoder and one queue.
class KeyFeed {
 public:
  virtual ~KeyFeed() = default;
  // Whether keys can come from it now; while they can, waits look at it every few
  // milliseconds.
  virtual bool Live() const = 0;
  // Appends the bytes of the keys typed since the last call.
  virtual void Take(std::string& bytes) = 0;
};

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
  // Keys of the feed are read with the terminal's; the feed must outlive this object.
  void SetFeed(KeyFeed* feed) { feed_ = feed; }

 private:
  // Reads what the terminal has sent, waiting up to timeoutMs for the first byte.
  void Pump(int timeoutMs);
  void CheckResize();

  int fd_;
  bool closed_ = false;
  unsigned resizeSeen_ = 0;
  KeyDecoder decoder_;
  std::function<void()> onResize_;
  KeyFeed* feed_ = nullptr;
};

}  // namespace plat
