// A bench for the codec-board genlock routines: the simulated unit with a trace of the
// window, the genlock model and its control block at hand, the screens shown recorded,
// and the genlock accesses of the trace read back as register operations.
#pragma once
#include <string>
#include <vector>

#include "frames.h"
#include "settings/global_vars.h"
#include "sim/genlock.h"
#include "sim_fixture.h"

class GlkAppTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  // A unit of the scenario with the trace "g.trc"; the screens shown from now on.
  void Install(const std::string& scenario) {
    InstallSim("trace = g.trc\n" + scenario);
    frames_ = &Frames::Install();
  }
  sim::Genlock& Glk() { return *Sim().Find<sim::Genlock>(); }
  sim::GlkControl& Ctl() { return Glk().Control(); }
  // The output-standard word and its flags byte (register 9) as the block holds them.
  int OutWord() { return (Glk().Register(9) & 0x1F) << 8 | Glk().Register(8); }
  int OutFlags() { return Glk().Register(9) & 0xE0; }
  // Whether the error line (row 24, white on light red) showed the text.
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  // Whether some screen showed the text at (row, col) in the colour on black.
  bool Showed(int row, int col, const std::string& text, int fg) const {
    return frames_->Shown(row, col, text, fg, 0);
  }

  // The genlock register operations traced since Mark: "<index>=<value>" for a write,
  // "R<index>" for a read, indices and values in hexadecimal.
  void Mark() { mark_ = TraceAccesses("g.trc").size(); }
  std::vector<std::string> GlkOps() {
    std::vector<std::string> ops;
    std::string index;
    auto all = TraceAccesses("g.trc");
    for (size_t i = mark_; i < all.size(); ++i) {
      const std::string& l = all[i];  // "1B301 8 W 12"
      const std::string value = l.substr(10);
      if (l.rfind("1B301 8 W", 0) == 0) index = Trim0(value);
      else if (l.rfind("1B300 8 W", 0) == 0) ops.push_back(index + "=" + value);
      else if (l.rfind("1B300 8 R", 0) == 0) ops.push_back("R" + index);
    }
    return ops;
  }

  Frames* frames_ = nullptr;

 private:
  static std::string Trim0(const std::string& hex) { return hex[0] == '0' ? hex.substr(1) : hex; }
  size_t mark_ = 0;
};
