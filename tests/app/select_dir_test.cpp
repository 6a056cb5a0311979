// The folder chooser: its screen, choosing, the reload keys, typing to search, and the
// list position it keeps between calls.
#include "app/select_dir.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "settings/global_vars.h"
#include "base/text.h"
#include "fixture.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

std::string Padded(const std::string& s, size_t w) { return s + std::string(w - s.size(), ' '); }

// Runs an action once, when the program has read all but `left` of the scripted keys
// and shows its screen again.
class ActionAtKey final : public plat::Presenter {
 public:
  ActionAtKey(plat::ScriptedKeys& keys, size_t left, std::function<void()> action)
      : keys_(keys), left_(left), action_(std::move(action)) {}
  void Present(const plat::Screen&) override {
    if (action_ && keys_.Left() == left_) {
      action_();
      action_ = nullptr;
    }
  }

 private:
  plat::ScriptedKeys& keys_;
  size_t left_;
  std::function<void()> action_;
};

class SelectDirTest : public Q3mTest {
 protected:
  void MakeFolders(std::initializer_list<const char*> names) {
    for (const char* n : names) fs::create_directory(progDir_ + "/" + n);
  }
  // One choice; err_ keeps what the chooser left of the error text.
  std::string Choose() {
    std::string result = "unset";
    SelectDir("Select code folder", "<Esc> back", err_, result);
    return result;
  }
  // The list row i (1 to 14) as shown: a blank, 76 characters, a blank.
  std::string ListRow(int i) { return Text(6 + i, 2, 78); }
  std::string Entry(const std::string& name) { return " " + Padded(name, 76) + " "; }
  std::string Here() { return fs::current_path().string(); }

  std::string err_;
};

TEST_F(SelectDirTest, ShowsTitlePathListKeysAndInfo) {
  MakeFolders({"code"});
  EXPECT_THROW(Choose(), plat::KeysExhausted);
  EXPECT_EQ(Text(2, 2, 79), Padded(" Select code folder", 78) + " ");
  EXPECT_TRUE(Coloured(2, 2, 78, 15, 1));
  EXPECT_EQ(Bg(2, 80), 8);
  EXPECT_EQ(Text(4, 2, 6), " Path:");
  EXPECT_TRUE(Coloured(4, 2, 6, 15, 1));
  const std::string path = plat::WinPath(progDir_);
  const std::string upper = UCase(path);
  ASSERT_LE(upper.size(), 70u);
  EXPECT_EQ(Text(4, 8, 72), " " + Padded(upper, 70) + " ");
  EXPECT_TRUE(Coloured(4, 8, 72, 7, 0));
  EXPECT_EQ(Text(6, 2, 78), Padded(" Directories:", 78));
  EXPECT_TRUE(Coloured(6, 2, 78, 15, 1));
  EXPECT_EQ(ListRow(1), Entry("."));
  EXPECT_TRUE(Coloured(7, 2, 78, 0, 15));  // the cursor
  EXPECT_EQ(ListRow(2), Entry(".."));
  EXPECT_EQ(ListRow(3), Entry("code"));
  EXPECT_TRUE(Coloured(9, 2, 78, 7, 0));
  EXPECT_EQ(ListRow(4), Entry(""));
  EXPECT_EQ(Text(22, 3, 70), "Use Keys: <Up> <Dw> <Pup> <Pdw> <Home> <End> <A-Z> <0-9> <Enter> <Esc>");
  EXPECT_TRUE(Coloured(22, 3, 70, 7, 8));
  EXPECT_EQ(Text(24, 3, 77), Padded("<Esc> back", 77));
  EXPECT_TRUE(Coloured(24, 3, 77, 15, 8));
  EXPECT_EQ(Bg(25, 1), 8);  // the chooser's screen is cleared in colour 8
}

TEST_F(SelectDirTest, ErrorTextIsShownOnceInItsColoursAndEmptied) {
  err_ = "No code folder chosen";
  Press({"Down"});
  EXPECT_THROW(Choose(), plat::KeysExhausted);
  EXPECT_EQ(err_, "");
  EXPECT_EQ(Text(24, 3, 77), Padded("<Esc> back", 77));  // the redraw after the key

  err_ = "No code folder chosen";
  EXPECT_THROW(Choose(), plat::KeysExhausted);
  EXPECT_EQ(Text(24, 3, 76), Padded(" No code folder chosen", 76));
  EXPECT_TRUE(Coloured(24, 3, 76, 15, 12));
}

TEST_F(SelectDirTest, LongPathsAreCutWithDots) {
  std::string deep = progDir_;
  while (plat::WinPath(deep).size() <= 70) deep += "/Sub_Folder_Level";
  fs::create_directories(deep);
  ASSERT_TRUE(plat::ChDir(plat::WinPath(deep)));
  EXPECT_THROW(Choose(), plat::KeysExhausted);
  EXPECT_EQ(Text(4, 8, 72), " " + UCase(plat::CurDir()).substr(0, 67) + "... ");
}

TEST_F(SelectDirTest, EnterChoosesASubFolderWithoutEnteringIt) {
  MakeFolders({"alpha", "beta"});
  const std::string home = Here();
  Press({"Down", "Down", "Down", "Enter"});
  EXPECT_EQ(Choose(), "beta");
  EXPECT_EQ(Here(), home);
  EXPECT_EQ(G.gBkColor, 0);
  EXPECT_EQ(Bg(25, 1), 0);
  EXPECT_EQ(Row(2), std::string(80, ' '));
}

TEST_F(SelectDirTest, EscReturnsTheEmptyText) {
  MakeFolders({"alpha"});
  Press({"Down", "Down", "Esc"});
  EXPECT_EQ(Choose(), "");
  EXPECT_EQ(G.gBkColor, 0);
}

TEST_F(SelectDirTest, WithoutSubFoldersOnlyDotsAreListedAndEnterOnThemReloads) {
  const std::string home = Here();
  // A folder made while the list is shown appears only after Enter on ".." reads it again.
  Press({"Down", "Enter", "Down", "Down", "Enter"});
  plat::TheIo().presenter = std::make_unique<ActionAtKey>(Keys(), 4, [this] { MakeFolders({"late"}); });
  EXPECT_EQ(Choose(), "late");
  EXPECT_EQ(Here(), home);

  fs::remove(progDir_ + "/late");
  Press({"Enter", "Enter", "Esc"});
  EXPECT_EQ(Choose(), "");
  EXPECT_EQ(G.gDirSelRow, 1);
}

TEST_F(SelectDirTest, SpaceReadsTheListAgain) {
  MakeFolders({"one"});
  Press({"Down", "Down", "Down", " ", "Down", "Enter"});
  plat::TheIo().presenter = std::make_unique<ActionAtKey>(Keys(), 5, [this] { MakeFolders({"two"}); });
  EXPECT_EQ(Choose(), "two");
}

TEST_F(SelectDirTest, TypedLettersSearchAndAPauseStartsANewSearch) {
  MakeFolders({"AA", "ABC", "ABD", "B1", "BZ", "C9"});
  Press({"a", "b", "Enter"});
  EXPECT_EQ(Choose(), "ABC");

  Press({"A", "B", "D", "Enter"});
  EXPECT_EQ(Choose(), "ABD");

  const int64_t t = NowMs();
  PressAt(t, "B");
  PressAt(t + 1100, "Z");  // within 1.2 s: "BZ"
  PressAt(t + 1200, "Enter");
  EXPECT_EQ(Choose(), "BZ");

  const int64_t t2 = NowMs();
  PressAt(t2, "B");
  PressAt(t2 + 1200, "C");  // 1.2 s later: a new search for "C"
  PressAt(t2 + 1300, "Enter");
  EXPECT_EQ(Choose(), "C9");
}

TEST_F(SelectDirTest, ListPositionIsKeptBetweenCalls) {
  MakeFolders({"a1", "a2", "a3"});
  Press({"Down", "Down", "Esc"});
  EXPECT_EQ(Choose(), "");
  EXPECT_EQ(G.gDirSelRow, 3);
  Press({"Down", "Enter"});
  EXPECT_EQ(Choose(), "a2");
}

}  // namespace
