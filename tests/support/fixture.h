// The bench every test stands on: a fresh program state, the headless screen, scripted
// keys on a virtual clock, and a temporary program folder and settings folder.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/io.h"
#include "platform/program_end.h"
#include "platform/scripted_keys.h"

// The statement must end the program with the given exit code.
#define EXPECT_PROGRAM_END(stmt, expected)                                   \
  do {                                                                       \
    try {                                                                    \
      stmt;                                                                  \
      ADD_FAILURE() << "the program did not end";                            \
    } catch (const plat::ProgramEnded& ended__) {                            \
      EXPECT_EQ(ended__.code, (expected)) << "exit code";                    \
    }                                                                        \
  } while (0)

// The statement must end the program as a failed run that gives this reason.
#define EXPECT_PROGRAM_FAILS(stmt, reason)                                   \
  do {                                                                       \
    try {                                                                    \
      stmt;                                                                  \
      ADD_FAILURE() << "the program did not end";                            \
    } catch (const plat::ProgramEnded& ended__) {                            \
      EXPECT_EQ(ended__.code, plat::kFailedEnd) << "exit code";              \
      EXPECT_EQ(ended__.why, (reason));                                      \
    }                                                                        \
  } while (0)

struct StartedProgram {
  std::string program;
  std::vector<std::string> args;
};

class Q3mTest : public ::testing::Test {
 public:
  // How a test's start puts the program's state back: every registered reset of the
  // files linked in, or, where the whole program is linked, its own reset with the
  // hooks it installs; a simulated unit a test left installed is removed first. The
  // support of the layers above sets these once, as the program is loaded.
  static void (*resetProgram)();
  static void (*removeUnit)();
  // The protocol faults the installed simulated unit recorded, as "model: text" lines
  // (none without a unit); with clear they are also forgotten. Set by the support of the
  // simulated unit.
  static std::vector<std::string> (*unitProtocolFaults)(bool clear);

 protected:
  void SetUp() override;
  void TearDown() override;

  plat::VirtualClock& Clock() { return *clock_; }
  plat::ScriptedKeys& Keys() { return *keys_; }
  plat::Screen& Screen() { return plat::Scr(); }
  int64_t NowMs() const { return clock_->NowMs(); }

  // Keys typed ahead, by name ("F9", "Ctrl-R", "Shift-Tab", "a"); a text that is no
  // key name is typed character by character.
  void Press(std::initializer_list<std::string> names);
  // A key that arrives at the given virtual time.
  void PressAt(int64_t ms, const std::string& name);

  // Protocol faults (sim/protocol_faults.h): a test fails when the simulated unit
  // recorded a fault the test did not ask for. A test that injects or expects faults
  // says so: with no texts any fault may come; with texts, faults whose line contains
  // one of them. Expectations add up over the test.
  void ExpectProtocolFaults(std::initializer_list<std::string> texts = {});
  // The faults recorded so far by the installed unit, as "model: text" lines.
  std::vector<std::string> ProtocolFaults() const;
  // Fails the test for each fault recorded and not expected, and forgets them all (run at
  // the test's end and before a unit is replaced).
  void CheckProtocolFaults();

  // A screen row as text (code page 437 bytes), whole or from a column for a length.
  std::string Row(int row) const;
  std::string Text(int row, int col, int len) const;
  int Fg(int row, int col) const { return plat::Scr().At(row, col).fg; }
  int Bg(int row, int col) const { return plat::Scr().At(row, col).bg; }
  // Whether every cell of the range has these colours.
  bool Coloured(int row, int col, int len, int fg, int bg) const;

  // Host folders of the test: the program folder (the current folder at the start),
  // and drive C:, under which "C:\Q3MConfig" is the settings folder.
  std::string root_, progDir_, driveC_, settingsDir_;
  // Local tools the program started, and the status the next ones report.
  std::vector<StartedProgram> started_;
  int programStatus_ = 0;

 private:
  bool anyFaultExpected_ = false;
  std::vector<std::string> faultsExpected_;
  plat::VirtualClock* clock_ = nullptr;
  plat::ScriptedKeys* keys_ = nullptr;
  std::string oldCwd_;
};
