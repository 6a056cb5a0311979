/*
 * Implements the list tools behind the selector. GetFileList fills 1-based BArr lists from the
 * current folder and sorts them through SortNames, whose comparisons go through Greater and its
 * per-mode helpers. DrawList, ListKeyNav and ListSearch each finish with Hold, which keeps cursor
 * and top consistent with count and the window height, so callers may move the cursor freely and
 * rely on the correction. TypedSearch joins quickly typed keys into the text that ListSearch looks
 * up.
 */
#include "console/file_selector_lists.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/text_split.h"
#include "console/keycodes.h"
#include "platform/io.h"
#include "platform/paths.h"

void GetFileList(const std::string& ext, int folderFlag, BArr<std::string>& list, int& count) {
  count = 0;
  const int size = list.Hi();
  // An empty array, or one not counted from 1, gets count 0.
  if (size < 1 || list.Lo() > 1) return;
  const std::string pattern = "*." + ext;
  for (const plat::DirEntry& e : plat::ListDir(".")) {
    if (folderFlag ? !e.folder : (e.folder || !plat::MatchWild(e.name, pattern))) continue;
    // With size 300 at most 299 names are kept. A 300th entry puts the marker in slot 300 and sets
    // count to 300.
    if (count >= size - 1) {
      // No room for this one: the last slot says so and listing stops.
      list(size) = kTooMuchFiles;
      count = size;
      break;
    }
    list(++count) = LTrim(e.name);
  }
  // Folders sort by rank, files of all extensions in plain text order, and a single extension
  // naturally, so FILE9 comes before FILE10.
  SortNames(list, count, folderFlag ? kSortFolders : (ext == "*" ? kSortText : kSortNatural));
}

std::string EntryAt(const BArr<std::string>& list, int count, int n) {
  return n >= 1 && n <= count ? list(n) : std::string();
}

namespace {

// Compares two digit strings by their value; an empty one counts as 0.
int CompareNumbers(const std::string& a, const std::string& b) {
  // Leading zeros are skipped, so "007" equals "7", and a longer digit run is larger, so "12"
  // beats "9".
  size_t ia = a.find_first_not_of('0'), ib = b.find_first_not_of('0');
  std::string_view va = ia == std::string::npos ? std::string_view() : std::string_view(a).substr(ia);
  std::string_view vb = ib == std::string::npos ? std::string_view() : std::string_view(b).substr(ib);
  if (va.size() != vb.size()) return va.size() < vb.size() ? -1 : 1;
  int c = va.compare(vb);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The digits at the end of a text, cut off it.
std::string CutTrailingDigits(std::string& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] >= '0' && s[n - 1] <= '9') --n;
  std::string digits = s.substr(n);
  s.resize(n);
  return digits;
}

bool GreaterNatural(const std::string& a, const std::string& b) {
  std::string baseA, numA, extA, baseB, numB, extB;
  SplitNameNum(a, baseA, numA, extA);
  SplitNameNum(b, baseB, numB, extB);
  // The extension decides first, then the base, then the number: FILE9.TXT and FILE10.TXT differ
  // only in 9 against 10.
  if (extA != extB) return extA > extB;
  if (baseA != baseB) return baseA > baseB;
  return CompareNumbers(numA, numB) > 0;
}

bool GreaterWordNum(const std::string& a, const std::string& b) {
  std::string wordA, numA, restA, wordB, numB, restB;
  SplitWordNum(a, wordA, numA, restA);
  SplitWordNum(b, wordB, numB, restB);
  // With the same word, the number and then the rest decide. Different words sort shorter first,
  // so Z comes before AB.
  if (wordA == wordB) {
    int n = CompareNumbers(numA, numB);
    return n != 0 ? n > 0 : restA > restB;
  }
  if (wordA.size() != wordB.size()) return wordA.size() > wordB.size();
  return wordA > wordB;
}

int FolderRank(const std::string& s) { return s == "." ? 0 : (s == ".." ? 1 : 2); }

bool GreaterFolders(const std::string& a, const std::string& b) {
  int ra = FolderRank(a), rb = FolderRank(b);
  if (ra != rb) return ra > rb;
  // Names of rank 2 compare as text, while equal ranks below 2 are the same name and never swap.
  return ra == 2 && a > b;
}

// Whether a must come behind b; std::string compares bytes as unsigned, as the
// character codes of the names.
bool Greater(const std::string& a, const std::string& b, int mode) {
  // Upper-cased copies make every mode ignore case.
  const std::string ua = UCase(a), ub = UCase(b);
  switch (mode) {
    case kSortNatural: return GreaterNatural(ua, ub);
    case kSortWordNum: return GreaterWordNum(ua, ub);
    case kSortFolders: return GreaterFolders(ua, ub);
    default: return ua > ub;
  }
}

// Keeps the cursor on an entry (1 when the list is empty) and the top where the
// cursor row shows.
void Hold(int rows, int count, int& top, int& cursor) {
  if (rows < 1) rows = 1;
  // A list shorter than the window always shows from its first entry.
  if (count < rows) top = 1;
  if (cursor > count) cursor = count;
  // Clamping to count first and then to 1 leaves an empty list with cursor 1.
  if (cursor < 1) cursor = 1;
  if (cursor < top) top = cursor;
  // With rows 14, cursor 20 and top 1, top becomes 7 so the cursor sits on the last row.
  if (cursor > top + rows - 1) top = cursor - rows + 1;
  if (top < 1) top = 1;
}

}  // namespace

void SortNames(BArr<std::string>& list, int count, int mode) {
  count = std::min(count, list.Hi());
  if (count < 2 || list.Lo() > 1) return;
  // For each gap, passes repeat until one swaps nothing, each stopping at the last swap of the one
  // before. The final gap-1 passes are a bubble sort, so the list ends fully ordered.
  int gap = count / 2;
  while (gap > 0) {
    int limit = count - gap;
    for (;;) {
      int lastSwap = 0;
      for (int i = 1; i <= limit; ++i) {
        if (Greater(list(i), list(i + gap), mode)) {
          std::swap(list(i), list(i + gap));
          lastSwap = i;
        }
      }
      if (lastSwap == 0) break;
      limit = lastSwap;
    }
    // Half the gap, rounded to the nearest integer with halves to the even one.
    gap = gap / 2 + ((gap % 4) == 3 ? 1 : 0);
  }
}

void SplitNameNum(const std::string& name, std::string& base, std::string& number, std::string& ext) {
  // A name without a dot is all base and has an empty extension.
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    base = name;
    ext.clear();
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot);
  }
  number = CutTrailingDigits(base);
}

void SplitWordNum(const std::string& name, std::string& word, std::string& number, std::string& rest) {
  int pos = 1, found = 0;
  GetWord(name, pos, word, found);
  // pos is 1-based, hence pos - 1; a pos past the end leaves rest empty.
  rest = pos <= int(name.size()) ? Trim(name.substr(size_t(pos - 1))) : std::string();
  number = CutTrailingDigits(word);
  word = Trim(word);
}

void DrawList(const BArr<std::string>& list, int row, int col, int width, int rows, int count,
              int& top, int& cursor, int active, int shortenLeft) {
  Hold(rows, count, top, cursor);
  plat::Screen& scr = plat::Scr();
  const size_t w = size_t(std::max(width, 0));
  for (int i = 1; i <= rows; ++i) {
    const int n = top + i - 1;
    // Rows past count or outside the array are drawn blank, so older text is overwritten.
    std::string name = (n <= count && n >= list.Lo() && n <= list.Hi()) ? list(n) : std::string();
    std::string field;
    if (name.size() <= w) {
      field = name + std::string(w - name.size(), ' ');
    } else if (w >= 3) {
      // Width 33 with a 40-character name gives the first 30 characters plus "...", or "..." plus
      // the last 30 when shortenLeft is set.
      field = shortenLeft ? "..." + name.substr(name.size() - (w - 3)) : name.substr(0, w - 3) + "...";
    } else {
      field = name.substr(0, w);
    }
    if (n == cursor && active) {
      scr.SetColor(0, 15);
    } else {
      scr.SetColor(7, 0);
    }
    scr.Locate(row + i - 1, col);
    scr.Print(" " + field + " ");
  }
}

void DrawListR(const BArr<std::string>& list, int row, int col, int width, int rows, int count,
               int& top, int& cursor, int active) {
  DrawList(list, row, col, width, rows, count, top, cursor, active, 0);
}

void ListKeyNav(plat::KeyCode& key, int rows, int count, int& top, int& cursor) {
  if (key == KeyUp) {
    --cursor;
  } else if (key == KeyDown) {
    ++cursor;
  } else if (key == KeyPgUp) {
    // PgUp first jumps to the top row, and pressed again there it goes a window further up. With
    // top 7 and cursor 10 it gives 7, then -7, which Hold turns into 1.
    cursor = cursor == top ? cursor - rows : top;
  } else if (key == KeyPgDn) {
    const int bottom = top + rows - 1;
    cursor = cursor == bottom ? cursor + rows : bottom;
  } else if (key == KeyHome) {
    cursor = 1;
  } else if (key == KeyEnd) {
    cursor = count;
  } else {
    // Other keys only get the positions corrected and stay in key for the caller.
    Hold(rows, count, top, cursor);
    return;
  }
  key.clear();
  Hold(rows, count, top, cursor);
}

void ListSearch(const std::string& typed, const BArr<std::string>& list, int rows, int count,
                int& top, int& cursor) {
  const size_t n = typed.size();
  count = std::min(count, list.Hi());
  // If every entry sorts below the text, the cursor ends on the last one.
  int found = count;
  for (int i = std::max(1, list.Lo()); i <= count; ++i) {
    // Only the first n characters count, so typed "AB" finds ABC but not AA.
    std::string head = UCase(list(i)).substr(0, n);
    head.resize(n, '\0');  // a shorter name counts as padded with the lowest character
    if (head >= typed) {
      found = i;
      break;
    }
  }
  cursor = found;
  Hold(rows, count, top, cursor);
}

namespace {
// Converts the seconds timer to tenths: 3.47 s gives 3470, then 34.
long NowTenths() { return long(std::llround(plat::Timer() * 1000.0) / 100); }
}  // namespace

void TypedSearch::Reset() {
  text.clear();
  atTenths = NowTenths();
}

const std::string& TypedSearch::Add(const std::string& key) {
  long now = NowTenths();
  // A key 1.1 s after the previous one extends the text; one 1.2 s or more later starts it anew.
  if (now - atTenths < 12) {
    text += key;
  } else {
    text = key;
  }
  atTenths = now;
  return text;
}

void ListFiles(const std::string& ext, int colWidth, int cutExt) {
  plat::Screen& scr = plat::Scr();
  scr.Print("Files: " + plat::CurDir() + "\\*." + ext);
  scr.NewLine();
  BArr<std::string> names;
  int count = 0;
  std::vector<plat::DirEntry> entries = plat::ListDir(".");
  // Sized to the folder's entry count, at least 1, so every match fits.
  names.Dim(1, int(std::max<size_t>(entries.size(), 1)));
  for (const plat::DirEntry& e : entries)
    if (!e.folder && !e.hidden && !e.system && plat::MatchWild(e.name, "*." + ext)) names(++count) = e.name;
  SortNames(names, count, kSortText);
  const size_t w = size_t(std::max(colWidth, 1));
  for (int i = 1; i <= count; ++i) {
    std::string name = names(i);
    // A name without a dot stays whole, since substr up to npos takes all of it.
    if (cutExt) name = name.substr(0, name.rfind('.'));
    name.resize(w, ' ');
    // A name that would pass column 79 starts a new line unless the print position is already at
    // column 1. With width 13, column 67 fits and column 68 wraps.
    if (scr.Pos() > 1 && scr.Pos() + int(w) - 1 > 79) scr.NewLine();
    scr.Print(name);
  }
  if (scr.Pos() > 1) scr.NewLine();
}
