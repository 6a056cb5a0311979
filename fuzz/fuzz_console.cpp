#include "fuzz_console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>

#include "settings/global_vars.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/program_end.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace fuzz {

namespace {

// An operator who types what a target asks for and otherwise presses the space bar
// whenever the program waits for a key, and also now and then while it only polls, so
// that no loop that waits for a key runs for ever.
class Operator final : public plat::KeySource {
 public:
  static constexpr int kPollsPerKey = 64;

  explicit Operator(plat::VirtualClock& clock) : clock_(clock) {}
  plat::KeyCode Read() override {
    if (queue_.empty() && ++idle_ % kPollsPerKey == 0) queue_.push_back(" ");
    if (queue_.empty()) return "";
    plat::KeyCode k = queue_.front();
    queue_.pop_front();
    return k;
  }
  bool Pending() override {
    if (queue_.empty() && ++idle_ % kPollsPerKey == 0) queue_.push_back(" ");
    return !queue_.empty();
  }
  bool WaitFor(int ms) override {
    if (queue_.empty()) {
      clock_.Advance(int64_t(ms > 0 ? ms : 1) * 1000);
      queue_.push_back(" ");
    }
    return true;
  }
  bool IsHeld(int) override { return false; }
  void Type(std::string_view text) {
    for (char c : text) queue_.push_back(plat::KeyCode(1, c));
    queue_.push_back("\r");
  }

 private:
  plat::VirtualClock& clock_;
  std::deque<plat::KeyCode> queue_;
  long idle_ = 0;
};

Operator* g_operator = nullptr;

}  // namespace

const std::string& Console() {
  static const std::string folder = [] {
    // In memory where the system has such a folder: a target writes a file per input.
    std::error_code ec;
    const bool shm = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0;
    std::string tmpl = ((shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
                        "q3m-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) {
      std::perror("q3m fuzz folder");
      std::abort();
    }
    // The folder goes when the target ends (crash artifacts are written elsewhere).
    static const std::string removed = tmpl;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removed, ec);
    });
    plat::ResetDriveRoots();
    plat::SetDriveRoot('C', tmpl);
    plat::SetExePath(tmpl);
    auto clock = std::make_unique<plat::VirtualClock>();
    auto keys = std::make_unique<Operator>(*clock);
    g_operator = keys.get();
    plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
    plat::SetEndHandler([](int code, const std::string& why) { throw plat::ProgramEnded(code, why); });
    plat::SetProgramRunner([](const std::string&, const std::vector<std::string>&) { return 1; });
    ResetProgramState();
    return tmpl;
  }();
  return folder;
}

void Type(std::string_view text) {
  Console();
  g_operator->Type(text);
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Console() + "/" + name;
  // A new file rather than the old one cut short, which some file systems write out to
  // the disk at once.
  std::remove(path.c_str());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

void InstallUnit() {
  Console();
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
}

}  // namespace fuzz
