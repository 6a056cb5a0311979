/*
 * Checks the list helpers behind the file selector: the sort modes, splitting names into parts,
 * reading a folder into a capped 1-based list, drawing a list pane, key navigation, incremental
 * search and the column listing of files. ListOf and Entries convert between vectors and the
 * 1-based BArr lists these helpers take, where only the first count slots matter. The fixture
 * tests create real files in progDir_, which GetFileList and ListFiles then read.
 */
#include "console/file_selector_lists.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>
#include <vector>

#include "console/keycodes.h"
#include "fixture.h"

namespace {

namespace fs = std::filesystem;

// The list gets at least as many slots as names, so a larger size leaves empty slots after them.
BArr<std::string> ListOf(const std::vector<std::string>& names, int size = 0) {
  BArr<std::string> list;
  list.Dim(1, std::max(size, int(names.size())));
  for (size_t i = 0; i < names.size(); ++i) list(int(i) + 1) = names[i];
  return list;
}

std::vector<std::string> Entries(const BArr<std::string>& list, int count) {
  std::vector<std::string> v;
  for (int i = 1; i <= count; ++i) v.push_back(list(i));
  return v;
}

using Names = std::vector<std::string>;

TEST(SortNames, EachModeOrdersAsItsRuleSays) {
  struct Case {
    int mode;
    Names in, out;
  };
  // kSortText compares without case character by character, so "A10" precedes "a2". kSortNatural
  // orders by extension, then base, then number by value, giving A, A1, A2, A10. The kSortWordNum
  // row expects shorter words ahead of longer ones, then numbers by value. kSortFolders puts "."
  // and ".." first and "_x" after the letters.
  const Case cases[] = {
      {kSortText, {"b.hex", "A10.hex", "a2.hex", "C"}, {"A10.hex", "a2.hex", "b.hex", "C"}},
      {kSortNatural,
       {"TEST10.HEX", "a.txt", "A10.HEX", "TEST9.HEX", "A2.HEX", "b.bin", "A1.HEX", "A.HEX"},
       {"b.bin", "A.HEX", "A1.HEX", "A2.HEX", "A10.HEX", "TEST9.HEX", "TEST10.HEX", "a.txt"}},
      {kSortWordNum,
       {"WORD10 x", "WORD9 b", "AB c", "WORD9 a", "XYZ1", "ABC2,z"},
       {"AB c", "ABC2,z", "XYZ1", "WORD9 a", "WORD9 b", "WORD10 x"}},
      {kSortFolders, {"zeta", "..", "Alpha", ".", "_x"}, {".", "..", "Alpha", "zeta", "_x"}},
  };
  for (const Case& c : cases) {
    BArr<std::string> list = ListOf(c.in);
    SortNames(list, int(c.in.size()), c.mode);
    EXPECT_EQ(Entries(list, int(c.in.size())), c.out) << "mode " << c.mode;
  }
}

// Three extensions, four bases and nine numbers give 108 names. The seed is fixed so every run
// shuffles alike. Sorting the tuples gives the wanted order because the number is compared as an
// int, so 9 precedes 10.
TEST(SortNames, NaturalOrderHoldsForLargeShuffledLists) {
  // Names with a known order: extension, then base, then number by value.
  std::vector<std::tuple<std::string, std::string, int>> keys;
  const char* exts[] = {".BIN", ".HEX", ".TXT"};
  const char* bases[] = {"A", "AB", "B", "LOG_"};
  for (const char* e : exts)
    for (const char* b : bases)
      for (int n : {0, 1, 2, 9, 10, 11, 99, 100, 1234}) keys.emplace_back(e, b, n);
  std::mt19937 rng(7);
  for (int round = 0; round < 5; ++round) {
    std::shuffle(keys.begin(), keys.end(), rng);
    Names names;
    for (auto& [e, b, n] : keys) names.push_back(b + std::to_string(n) + e);
    BArr<std::string> list = ListOf(names);
    SortNames(list, int(names.size()), kSortNatural);
    auto sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    Names want;
    for (auto& [e, b, n] : sorted) want.push_back(b + std::to_string(n) + e);
    ASSERT_EQ(Entries(list, int(names.size())), want) << "round " << round;
  }
}

TEST(SortNames, SortsOnlyUpToTheCount) {
  BArr<std::string> list = ListOf({"c", "b", "a"});
  // Only slots 1 and 2 are sorted; slot 3 keeps "a".
  SortNames(list, 2, kSortText);
  EXPECT_EQ(Entries(list, 3), (Names{"b", "c", "a"}));
}

TEST(SplitNames, NameNumAndWordNum) {
  struct Case {
    const char* name;
    const char* base;
    const char* number;
    const char* ext;
  };
  // The extension starts at the last dot, and the number is the digit run ending the part before
  // it. So "a.b.c9" has no number, and "v1.2" splits into v, 1 and ".2".
  const Case cases[] = {
      {"TEST10.HEX", "TEST", "10", ".HEX"},
      {"README", "README", "", ""},
      {"v1.2", "v", "1", ".2"},
      {"a.b.c9", "a.b", "", ".c9"},
      {"42", "", "42", ""},
  };
  for (const Case& c : cases) {
    std::string base, number, ext;
    SplitNameNum(c.name, base, number, ext);
    EXPECT_EQ(base, c.base) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    EXPECT_EQ(ext, c.ext) << c.name;
  }
  std::string word, number, rest;
  // Leading blanks are skipped, letters form the word and the digits after them the number. The
  // comma and blanks before the rest are dropped, and so is the trailing blank.
  SplitWordNum("  ab12, rest of it ", word, number, rest);
  EXPECT_EQ(word, "ab");
  EXPECT_EQ(number, "12");
  EXPECT_EQ(rest, "rest of it");
  SplitWordNum("single", word, number, rest);
  EXPECT_EQ(word, "single");
  EXPECT_EQ(number, "");
  EXPECT_EQ(rest, "");
}

class FileListTest : public Q3mTest {
 protected:
  void Touch(const std::string& name) { std::ofstream(progDir_ + "/" + name) << "x"; }
};

// Extension matching ignores case, folders whose names end in .hex are not listed as files,
// dot-files are listed, and a leading-blank name comes back trimmed. With "*" the files come in
// text order (A10 before A2), and mode 1 lists folders, dot-folders included, whatever the
// extension.
TEST_F(FileListTest, ListsFoldersAndFilesOfTheExtension) {
  for (const char* f : {"A1.HEX", "A10.HEX", "A2.HEX", "a.txt", ".hidden.hex", "  lead.hex"}) Touch(f);
  fs::create_directory(progDir_ + "/sub");
  fs::create_directory(progDir_ + "/Dir.hex");
  fs::create_directory(progDir_ + "/.git");
  BArr<std::string> list;
  list.Dim(1, 50);
  int count = -1;

  GetFileList("hex", 0, list, count);
  EXPECT_EQ(Entries(list, count), (Names{".hidden.hex", "A1.HEX", "A2.HEX", "A10.HEX", "lead.hex"}));

  GetFileList("*", 0, list, count);
  EXPECT_EQ(Entries(list, count),
            (Names{".hidden.hex", "a.txt", "A1.HEX", "A10.HEX", "A2.HEX", "lead.hex"}));

  GetFileList("*", 1, list, count);
  EXPECT_EQ(Entries(list, count), (Names{".", "..", ".git", "Dir.hex", "sub"}));
}

// Seven files cannot fit five slots, so the count stops at 5 with one slot holding kTooMuchFiles.
// With eight slots all seven fit and no marker is needed.
TEST_F(FileListTest, AFullListEndsInTheMarkerEntry) {
  for (int i = 1; i <= 7; ++i) Touch("f" + std::to_string(i) + ".bin");
  BArr<std::string> list;
  list.Dim(1, 5);
  int count = 0;
  GetFileList("bin", 0, list, count);
  ASSERT_EQ(count, 5);
  Names got = Entries(list, count);
  EXPECT_EQ(std::count(got.begin(), got.end(), kTooMuchFiles), 1);
  EXPECT_EQ(got.front(), kTooMuchFiles);  // sorted with the others: no extension comes first
  list.Dim(1, 8);
  GetFileList("bin", 0, list, count);
  EXPECT_EQ(count, 7);  // seven fit into eight slots
}

// Each drawn row is a blank, twelve name characters and a blank, and a name too long keeps its
// head followed by "...". Rows past the count are drawn blank in the normal colours.
TEST_F(FileListTest, DrawListFitsNamesAndMarksTheCursor) {
  BArr<std::string> list = ListOf({"short", "a_rather_long_file_name.hex", "third"});
  int top = 1, cursor = 2;
  DrawList(list, 5, 10, 12, 4, 3, top, cursor, 1, 0);
  EXPECT_EQ(Text(5, 10, 14), " short        ");
  EXPECT_EQ(Text(6, 10, 14), " a_rather_... ");
  EXPECT_EQ(Text(8, 10, 14), std::string(14, ' '));  // beyond the count
  EXPECT_TRUE(Coloured(6, 10, 14, 0, 15));
  EXPECT_TRUE(Coloured(5, 10, 14, 7, 0));
  EXPECT_TRUE(Coloured(8, 10, 14, 7, 0));

  // With the last argument set, a long name keeps its tail instead.
  DrawList(list, 5, 10, 12, 4, 3, top, cursor, 0, 1);
  EXPECT_EQ(Text(6, 10, 14), " ..._name.hex ");
  EXPECT_TRUE(Coloured(6, 10, 14, 7, 0));  // an inactive list shows no cursor

  // DrawListR clamps the cursor to the count, and pulls top back to 1 since three entries fit in
  // four rows.
  cursor = 9;
  top = 3;
  DrawListR(list, 5, 10, 12, 4, 3, top, cursor, 1);
  EXPECT_EQ(cursor, 3);
  EXPECT_EQ(top, 1);  // fewer entries than rows
}

TEST_F(FileListTest, ListKeyNavPagesAndHandsBackOtherKeys) {
  struct Case {
    plat::KeyCode key;
    int top, cursor;
    int wantTop, wantCursor;
  };
  // 50 entries, 10 rows.
  const Case cases[] = {
      {KeyDown, 1, 1, 1, 2},    {KeyUp, 1, 1, 1, 1},       {KeyDown, 1, 10, 2, 11},
      {KeyPgDn, 1, 3, 1, 10},   {KeyPgDn, 1, 10, 11, 20},  {KeyPgDn, 41, 50, 41, 50},
      {KeyPgUp, 11, 15, 11, 11}, {KeyPgUp, 11, 11, 1, 1},  {KeyEnd, 1, 1, 41, 50},
      {KeyHome, 41, 45, 1, 1},
  };
  for (const Case& c : cases) {
    plat::KeyCode key = c.key;
    int top = c.top, cursor = c.cursor;
    ListKeyNav(key, 10, 50, top, cursor);
    // Each key the helper handles is consumed and comes back as an empty code.
    EXPECT_EQ(key, "");
    EXPECT_EQ(top, c.wantTop) << "from " << c.top << "/" << c.cursor;
    EXPECT_EQ(cursor, c.wantCursor) << "from " << c.top << "/" << c.cursor;
  }
  plat::KeyCode other = KeyF1;
  int top = 1, cursor = 70;
  // A key it does not handle is returned unchanged, yet the out-of-range cursor 70 is still
  // clamped to 50.
  ListKeyNav(other, 10, 50, top, cursor);
  EXPECT_EQ(other, KeyF1);
  EXPECT_EQ(cursor, 50);  // held within the list all the same
  int emptyTop = 1, emptyCursor = 1;
  plat::KeyCode down = KeyDown;
  // An empty list leaves the cursor at 1.
  ListKeyNav(down, 10, 0, emptyTop, emptyCursor);
  EXPECT_EQ(emptyCursor, 1);
}

TEST_F(FileListTest, ListSearchFindsTheFirstEntryNotBelowTheTypedText) {
  BArr<std::string> list = ListOf({"alpha", "Beta", "BETAMAX", "gamma", "TE", "TEST"});
  struct Case {
    const char* typed;
    int cursor;
  };
  // The match ignores case and takes the first entry in list order that is not below the typed
  // text. "C" lands on gamma, "Z" past everything lands on the last entry, and empty text lands on
  // the first. Top is kept so the cursor stays within the three visible rows.
  const Case cases[] = {{"B", 2}, {"BETAM", 3}, {"C", 4}, {"TE", 5}, {"TES", 6}, {"Z", 6}, {"", 1}};
  for (const Case& c : cases) {
    int top = 1, cursor = 1;
    ListSearch(c.typed, list, 3, 6, top, cursor);
    EXPECT_EQ(cursor, c.cursor) << c.typed;
    EXPECT_LE(top, cursor);
    EXPECT_GT(top + 3, cursor);
  }
}

TEST_F(FileListTest, TypedSearchAppendsWithinOnePointTwoSeconds) {
  TypedSearch typed;
  typed.Reset();
  EXPECT_EQ(typed.Add("T"), "T");
  // The clock advances in microseconds, so 1.1 s still appends, while a gap of exactly 1.2 s
  // starts a new search text.
  Clock().Advance(1'100'000);
  EXPECT_EQ(typed.Add("E"), "TE");
  Clock().Advance(1'200'000);
  EXPECT_EQ(typed.Add("S"), "S");
}

TEST_F(FileListTest, ListFilesPrintsOrdinaryFilesInColumns) {
  for (const char* f : {"one.hex", "two.hex", "three.hex", "four.hex", ".hid.hex", "x.bin"}) Touch(f);
  Screen().Cls();
  // Row 1 shows the "Files: " heading with the "\*.hex" pattern. Names appear without extension in
  // 30-wide columns filled across and then down, sorted by text. The dot-file and the .bin file
  // are left out.
  ListFiles("hex", 30, 1);
  EXPECT_EQ(Row(1).substr(0, 7), "Files: ");
  EXPECT_NE(Row(1).find("\\*.hex"), std::string::npos);
  EXPECT_EQ(Text(2, 1, 60), "four                          one                           ");
  EXPECT_EQ(Text(3, 1, 60), "three                         two                           ");
  EXPECT_EQ(Row(4), std::string(80, ' '));
}

}  // namespace
