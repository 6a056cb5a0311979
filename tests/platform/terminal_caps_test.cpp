#include "platform/terminal_caps.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

// The terminal library reads the same entries: it is the reference. Its own header
// defines macros with common names, so the few calls are declared here.
struct term;
extern "C" {
int setupterm(const char* term, int fd, int* error);
char* tigetstr(const char* name);
int tigetnum(const char* name);
int tigetflag(const char* name);
char* tiparm(const char* format, ...);
struct term* set_curterm(struct term* t);
int del_curterm(struct term* t);
}

namespace {

namespace fs = std::filesystem;

std::string Plain(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "$<") == 0 && s.find('>', i) != std::string::npos) {
      i = s.find('>', i);
      continue;
    }
    out += s[i];
  }
  return out;
}

std::string LibStr(const char* name) {
  const char* s = tigetstr(name);
  return !s || s == reinterpret_cast<const char*>(-1) ? "" : s;
}

// Whether the terminal library knows the type; when it does, every capability the
// presenter uses must read the same from our own reading of the entry.
bool SameAsLibrary(const char* type) {
  int error = 0;
  if (setupterm(type, STDOUT_FILENO, &error) != 0) return false;
  plat::TerminalCaps caps;
  EXPECT_TRUE(caps.Load(type)) << type;
  const struct {
    const char* name;
    const std::string& ours;
    bool plain;
  } strings[] = {
      {"sgr0", caps.sgr0, true},   {"bold", caps.bold, true},   {"rev", caps.rev, true},
      {"smcup", caps.smcup, true}, {"rmcup", caps.rmcup, true}, {"civis", caps.civis, true},
      {"cnorm", caps.cnorm, true}, {"clear", caps.clear, true}, {"el", caps.el, true},
      {"bel", caps.bel, true},     {"oc", caps.oc, true},       {"rmam", caps.rmam, true},
      {"smam", caps.smam, true},   {"cup", caps.cup, false},    {"setaf", caps.setaf, false},
      {"setab", caps.setab, false}, {"setf", caps.setf, false}, {"setb", caps.setb, false},
      {"initc", caps.initc, false},
  };
  for (const auto& s : strings)
    EXPECT_EQ(s.ours, s.plain ? Plain(LibStr(s.name)) : LibStr(s.name)) << type << " " << s.name;
  EXPECT_EQ(caps.colours, std::max(tigetnum("colors"), 0)) << type;
  // The parameterised strings expand as the library expands them (each colour twice:
  // the second comes from what the first made).
  auto expand = [](const std::string& format, long a, long b = 0) {
    const char* s = format.empty() ? nullptr : tiparm(format.c_str(), a, b);
    return s ? Plain(s) : std::string();
  };
  for (const auto& [row, col] : {std::pair{0, 0}, {4, 9}, {24, 79}, {99, 199}})
    EXPECT_EQ(caps.Cup(row, col), expand(LibStr("cup"), row, col)) << type;
  for (int pass = 0; pass < 2; ++pass)
    for (int n = 0; n < 16 && !LibStr("setaf").empty(); ++n) {
      EXPECT_EQ(caps.Fg(n), expand(LibStr("setaf"), n)) << type << " colour " << n;
      EXPECT_EQ(caps.Bg(n), expand(LibStr("setab"), n)) << type << " colour " << n;
    }
  // Components 0 to 1000, as the colours' own table gives them, and the edges.
  for (const auto& [n, r, g, b] : {std::array{0, 0, 0, 0}, {1, 1000, 1000, 1000}, {9, 333, 667, 4},
                                   {15, 1000, 0, 999}, {200, 500, 500, 500}, {7, 1001, 0, -1}}) {
    const std::string format = LibStr("initc");
    const char* s = format.empty() ? nullptr : tiparm(format.c_str(), n, r, g, b);
    EXPECT_EQ(caps.InitColour(n, r, g, b), s ? Plain(s) : std::string()) << type << " " << n << " " << r << " " << g;
  }
  EXPECT_EQ(caps.canChange, tigetflag("ccc") > 0) << type;
  EXPECT_EQ(caps.autoMargin, tigetflag("am") > 0) << type;
  EXPECT_EQ(caps.eatNewlineGlitch, tigetflag("xenl") > 0) << type;
  del_curterm(set_curterm(nullptr));
  return true;
}

class TerminalCapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("q3m-terminfo-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    const char* t = std::getenv("TERMINFO");
    hadTerminfo_ = t != nullptr;
    oldTerminfo_ = t ? t : "";
  }
  void TearDown() override {
    if (hadTerminfo_) setenv("TERMINFO", oldTerminfo_.c_str(), 1);
    else unsetenv("TERMINFO");
    fs::remove_all(dir_);
  }
  fs::path dir_;
  bool hadTerminfo_ = false;
  std::string oldTerminfo_;
};

TEST_F(TerminalCapsTest, EveryInstalledTypeReadsAsTheTerminalLibraryReadsIt) {
  int known = 0;
  for (const char* type : {"xterm-256color", "xterm", "linux", "vt100", "vt220", "screen", "screen-256color",
                           "tmux-256color", "rxvt-unicode-256color", "ansi", "dumb", "cygwin", "Eterm", "sun"})
    known += SameAsLibrary(type);
  EXPECT_GE(known, 4) << "the base types (xterm, linux, vt100, dumb...) are always installed";
}

TEST_F(TerminalCapsTest, AnEntryWithLargeNumbersAndOneFoundThroughTerminfoReadAlike) {
  // Values above 32767 make the compiler write numbers of 32 bits.
  const fs::path source = dir_ / "q3m.src";
  std::ofstream(source) << "q3m-test-direct|test entry with many colours,\n"
                           "\tam, ccc, xenl, colors#0x1000000, pairs#0x10000,\n"
                           "\tcup=\\E[%i%p1%d;%p2%dH, sgr0=\\E[m$<2>, bel=^G,\n"
                           "\tsetaf=\\E[38;5;%p1%dm, setab=\\E[48;5;%p1%dm,\n";
  const std::string compile = "tic -x -o '" + dir_.string() + "' '" + source.string() + "' 2>/dev/null";
  if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "tic is not installed";
  setenv("TERMINFO", dir_.c_str(), 1);
  ASSERT_TRUE(SameAsLibrary("q3m-test-direct"));
  plat::TerminalCaps caps;
  ASSERT_TRUE(caps.Load("q3m-test-direct"));
  EXPECT_EQ(caps.colours, 0x1000000);
  EXPECT_EQ(caps.sgr0, "\033[m");
  EXPECT_TRUE(caps.canChange && caps.autoMargin && caps.eatNewlineGlitch);
  EXPECT_EQ(caps.Cup(4, 9), "\033[5;10H");
}

TEST_F(TerminalCapsTest, UnknownTypesAndNamesOutsideTheFoldersAreRefused) {
  setenv("TERMINFO", dir_.c_str(), 1);
  // A readable file reached by a path in the name is still no type.
  fs::path xterm;
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    if (xterm.empty() && fs::exists(fs::path(system) / "x" / "xterm")) xterm = fs::path(system) / "x" / "xterm";
  ASSERT_FALSE(xterm.empty()) << "xterm is a base type";
  fs::create_directories(dir_ / "x");
  fs::copy_file(xterm, dir_ / "x" / "xterm-copy");
  plat::TerminalCaps caps;
  EXPECT_TRUE(caps.Load("xterm-copy"));
  for (const char* bad : {"", "no-such-terminal-type", "../x/xterm-copy", "x/xterm-copy", ".hidden"})
    EXPECT_FALSE(caps.Load(bad)) << bad;
  EXPECT_FALSE(caps.Load(nullptr));
  // A file that is no compiled entry is not taken for one.
  std::ofstream(dir_ / "x" / "xgarbage") << "not a terminfo entry";
  EXPECT_FALSE(caps.Load("xgarbage"));
}

TEST_F(TerminalCapsTest, StringsThatWouldReadATextParameterExpandToNothing) {
  setenv("TERMINFO", dir_.c_str(), 1);
  fs::create_directories(dir_ / "q");
  // The entry the fuzzer found: its cursor move ends in "%1049l", the length of a text
  // parameter, which made the terminal library read the row number as a text's address.
  fs::copy_file(fs::path(Q3M_TESTS_DIR) / "platform" / "terminfo" / "text_param.bin", dir_ / "q" / "q3m-fuzz");
  plat::TerminalCaps fuzzed;
  ASSERT_TRUE(fuzzed.Load("q3m-fuzz"));
  EXPECT_EQ(fuzzed.Cup(24, 79), "");

  // Text operations in every spelling are refused; numbers with printf's flags and a
  // character constant "s" are not text.
  const struct {
    const char* cup;
    const char* expected;
  } cases[] = {
      {"\\E[%p1%s;%p2%dH", ""},
      {"\\E[%p1%l%d;%p2%dH", ""},
      {"\\E[%p1%:-5s;%p2%dH", ""},
      {"\\E[%p1%1049l;%p2%dH", ""},
      {"\\E[%p1%1:49l;%p2%dH", ""},
      {"\\E[%i%p1%:-3d;%p2%dH", "\033[5  ;10H"},
      {"\\E[%p1%'s'%+%c;%p2%%%dH", "\033[w;%9H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cup);
    const fs::path source = dir_ / "q3m.src";
    std::ofstream(source) << "q3m-test-text|test entry,\n\tcup=" << c.cup << ",\n";
    const std::string compile = "tic -x -o '" + dir_.string() + "' '" + source.string() + "' 2>/dev/null";
    if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "tic is not installed";
    plat::TerminalCaps caps;
    ASSERT_TRUE(caps.Load("q3m-test-text"));
    EXPECT_EQ(caps.Cup(4, 9), c.expected);
  }
}

}  // namespace
