// The terminal presenter against a pseudo-terminal of type xterm-256color: what it sends
// for a frame, and that every end of the program gives the terminal back the same way.
#include "platform/terminal_presenter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "pseudo_terminal.h"

namespace {

// What leaves full-screen mode on xterm-256color: attributes off, the terminal's own
// palette back (the presenter redefines it), cursor on, main screen.
const std::string kLeave = std::string("\033(B\033[m") + "\033]104\007" + "\033[?12l\033[?25h" + "\033[?1049l\033[23;0;0t";

class TerminalPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* term = std::getenv("TERM");
    oldTerm_ = term ? term : "";
    hadTerm_ = term != nullptr;
    setenv("TERM", "xterm-256color", 1);
  }
  void TearDown() override {
    if (hadTerm_) setenv("TERM", oldTerm_.c_str(), 1);
    else unsetenv("TERM");
  }
  // A screen full of text in several colours.
  static plat::Screen Busy() {
    plat::Screen s;
    s.ShowCursor(false);
    for (int r = 1; r <= 25; ++r) {
      s.Locate(r, 1);
      s.SetColor(r % 16, (r / 3) % 8);
      s.Print(std::string(r == 25 ? 79 : 80, char('A' + r % 26)));
    }
    return s;
  }

  PseudoTerminal pty_;
  std::string oldTerm_;
  bool hadTerm_ = false;
};

TEST_F(TerminalPresenterTest, AValueThatChangesOnAStillScreenCostsACursorMoveAndItsCharacters) {
  plat::TerminalPresenter p(pty_.Slave(), pty_.Slave());
  plat::Screen s = Busy();
  p.Present(s);
  pty_.Drain();
  for (int i = 0; i < 5; ++i) {
    const std::string value(8, char('a' + i));
    s.Locate(12, 40);
    s.SetColor(10, 0);
    s.Print(value);
    const long writes = p.Writes(), bytes = p.Bytes();
    p.Present(s);
    const std::string sent = pty_.Drain(100);
    EXPECT_EQ(p.Writes() - writes, 1) << i;
    EXPECT_EQ(p.Bytes() - bytes, long(sent.size()));
    if (i == 0) {
      // The first time its foreground is set: the frame before ended in another one on
      // the same background.
      EXPECT_EQ(sent, "\033[12;40H\033[92m" + value);
    } else {
      // Then it stays set from the frame before: a move and the eight characters.
      EXPECT_EQ(sent, "\033[12;40H" + value) << i;
      EXPECT_LE(sent.size(), 20u) << i;
    }
  }
  // Nothing changed: nothing sent.
  p.Present(s);
  EXPECT_EQ(pty_.Drain(50), "");
}

TEST_F(TerminalPresenterTest, TextOverBlankCellsCostsOneCursorMoveAndItsCharacters) {
  // The blanks between the words are unchanged cells: the cursor crosses them by
  // writing them again, which costs less than moving it over them.
  const std::string prompt = "Enter the name of the file to load";  // 34 characters
  struct Case {
    const char* what;
    int fg;
    std::string text;
    std::string sent;
  } cases[] = {
      {"in the colours of the blanks", 7, prompt, "\033[10;5H" + prompt},
      {"in another foreground", 14, prompt, "\033[10;5H\033[93m" + prompt},
      // Where writing the blanks costs more than a move, the cursor moves.
      {"two words far apart", 7, "a" + std::string(34, ' ') + "b", "\033[10;5Ha\033[10;40Hb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::TerminalPresenter p(pty_.Slave(), pty_.Slave());
    plat::Screen s;
    s.ShowCursor(false);
    p.Present(s);
    pty_.Drain();
    s.Locate(10, 5);
    s.SetColor(c.fg, 0);
    s.Print(c.text);
    const long bytes = p.Bytes();
    p.Present(s);
    EXPECT_EQ(pty_.Drain(100), c.sent);
    EXPECT_EQ(p.Bytes() - bytes, long(c.sent.size()));
  }
}

TEST_F(TerminalPresenterTest, AFullFrameSetsBothColoursInOneSequenceAndOnlyWhenTheyChange) {
  plat::TerminalPresenter p(pty_.Slave(), pty_.Slave());
  plat::Screen s;
  s.ShowCursor(false);
  s.SetColor(14, 1);
  s.Locate(3, 5);
  s.Print("ab");
  p.Present(s);
  const std::string sent = pty_.Drain(100);
  // Bright yellow on blue: ANSI 11 and 4 in the terminal's redefined palette.
  EXPECT_NE(sent.find("\033[93;44mab"), std::string::npos);
  EXPECT_EQ(sent.find("\033[93;44m"), sent.rfind("\033[93;44m"));
  // The palette goes to the terminal (colour 1, blue: 0x0000AA, to the thousandth).
  EXPECT_NE(sent.find("\033]4;4;rgb:00/00/A9\033\\"), std::string::npos);
}

TEST_F(TerminalPresenterTest, RestoreLeavesFullScreenModeAndGivesThePaletteBack) {
  plat::TerminalPresenter p(pty_.Slave(), pty_.Slave());
  p.Present(Busy());
  pty_.Drain();
  p.Restore();
  EXPECT_EQ(pty_.Drain(100), kLeave);
  p.Restore();
  EXPECT_EQ(pty_.Drain(50), "") << "once";
}

// Every signal that ends the program leaves the terminal as a normal end does.
TEST_F(TerminalPresenterTest, EverySignalThatEndsTheProgramRestoresTheTerminalTheSameWay) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      plat::TerminalPresenter p(pty_.Slave(), pty_.Slave());
      p.Present(Busy());
      write(pty_.Slave(), "|", 1);  // the mark where the end begins
      raise(sig);
      _exit(99);
    }
    int status = 0;
    std::string sent;
    while (waitpid(child, &status, WNOHANG) == 0) sent += pty_.Drain(10);
    sent += pty_.Drain(50);
    const size_t mark = sent.rfind('|');
    ASSERT_NE(mark, std::string::npos);
    EXPECT_EQ(sent.substr(mark + 1), kLeave);
    if (sig == SIGQUIT) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "then the signal's own action";
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig);
    }
  }
}

}  // namespace

TEST(TerminalLocale, TheLocaleForCharacterTypesTellsWhetherTheTerminalTakesUtf8) {
  struct Case {
    const char *lcAll, *lcCtype, *lang;
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", true},
      {nullptr, nullptr, "de_DE.utf8", true},
      {nullptr, nullptr, "sr_RS.UTF-8@latin", true},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, nullptr, true},  // none set: the terminal speaks UTF-8 all the same
      {nullptr, nullptr, "C", true},
      {"POSIX", nullptr, nullptr, true},
      {nullptr, nullptr, "de_DE", false},  // a locale without a codeset is ISO 8859
      {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, "ja_JP.eucJP", false},
      {nullptr, "en_US.ISO-8859-1", "en_US.UTF-8", false},  // LC_CTYPE before LANG
      {"en_US.UTF-8", "en_US.ISO-8859-1", nullptr, true},    // LC_ALL before both
      {"", "", "fr_FR.UTF-8", true},                         // an empty variable counts as unset
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::LocaleSaysUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " " << (c.lang ? c.lang : "-");
}
