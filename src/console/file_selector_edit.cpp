/*
 * Edits a 1-based text list in one key loop and keeps it in text order. Each change stores the
 * text that should stay under the cursor in keep and sets resort. The next pass then sorts the
 * list and puts the cursor back on that text. Moving and typed search use the shared list helpers
 * with an 18-row window.
 */
#include "console/file_selector.h"

#include <algorithm>

#include "base/text.h"
#include "console/file_selector_lists.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/program_end.h"

namespace {

constexpr int kEditRows = 18;

void BlankRow24() { PrintAt(24, 1, 7, 8, std::string(78, ' ')); }

}  // namespace

void EditTxtList(const std::string& title, BArr<std::string>& list, int& count, int& cursor,
                 int editFlag) {
  plat::Screen& scr = plat::Scr();
  scr.SetColor(7, 8);
  scr.Cls();
  if (list.Lo() > 1) return;  // entries are counted from 1
  // count is clamped to 0..Hi, so a count larger than the array never indexes past it.
  count = std::clamp(count, 0, std::max(list.Hi(), 0));
  // Kept so that Esc can give the caller back its own cursor.
  const int cursorOnEntry = cursor;
  std::string keep = EntryAt(list, count, cursor);
  bool resort = true;
  int top = 1;
  TypedSearch typed;
  typed.Reset();

  for (;;) {
    if (resort) {
      SortNames(list, count, kSortText);
      cursor = 1;
      for (int i = 1; i <= count; ++i) {
        if (list(i) == keep) {
          cursor = i;
          break;
        }
      }
      resort = false;
    }
    PrintAt(2, 2, 15, 1, PadCut(" " + title, 77) + " ");
    DrawListR(list, 3, 2, 76, kEditRows, count, top, cursor, 1);
    PrintAt(22, 3, 14, 8, "Keys: <Up><Dw><Pu><Pd><Home><End> <A-Z,0-9> <Ins><Del>  <Enter> <Esc> <CtlX>");
    plat::KeyCode key;
    WaitKey(key);
    key = UCase(key);
    ListKeyNav(key, kEditRows, count, top, cursor);
    if (key.empty()) continue;

    if (key == " ") {
      keep = EntryAt(list, count, cursor);
      resort = true;
    } else if (key == KeyDel) {
      // At least one line always remains. Deleting shifts later lines up and blanks the freed last
      // slot.
      if (editFlag == 1 && count > 1) {
        PrintAt(24, 2, 15, 12, PadCut(" Sure you want to delete the line [N]?", 78));
        plat::KeyCode answer;
        WaitKey(answer);
        BlankRow24();
        if (answer == "Y" || answer == "y") {
          for (int i = cursor; i < count; ++i) list(i) = list(i + 1);
          list(count).clear();
          --count;
          // The cursor follows the line that moved into the deleted slot, or the new last line
          // when the last one was deleted.
          keep = EntryAt(list, count, std::min(cursor, count));
          resort = true;
        }
      }
    } else if (key == KeyIns) {
      // Needs a free slot in the array. The line is inserted at the cursor, and the resort then
      // puts the cursor back on the text that was under it, not on the new line.
      if (editFlag == 1 && count < list.Hi()) {
        keep = EntryAt(list, count, cursor);
        BlankRow24();
        PrintAt(24, 2, 0, 15, std::string(78, ' '));
        scr.Locate(24, 2);
        scr.ShowCursor(true);
        std::string line = plat::LineInput(" New Line?");
        scr.ShowCursor(false);
        BlankRow24();
        const int at = std::clamp(cursor, 1, count + 1);
        for (int i = count; i >= at; --i) list(i + 1) = list(i);
        list(at) = line;
        ++count;
        resort = true;
      }
    } else if (key == KeyEnter) {
      ClrScr();
      return;
    } else if (key == KeyEsc) {
      cursor = cursorOnEntry;
      ClrScr();
      return;
    } else if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'))) {
      ListSearch(typed.Add(key), list, kEditRows, count, top, cursor);
    } else if (key == "\x18") {
      plat::EndProgram(0);
    }
  }
}
