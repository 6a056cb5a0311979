#include "platform/terminal_install.h"

#include <unistd.h>

#include <memory>

#include "platform/io.h"
#include "platform/terminal_key_source.h"
#include "platform/terminal_presenter.h"

namespace plat {

void InstallTerminal() {
  auto presenter = std::make_unique<TerminalPresenter>();
  auto keys = std::make_unique<TerminalKeys>(STDIN_FILENO);
  // A resize while the program waits for a key redraws at once.
  keys->OnResize([] {
    TheIo().presented = ~uint64_t(0);
    Present();
  });
  Install(std::move(presenter), std::move(keys), std::make_unique<RealClock>());
}

}  // namespace plat
