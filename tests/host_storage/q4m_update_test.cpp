// Update packages, shell lines and reboots of the gen-4 host board's Linux through the
// host mailbox, against the simulated host board.
#include "host_storage/q4m_update.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "console/keycodes.h"
#include "host_files.h"
#include "q4m_host_support.h"
#include "sim/host_services.h"
#include "menu_checks.h"

namespace {

using Block = sim::HostServices::Block;

// Fixture that writes package files, runs the update routines against the simulated host services,
// and reads back the downloads, shell lines, reboots and screen rows those services record.
class Q4mUpdateTest : public Q4mHostTest {
 protected:
  // The services record each download's blocks and byte stream, its script and whether it ended,
  // as well as every shell line and the reboot count.
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  // A package of n bytes in a folder of the test (the program's by default).
  std::string Package(const std::string& name, size_t n, const std::string& folder = "") {
    std::string bytes;
    // Byte i is (13·i + 5) mod 256, for example 5, 18, 31. Neighbouring bytes therefore differ,
    // and a stream shifted by other than a multiple of 256 fails the comparison.
    for (size_t i = 0; i < n; ++i) bytes += char(i * 13 + 5);
    // An empty folder means the program folder, progDir_.
    WriteRaw((folder.empty() ? progDir_ : folder) + "/" + name, bytes);
    // The bytes are returned so a test can compare them with the stream the host received.
    return bytes;
  }
  // The screen lines from the first that starts with the text.
  std::vector<std::string> LinesFrom(const std::string& first, int count) {
    std::vector<std::string> out;
    // Rows are read from 1 to 25 and collection stops as soon as count rows are held.
    for (int r = 1; r <= 25 && int(out.size()) < count; ++r) {
      std::string row = Row(r);
      // Trailing spaces are cut. On an all-blank row, find_last_not_of gives npos, npos + 1 wraps
      // to 0 and the row becomes "".
      row.erase(row.find_last_not_of(' ') + 1);
      // Collection starts at the first row that begins with the text and then takes the rows below
      // it, blank ones included.
      if (!out.empty() || row.rfind(first, 0) == 0) out.push_back(row);
    }
    return out;
  }
};

TEST_F(Q4mUpdateTest, ScriptNamesComeFromThePackageName) {
  // The expected script name is the package name up to its first underscore or its first ".tar.gz"
  // in any case, whichever comes first, followed by ".sh". For example, Tool_A_B gives Tool,
  // Pkg.tar.gz.tar.gz gives Pkg, and Pkg.tgz is not cut at all, giving Pkg.tgz.sh.
  const std::pair<const char*, const char*> table[] = {
      {"UpdateFpga_Q4m_45.tar.gz", "UpdateFpga.sh"}, {"Tool_A_B.tar.gz", "Tool.sh"}, {"Package.tar.gz", "Package.sh"},
      {"Pack_.tar.gz", "Pack.sh"},  {"Pkg.tar.gz.tar.gz", "Pkg.sh"}, {"Pkg.TAR.GZ", "Pkg.sh"},
      {"Pkg.tgz", "Pkg.tgz.sh"}};
  // The package name is streamed into each failure so a failing row can be told apart.
  for (auto [package, script] : table) EXPECT_EQ(Q4mScriptName(package), script) << package;
}

TEST_F(Q4mUpdateTest, APackageGoesAsHeaderAndBlocksAndItsScriptIsRun) {
  // 65537 bytes is 128 blocks of 512 bytes plus 1 byte, which is why a short last block is
  // expected.
  const std::string bytes = Package("pkg_1.tar.gz", 65537);
  // The second argument 0 asks for no reboot, so the reboot count stays 0.
  Q4mUpdRbf("pkg_1.tar.gz", 0);
  ASSERT_EQ(Services().Downloads().size(), 1u);
  const sim::HostServices::Download& d = Services().Downloads()[0];
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(d.path, "/tmp/pkg_1.tar.gz");
  EXPECT_EQ(d.script, "pkg.sh");
  EXPECT_EQ(Services().Reboots(), 0);

  // The header in two blocks, then 128 blocks of 512 bytes and one of 1 byte.
  ASSERT_EQ(d.blocks.size(), 2u + 128u + 1u);
  // Only the first header block has mode 1 and every later block has mode 0. Offsets run on
  // without gaps: 0, 512, then 1024 + 512·k.
  EXPECT_EQ((std::vector<uint32_t>{uint32_t(d.blocks[0].mode), d.blocks[0].count, d.blocks[0].offset}),
            (std::vector<uint32_t>{1, 512, 0}));
  EXPECT_EQ((std::vector<uint32_t>{uint32_t(d.blocks[1].mode), d.blocks[1].count, d.blocks[1].offset}),
            (std::vector<uint32_t>{0, 512, 512}));
  for (size_t k = 0; k < 128; ++k) {
    const Block& b = d.blocks[2 + k];
    ASSERT_EQ(b.mode, 0);
    ASSERT_EQ(b.count, 512u);
    ASSERT_EQ(b.offset, 1024u + 512u * k);
  }
  EXPECT_EQ(d.blocks.back().count, 1u);
  // The last block starts at 1024 + 128·512 = 66560 and carries the single remaining byte.
  EXPECT_EQ(d.blocks.back().offset, 66560u);

  const std::string stream(d.stream.begin(), d.stream.end());
  // The first 12 header bytes are compared exactly as given, bytes 12 to 307 must all be zero, and
  // the package starts at 1024, the end of the two header blocks.
  EXPECT_EQ(stream.substr(0, 12), std::string("\x01\x00\x00\x04\x0C\x00\x00\x00\x00\x00\x00\x00", 12));
  EXPECT_EQ(stream.substr(12, 308 - 12), std::string(308 - 12, '\0'));
  EXPECT_EQ(stream.substr(1024), bytes);
  // The extra parentheses keep the braced list's commas from splitting the macro's arguments.
  EXPECT_EQ((LinesFrom("Update Q4M RBF:", 7)),
            (std::vector<std::string>{"Update Q4M RBF: pkg_1.tar.gz", "", "Script name pkg.sh using file pkg_1.tar.gz",
                                      "", "Load Data:  65537 bytes", "", "Request script execution..."}));
  EXPECT_TRUE(frames_->shots.empty()) << "no error line";
}

TEST_F(Q4mUpdateTest, TheEndStepWaitsForTheScriptAndTheRebootComesOnlyWhenAsked) {
  // A host whose script runs for a second: the end step must wait for it.
  Start("host.linux.script_ms = 1000");
  // A package of 0 bytes still gets the full 1024-byte header.
  Package("Empty.tar.gz", 0);
  // With 1 as the second argument the host reboots once after the script ends. The 1000 ms script
  // still fits inside the 20000 ms wait an empty package gets.
  Q4mUpdRbf("Empty.tar.gz", 1);
  ASSERT_EQ(Services().Downloads().size(), 1u);
  const sim::HostServices::Download& d = Services().Downloads()[0];
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(d.script, "Empty.sh");
  EXPECT_EQ(d.stream.size(), 1024u) << "the header only";
  EXPECT_EQ(Services().Reboots(), 1);
  EXPECT_TRUE(frames_->shots.empty()) << "no time-out";
}

// The end step waits size / 1024 + 20000 ms for the script: 100 KB give 20100 ms, an
// empty package 20000 ms. A script that ends just inside is awaited; one just longer
// times the step out. The bus is slowed down on both sides alike (5 pairs of handshake
// reads a millisecond, not 560): the program counts the wait in polls of its own rate,
// and 20 seconds take 100,000 polls instead of eleven million.
TEST_F(Q4mUpdateTest, TheScriptsTimeOutGrowsWithThePackage) {
  struct Case {
    size_t size;
    int scriptMs;
    bool late;
  } cases[] = {{100 * 1024, 20099, false}, {100 * 1024, 20101, true}, {0, 19999, false}, {0, 20001, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, script " + std::to_string(c.scriptMs) + " ms");
    // Start replaces the scenario on every pass, so each case begins with no downloads and its own
    // script time.
    Start("host.cpu.read_ns = 100000\nhost.linux.script_ms = " + std::to_string(c.scriptMs));
    // The poll rate is set after Start and matches the slowed bus, so the program's count of polls
    // still measures simulated milliseconds.
    G.gDprPollsPerMs = 5;
    Package("Big.tar.gz", c.size);
    // Only a late script raises the time-out error, which waits for a key. Queuing F9 only then
    // keeps Keys().Left() at 0 in both kinds of case.
    if (c.late) Press({"F9"});
    Q4mUpdRbf("Big.tar.gz", 0);
    ASSERT_EQ(Services().Downloads().size(), 1u);
    // The error is found by its "Timo " prefix.
    EXPECT_EQ(ErrorShown("Timo "), c.late);
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

TEST_F(Q4mUpdateTest, MissingOrUnsafePackagesSendNothing) {
  // No key is queued for this call: a missing file only prints "Cannot open file" and does not
  // wait.
  Q4mUpdRbf("nothere_1.tar.gz", 1);
  EXPECT_EQ(LinesFrom("Cannot open file", 1), (std::vector<std::string>{"Cannot open file nothere_1.tar.gz"}));
  // The names carry a semicolon, a space and "$(...)". Each one is rejected with an error that
  // waits for the queued "a".
  for (const char* name : {"a;reboot_1.tar.gz", "my pkg.tar.gz", "x$(id).tar.gz"}) {
    Package(name, 10);
    Press({"a"});
    Q4mUpdRbf(name, 1);
    EXPECT_TRUE(ErrorShown(std::string("Q4mUpdRbf - Invalid name: ") + name)) << name;
  }
  // No rejected package reaches the host, and no reboot happens even though each call asked for
  // one.
  EXPECT_TRUE(Services().Downloads().empty());
  EXPECT_EQ(Services().Reboots(), 0);
}

TEST_F(Q4mUpdateTest, ABareNameIsTakenFromTheProgramFolder) {
  // The 700-byte package sits in the program folder and a 3-byte one with the same name sits in
  // the working folder.
  const std::string bytes = Package("Prog_2.tar.gz", 700);
  std::filesystem::create_directories(progDir_ + "/work");
  Package("Prog_2.tar.gz", 3, progDir_ + "/work");
  ASSERT_EQ(chdir((progDir_ + "/work").c_str()), 0);
  // The stream matches the 700 bytes, so the bare name was resolved in the program folder and not
  // in the current directory.
  Q4mUpdRbf("Prog_2.tar.gz", 0);
  ASSERT_EQ(Services().Downloads().size(), 1u);
  const std::vector<uint8_t>& s = Services().Downloads()[0].stream;
  EXPECT_EQ(std::string(s.begin() + 1024, s.end()), bytes);
}

TEST_F(Q4mUpdateTest, TheMenuSendsShellLinesPackagesAndReboots) {
  std::filesystem::create_directories(progDir_ + "/pkgs");
  const std::string bytes = Package("upd_2.tar.gz", 1500, progDir_ + "/pkgs");
  ASSERT_EQ(chdir((progDir_ + "/pkgs").c_str()), 0);
  // Keys in order: C with a typed line, C with an empty answer, K, R, L answered with Enter, then
  // Esc to leave the menu.
  Press({"C", "ls -l /tmp", "Enter", "C", "Enter", "K", "R", "L", "Enter", "Esc"});
  ShowQ4mUpdateMenu();
  // The typed line comes first, and the empty C adds nothing. Two remount-rw, remove, remount-ro
  // groups follow, the first using plain rm and the second rm -f.
  EXPECT_EQ(Services().ShellLines(),
            (std::vector<std::string>{"ls -l /tmp", "mount -o remount,rw /", "rm /home/root/info/package-version.txt",
                                      "mount -o remount,ro /", "mount -o remount,rw /",
                                      "rm -f /home/root/info/package-version.txt", "mount -o remount,ro /"}));
  ASSERT_EQ(Services().Downloads().size(), 1u);
  const sim::HostServices::Download& d = Services().Downloads()[0];
  // L with a bare Enter sent the package from the working folder pkgs, not from the program
  // folder.
  EXPECT_EQ(d.path, "/tmp/upd_2.tar.gz");
  EXPECT_EQ(std::string(d.stream.begin() + 1024, d.stream.end()), bytes);
  EXPECT_EQ(Services().Reboots(), 2) << "R, and the package's reboot";

  bool menu = false, keysColoured = false;
  for (const Frames::Shot& s : frames_->shots) {
    // The menu counts as drawn when the title, the L label on row 4 and the Q label on row 8
    // appear in one shot.
    menu |= s.RowText(1).rfind("Update Menu Q4m", 0) == 0 && s.RowText(4).rfind(" <L> Load Update Script", 0) == 0 &&
            s.RowText(8).rfind(" <Q>", 0) == 0;
    // In row 5 the key letter C at column 3 and column 2 beside it carry colour 14, while column 6
    // of the label carries 7. This checks that only the key part is coloured.
    keysColoured |= s.At(5, 3).ch == 'C' && s.At(5, 3).fg == 14 && s.At(5, 2).fg == 14 && s.At(5, 6).fg == 7;
  }
  EXPECT_TRUE(menu);
  EXPECT_TRUE(keysColoured);
}

TEST_F(Q4mUpdateTest, KeysReachTheirRoutines) {
  // Esc quits just as Q and q do, lower-case l and k reach their routines, and x reaches none.
  ExpectKeysReach(Q4mUpdateMenuKeys(), {{"q", "quit"},
                                        {"Q", "quit"},
                                        {plat::KeyCode(KeyEsc), "quit"},
                                        {"l", "LoadUpdatePackage"},
                                        {"C", "LinuxCommand"},
                                        {"k", "KillVersion"},
                                        {"R", "HostDwlCheck"},
                                        {"x", ""}});
}

TEST_F(Q4mUpdateTest, ScreenSnapshot) {
  // With no keys queued, the menu throws at its first key read and leaves its first drawing for
  // the snapshot.
  EXPECT_THROW(ShowQ4mUpdateMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/q4m_update_menu.txt"));
}

}  // namespace
