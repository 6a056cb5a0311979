// The lists behind the file selector: reading a folder into a 1-based text list, the
// four sort orders, drawing a list window and moving its cursor by keys and by typing.
// Other screens with a list of names (the folder browser, the list editor) use them too.
#pragma once
#include <string>

#include "base/barray.h"
#include "platform/keys.h"

// The entry that takes the last slot of a list when a folder holds more entries than fit.
inline const std::string kTooMuchFiles = "ZZZZZZ_TOO_MUCH_FILES";

// Folders (folderFlag 1: every folder, "." and ".." among them) or the files "*." + ext
// (every entry that is not a folder) of the current folder, from position 1, sorted.
void GetFileList(const std::string& ext, int folderFlag, BArr<std::string>& list, int& count);

// Entry n of a list of count entries; "" for n outside them.
std::string EntryAt(const BArr<std::string>& list, int count, int n);

// Sort orders of SortNames; letters compare without regard to case in all of them.
enum SortMode { kSortText = 0, kSortNatural = 1, kSortWordNum = 2, kSortFolders = 3 };
// Sorts entries 1 to count in place; entries that compare equal are never swapped.
void SortNames(BArr<std::string>& list, int count, int mode);

// Extension (from the last ".", dot included), base before it, and the digits at the end
// of the base moved into the number.
void SplitNameNum(const std::string& name, std::string& base, std::string& number, std::string& ext);
// First word (blank, comma or tab delimited) with its trailing digits moved into the
// number, and the text behind the word's delimiter as the rest; all three trimmed.
void SplitWordNum(const std::string& name, std::string& word, std::string& number, std::string& rest);

// Draws rows of the list from (row, col), each a blank, the name fitted to width and a
// blank: black on white for the cursor entry of an active list, else grey on black. A
// longer name keeps its end ("..." first) when shortenLeft is set, else its start.
// Keeps the cursor within the list and top so that the cursor row shows.
void DrawList(const BArr<std::string>& list, int row, int col, int width, int rows, int count,
              int& top, int& cursor, int active, int shortenLeft);
// DrawList with over-long names shortened at their end.
void DrawListR(const BArr<std::string>& list, int row, int col, int width, int rows, int count,
               int& top, int& cursor, int active);

// Up, Down, PgUp, PgDn, Home and End move the cursor; a key used is emptied, any other
// one is handed back unchanged.
void ListKeyNav(plat::KeyCode& key, int rows, int count, int& top, int& cursor);
// Puts the cursor on the first entry whose start, upper-cased, is not below the typed
// text; past the end it stays on the last entry.
void ListSearch(const std::string& typed, const BArr<std::string>& list, int rows, int count,
                int& top, int& cursor);

// The typed search text of a list: a key typed less than 1.2 s (12 tenths of the seconds
// timer) after the previous one is appended, any later one starts the text anew.
struct TypedSearch {
  std::string text;
  long atTenths = 0;
  // Empties the text and notes the time.
  void Reset();
  // Adds a typed key and returns the text to search for.
  const std::string& Add(const std::string& key);
};

// Prints "Files: ", the current folder, "\*." and ext, then the names of the ordinary
// files of that extension in columns of colWidth (without their extension when cutExt
// is set), starting a new line before 80 characters.
void ListFiles(const std::string& ext, int colWidth, int cutExt);
