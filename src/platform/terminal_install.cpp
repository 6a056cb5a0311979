#include "platform/terminal_install.h"

#include <unistd.h>

#include <memory>
#include <stdexcept>

#include "platform/io.h"
#include "platform/terminal_key_source.h"
#include "platform/terminal_presenter.h"
#include "platform/window_presenter.h"

namespace plat {

namespace {

// The terminal shows text; a picture goes to a window where the desktop has one (the
// terminal then keeps the screen's text), else the terminal draws it.
class ConsolePresenter final : public Presenter {
 public:
  void Present(const Screen& screen) override {
    const bool window = screen.ShowsPicture() && window_.Available();
    if (window) {
      window_.Show(screen);
    } else {
      window_.Close();
    }
    terminal_.SetPictures(!window_.IsOpen());
    terminal_.Present(screen);
  }
  void SetTitle(const std::string& title) override {
    window_.SetTitle(title);
    terminal_.SetTitle(title);
  }
  void Bell(int hz, int ms) override { terminal_.Bell(hz, ms); }
  void Restore() override { terminal_.Restore(); }
  WindowPresenter& Window() { return window_; }

 private:
  TerminalPresenter terminal_;
  WindowPresenter window_;
};

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

void InstallTerminal() {
  if (!StdinIsTerminal()) throw std::runtime_error(kStdinNotTerminal);
  auto presenter = std::make_unique<ConsolePresenter>();
  auto keys = std::make_unique<TerminalKeys>(STDIN_FILENO);
  keys->SetFeed(&presenter->Window());
  // A resize while the program waits for a key redraws at once.
  keys->OnResize([] {
    TheIo().presented = ~uint64_t(0);
    Present();
  });
  Install(std::move(presenter), std::move(keys), std::make_unique<RealClock>());
}

}  // namespace plat
