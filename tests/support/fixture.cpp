/*
 * Gives each test its own temporary folder tree, used as both the program folder and drive C, plus
 * a virtual clock, scripted keys and a headless presenter. SetUp makes the program's end throw
 * plat::ProgramEnded, records each started program instead of running it, and then resets program
 * state through the static hooks when they are set. TearDown first checks the simulated unit's
 * protocol faults against the ones the test declared, then undoes the platform settings and
 * deletes the tree. The three hooks are shared by every test.
 */
#include "fixture.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/state_reset.h"

namespace fs = std::filesystem;

// Null hooks change what the fixture does: SetUp falls back to plat::ResetAllState, no unit is
// removed, ProtocolFaults returns an empty list, and CheckProtocolFaults checks nothing.
void (*Q3mTest::resetProgram)() = nullptr;
void (*Q3mTest::removeUnit)() = nullptr;
std::vector<std::string> (*Q3mTest::unitProtocolFaults)(bool clear) = nullptr;

void Q3mTest::SetUp() {
  char cwd[PATH_MAX];
  // If getcwd fails, "/" is kept, so TearDown always has a folder to go back to.
  oldCwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  std::string tmpl = (fs::temp_directory_path() / "q3m-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside tmpl's own buffer, so afterwards tmpl holds the path of the
  // folder it created.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  root_ = tmpl;
  progDir_ = root_ + "/prog";
  driveC_ = root_ + "/c";
  settingsDir_ = driveC_ + "/Q3MConfig";
  fs::create_directories(progDir_);
  fs::create_directories(settingsDir_);
  // Relative file names, such as a trace file named in a scenario, now resolve inside this test's
  // program folder.
  ASSERT_EQ(chdir(progDir_.c_str()), 0);

  plat::ResetDriveRoots();
  plat::SetDriveRoot('C', driveC_);
  plat::SetExePath(progDir_);

  // The raw pointers are taken before ownership moves into plat::Install. The keys hold a
  // reference to the clock, so the clock must be made first.
  auto clock = std::make_unique<plat::VirtualClock>();
  clock_ = clock.get();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock_);
  keys_ = keys.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  plat::TheIo().screen = plat::Screen();

  // Throwing unwinds out of the call under test, so a test can catch the end code and reason
  // rather than have the process stop.
  plat::SetEndHandler([](int code, const std::string& why) { throw plat::ProgramEnded(code, why); });
  // Nothing is run. The path and arguments are recorded and programStatus_ is returned as if the
  // program had exited with it.
  plat::SetProgramRunner([this](const std::string& p, const std::vector<std::string>& a) {
    started_.push_back({p, a});
    return programStatus_;
  });
  // A unit a test left installed goes with the rest of the state.
  if (removeUnit) removeUnit();
  if (resetProgram)
    resetProgram();
  else
    plat::ResetAllState();
}

void Q3mTest::TearDown() {
  CheckProtocolFaults();
  if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldCwd_;
  plat::SetEndHandler({});
  plat::SetProgramRunner({});
  plat::ResetDriveRoots();
  plat::SetExePath("");
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

void Q3mTest::Press(std::initializer_list<std::string> names) {
  for (const auto& n : names) keys_->Type(n);
}

void Q3mTest::PressAt(int64_t ms, const std::string& name) {
  plat::KeyCode k = plat::KeyByName(name);
  // A name that KeyByName does not know is queued as the name's own text.
  keys_->PushAt(ms, k.empty() ? name : k);
}

std::string Q3mTest::Row(int row) const { return plat::Scr().RowText(row); }

// Columns are 1-based, so Text(3, 1, 5) is the first five characters of row 3.
std::string Q3mTest::Text(int row, int col, int len) const { return Row(row).substr(size_t(col - 1), size_t(len)); }

// Returns false at the first cell with any other colour pair. A len of 0 gives true.
bool Q3mTest::Coloured(int row, int col, int len, int fg, int bg) const {
  for (int c = col; c < col + len; ++c) {
    plat::Cell cell = plat::Scr().At(row, c);
    if (cell.fg != fg || cell.bg != bg) return false;
  }
  return true;
}

void Q3mTest::ExpectProtocolFaults(std::initializer_list<std::string> texts) {
  // An empty list accepts any fault. Otherwise each text is matched as a substring.
  if (texts.size() == 0) anyFaultExpected_ = true;
  faultsExpected_.insert(faultsExpected_.end(), texts.begin(), texts.end());
}

std::vector<std::string> Q3mTest::ProtocolFaults() const {
  return unitProtocolFaults ? unitProtocolFaults(false) : std::vector<std::string>{};
}

void Q3mTest::CheckProtocolFaults() {
  if (!unitProtocolFaults) return;
  bool unexpected = false;
  // Asks with true, where ProtocolFaults asks with false.
  for (const std::string& fault : unitProtocolFaults(true)) {
    if (anyFaultExpected_) continue;
    // The count of the faults not kept goes with the ones kept.
    if (fault.starts_with("(") && !unexpected) continue;
    bool expected = false;
    for (const std::string& text : faultsExpected_) expected = expected || fault.find(text) != std::string::npos;
    // Once set, unexpected stays true for the rest of the list.
    unexpected = unexpected || !expected;
    if (!expected)
      ADD_FAILURE() << "protocol fault: " << fault
                    << "\n(the program did what the board's protocol does not allow; a test that means to"
                       " cause it says so with ExpectProtocolFaults)";
  }
}
