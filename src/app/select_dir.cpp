/*
 * Draws a full-screen folder chooser on background colour 8 and loops. Each pass reloads the list
 * when flagged and redraws the frame and the list from G.gDirSelTop and G.gDirSelRow. It then
 * waits for a key, upper-cases it and passes it to ListKeyNav before the choice keys are tested.
 * Every way out goes through Leave, which sets the background back to 0 and clears the screen.
 */
#include "app/select_dir.h"

#include "app/settings.h"
#include "base/text.h"
#include "console/file_selector_lists.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kMaxFolders = 300;
constexpr int kListRows = 14;

// Every row but the list's.
void DrawFrame(const std::string& title, const std::string& info, std::string& err) {
  PrintAt(2, 2, 15, 1, PadCut(" " + title, 77) + " ");
  PrintAt(4, 2, 15, 1, " Path:");
  const std::string path = UCase(plat::CurDir());
  // Either way the field is 70 characters: a longer path keeps its first 67 and gains "...".
  PrintAt(4, 8, 7, 0, " " + (path.size() > 70 ? path.substr(0, 67) + "..." : PadCut(path, 70)) + " ");
  PrintAt(6, 2, 15, 1, PadCut(" Directories:", 78));
  PrintAt(22, 3, 7, 8, "Use Keys: <Up> <Dw> <Pup> <Pdw> <Home> <End> <A-Z> <0-9> <Enter> <Esc>");
  if (!err.empty()) {
    PrintAt(24, 3, 15, 12, PadCut(" " + err, 76));
    err.clear();
  } else {
    PrintAt(24, 3, 15, 8, PadCut(info, 77));
  }
}

void Leave() {
  G.gBkColor = 0;
  ClrScr();
}

bool IsLetterOrDigit(const plat::KeyCode& key) {
  return key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'));
}

}  // namespace

void SelectDir(const std::string& title, const std::string& info, std::string& err, std::string& result) {
  G.gBkColor = 8;
  ClrScr();
  // The list is 1-based, so a top row below 1 is raised to 1.
  if (G.gDirSelTop < 1) G.gDirSelTop = 1;
  TypedSearch typed;
  typed.Reset();
  BArr<std::string> dirs;
  dirs.Dim(1, kMaxFolders);
  int count = 0;
  bool reload = true;

  for (;;) {
    if (reload) {
      GetFileList("*", 1, dirs, count);
      reload = false;
    }
    DrawFrame(title, info, err);
    DrawListR(dirs, 7, 2, 76, kListRows, count, G.gDirSelTop, G.gDirSelRow, 1);
    plat::KeyCode key;
    WaitKey(key);
    key = UCase(key);
    ListKeyNav(key, kListRows, count, G.gDirSelTop, G.gDirSelRow);
    // A key that ListKeyNav leaves empty goes straight to the next redraw.
    if (key.empty()) continue;

    if (key == KeyEnter) {
      // A cursor outside 1 to count gives "", which returns "" as Esc does.
      const std::string chosen = G.gDirSelRow >= 1 && G.gDirSelRow <= count ? dirs(G.gDirSelRow) : "";
      if (chosen == "." || chosen == "..") {
        reload = true;
        G.gDirSelTop = G.gDirSelRow = 1;
      } else {
        result = chosen;
        Leave();
        return;
      }
    } else if (IsLetterOrDigit(key)) {
      ListSearch(typed.Add(key), dirs, kListRows, count, G.gDirSelTop, G.gDirSelRow);
    } else if (key == KeyEsc) {
      result.clear();
      Leave();
      return;
    } else if (key == " ") {
      reload = true;
    }
  }
}
