/*
 * Runs the selector as one key loop in FileDirSel. On a pass where a flag asks for it, the loop
 * rereads the current folder into fixed-size lists. Every pass redraws the whole screen through
 * DrawSelector, waits for a key, and then either hands the key to the list helpers to move the
 * cursor or acts on it. All list positions live in one function-local SelState shared by every
 * call, so DrawList and ListKeyNav write back into it and the next call starts where the last one
 * stopped. FileSel and DirSel only fix fileMode and adapt their arguments before calling
 * FileDirSel.
 */
#include "console/file_selector.h"

#include <cctype>
#include <string_view>

#include "base/text.h"
#include "console/file_selector_lists.h"
#include "console/files.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/state_reset.h"

namespace {

// List sizes. GetFileList keeps the last slot for its overflow marker, so at most 299 folders and
// 2499 files are listed by name.
constexpr int kMaxFolders = 300;
constexpr int kMaxFiles = 2500;
// Height of each list window. It is passed to drawing, paging and typed search alike, so PgUp and
// PgDn move by exactly one shown window.
constexpr int kListRows = 14;

// Kept for the whole run between calls.
struct SelState {
  std::string lastExt;
  // These are 1-based positions: top is the first entry shown and cur is the cursor entry. They
  // are 0 in a fresh state until FileDirSel raises the tops and Hold corrects the cursors.
  int fileTop = 0, fileCur = 0;
  int dirTop = 0, dirCur = 0;
  // 1 shortens over-long names at their start and 0 at their end; the space key toggles it.
  int shortenLeft = 0;
};

// The one shared instance, made on first use; ResetFileSelState overwrites it.
SelState& State() {
  static SelState state;
  return state;
}

// Right and Tab step through the panes in this order and wrap from files back to path.
enum Pane { kPanePath = 1, kPaneFolders = 2, kPaneFiles = 3 };

void ClearTo8() {
  plat::Screen& scr = plat::Scr();
  scr.SetColor(7, 8);
  scr.Cls();
}

// Row 24 blanked and the question in white on light red over the file pane.
void AskOnRow24(const std::string& question) {
  // The whole row is blanked first so no leftover info or error text stays to the left of the
  // question.
  PrintAt(24, 1, 7, 8, std::string(78, ' '));
  PrintAt(24, 38, 15, 12, std::string(42, ' '));
  PrintAt(24, 38, 15, 12, question);
}

bool AnsweredYes(const std::string& question) {
  AskOnRow24(question);
  plat::KeyCode answer;
  WaitKey(answer);
  // Only Y accepts. Any other key, Enter included, counts as no, which is the [N] default the
  // questions show.
  return answer == "Y" || answer == "y";
}

// Ins is offered only in mode 1, and Ctrl-A only in the files pane of file mode when the mode is
// not 1.
std::string KeyHelp(int pane, int mode, int fileMode) {
  const std::string lead = fileMode ? "File Sel Keys: " : "Dir Sel Keys: ";
  const std::string nav = "Lf Rg Tab Up Dw Pup Pdw Home End A-Z 0-9 ";
  std::string help;
  if (pane == kPanePath) {
    help = lead + (fileMode ? "Lf Rg Tab A-Z" : "Lf Rg Tab A-Z Enter");
  } else if (pane == kPaneFolders) {
    help = lead + nav + (mode == 1 ? "Enter Esc Ins" : "Enter Esc");
  } else if (!fileMode) {
    help = lead + nav + "Esc";
  } else {
    help = lead + nav + (mode == 1 ? "Enter Esc Ins" : "Enter Esc Ctrl-A");
  }
  return PadCut(help, fileMode ? 72 : 71);
}

// Holds both lists for one FileDirSel call. They are sized once, and Read refills them in place
// from the current folder.
struct Lists {
  BArr<std::string> dirs, files;
  int nDirs = 0, nFiles = 0;
  Lists() {
    dirs.Dim(1, kMaxFolders);
    files.Dim(1, kMaxFiles);
  }
  void Read(const std::string& ext) {
    GetFileList(ext, 1, dirs, nDirs);
    GetFileList(ext, 0, files, nFiles);
  }
};

void DrawSelector(const std::string& title, const std::string& info, std::string& err,
                  const std::string& ext, int mode, int fileMode, int pane, Lists& l) {
  SelState& st = State();
  plat::Screen& scr = plat::Scr();
  scr.ShowCursor(false);
  // Title bars are drawn in colour 4 for mode 1, 5 for mode -1 and 1 for any other mode.
  const int titleColour = mode == 1 ? 4 : (mode == -1 ? 5 : 1);
  PrintAt(2, 2, 15, titleColour, PadCut(" " + title, 77) + " ");
  PrintAt(4, 2, 15, titleColour, " Path:");
  std::string path = plat::CurDir();
  // Fits the path to 70 columns: a 90-character path keeps its first 67 characters plus "...", and
  // a shorter one is padded with blanks.
  path = path.size() > 70 ? path.substr(0, 67) + "..." : PadCut(path, 70);
  if (pane == kPanePath) {
    PrintAt(4, 8, 0, 15, " " + path + " ");
  } else {
    PrintAt(4, 8, 7, 0, " " + path + " ");
  }
  PrintAt(6, 2, 15, titleColour, PadCut(" Directories:", 35));
  PrintAt(6, 38, 15, titleColour, " " + PadCut("Files: *." + ext, 40) + " ");
  // DrawList also pulls top and cursor into range and stores them in the shared state, so the next
  // key works on the positions actually shown.
  DrawList(l.dirs, 7, 2, 33, kListRows, l.nDirs, st.dirTop, st.dirCur, pane == kPaneFolders,
           st.shortenLeft);
  DrawList(l.files, 7, 38, 40, kListRows, l.nFiles, st.fileTop, st.fileCur, pane == kPaneFiles,
           st.shortenLeft);
  PrintAt(22, 3, 7, 8, KeyHelp(pane, mode, fileMode));
  // err is emptied once drawn, so an error shows on one drawing only and info returns on the next.
  if (!err.empty()) {
    PrintAt(24, 3, 15, 12, PadCut(" " + err, 76));
    err.clear();
  } else {
    PrintAt(24, 3, 15, 8, PadCut(info, 77));
  }
}

// Enter on a folder entry: "." goes to the drive's root, ".." one folder up, any other
// name into that sub-folder. A change that fails leaves the folder as it was.
void EnterFolder(const std::string& name) {
  const std::string cur = plat::CurDir();
  if (name == "." || name == "..") {
    size_t p = name == "." ? cur.find('\\') : cur.rfind('\\');
    if (p != std::string::npos && p + 1 > 2) plat::ChDir(cur.substr(0, p + 1));
  } else if (!name.empty()) {
    plat::ChDir(name);
  }
}

// Reads a line at row 24 in black on white, the field blanked first; trimmed.
std::string AskName(int col, int width, const std::string& prompt) {
  plat::Screen& scr = plat::Scr();
  PrintAt(24, 1, 7, 8, std::string(78, ' '));
  // The blank black-on-white field marks the input area, and the visible cursor is placed at its
  // start for the line input.
  PrintAt(24, col, 0, 15, std::string(size_t(width), ' '));
  scr.Locate(24, col);
  scr.ShowCursor(true);
  return Trim(plat::Input(prompt));
}

// The operator's platform takes no name with * ? | < > " or a control character, nor a
// ":" other than the one after a drive letter.
bool RefusedByPlatform(const std::string& name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (std::string_view("*?|<>\"").find(char(c)) != std::string_view::npos) return true;
    // A colon passes only as the second character after a letter: "C:x" passes, "ab:c" is refused.
    if (c == ':' && !(i == 1 && std::isalpha(static_cast<unsigned char>(name[0])))) return true;
  }
  return false;
}

constexpr const char* kRefusedName = "Invalid name - not allowed: * ? | < > : \" and control characters";

bool IsLetterOrDigit(const plat::KeyCode& key) {
  // FileDirSel upper-cases keys first, so typed lowercase letters arrive here as A to Z.
  return key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'));
}

// The path pane drops these keys because it has no list to move in.
bool IsListKey(const plat::KeyCode& key) {
  return key == KeyUp || key == KeyDown || key == KeyPgUp || key == KeyPgDn || key == KeyHome ||
         key == KeyEnd;
}

// Puts the file cursor on a name: the entry of that name when the list holds it, else
// where typing the name would put it.
void CursorToFile(const std::string& name, Lists& l) {
  SelState& st = State();
  const std::string want = UCase(name);
  // An exact match, ignoring case, wins. Otherwise the typed-search rule places the cursor on the
  // first entry not below the name.
  for (int i = 1; i <= l.nFiles; ++i) {
    if (UCase(l.files(i)) == want) {
      st.fileCur = i;
      return;
    }
  }
  ListSearch(want, l.files, kListRows, l.nFiles, st.fileTop, st.fileCur);
}

}  // namespace

// A fresh SelState brings back zero positions, an empty last extension and end shortening.
void ResetFileSelState() { State() = SelState{}; }
Q3M_STATE_RESET(ResetFileSelState);

void FileSel(const std::string& title, const std::string& info, std::string& err,
             const std::string& ext, std::string& result, int mode, plat::KeyCode& key, int& clr) {
  FileDirSel(title, info, err, ext, result, mode, key, clr, 1);
}

void FileSel(const std::string& title, const std::string& info, const std::string& err,
             const std::string& ext, std::string& result, int mode, plat::KeyCode& key,
             const int& clr) {
  // The copies let the shared selector write into err and clr without touching the caller's
  // constants.
  std::string e = err;
  int c = clr;
  FileDirSel(title, info, e, ext, result, mode, key, c, 1);
}

void DirSel(const std::string& title, const std::string& info, std::string& err,
            const std::string& ext, int mode, plat::KeyCode& key, int& clr) {
  // The name is thrown away; the chosen folder is left as the process's current folder.
  std::string result;
  FileDirSel(title, info, err, ext, result, mode, key, clr, 0);
}

void FileDirSel(const std::string& title, const std::string& info, std::string& err,
                const std::string& ext, std::string& result, int mode, plat::KeyCode& key,
                int& clr, int fileMode) {
  SelState& st = State();
  // A new extension restarts the file list at its first entry, while folder positions are kept.
  if (ext != st.lastExt) {
    st.fileTop = st.fileCur = 1;
    st.lastExt = ext;
  }
  Lists l;

  // Quick step: reads only the files, moves the cursor one entry and returns that file as if
  // chosen with Enter, without drawing. With 7 files and the cursor on 7, "+" stays on 7.
  if ((key == "+" || key == "-") && mode < 1 && fileMode) {
    GetFileList(ext, 0, l.files, l.nFiles);
    st.fileCur += key == "+" ? 1 : -1;
    if (st.fileCur > l.nFiles) st.fileCur = l.nFiles;
    if (st.fileCur < 1) st.fileCur = 1;
    key = KeyEnter;
    result = EntryAt(l.files, l.nFiles, st.fileCur);
    clr = 0;
    ClearTo8();
    return;
  }

  // Tops must be at least 1 before the first drawing, because a fresh state holds 0.
  if (st.fileTop < 1) st.fileTop = 1;
  if (st.dirTop < 1) st.dirTop = 1;
  if (clr == 1) {
    clr = 0;
    ClearTo8();
  }
  TypedSearch typed;
  typed.Reset();
  // File mode opens on the files pane, and folder mode on the path pane, where Enter confirms the
  // folder.
  int pane = fileMode ? kPaneFiles : kPanePath;
  bool reload = true;

  for (;;) {
    // The folder is reread only after a folder or drive change, a new folder, or a toggle of
    // shortening, not on every key.
    if (reload) {
      l.Read(ext);
      reload = false;
    }
    DrawSelector(title, info, err, ext, mode, fileMode, pane, l);
    WaitKey(key);
    // Upper-casing here makes every comparison below case-free, the typed search included.
    key = UCase(key);
    if (pane == kPaneFolders) {
      ListKeyNav(key, kListRows, l.nDirs, st.dirTop, st.dirCur);
    } else if (pane == kPaneFiles) {
      ListKeyNav(key, kListRows, l.nFiles, st.fileTop, st.fileCur);
    } else if (IsListKey(key)) {
      key.clear();
    }
    // An emptied key was a movement that ListKeyNav already applied, so only a redraw is needed.
    if (key.empty()) continue;

    // Read before the key is handled; Enter, Ctrl-A and the fallback branch return with it or
    // without it.
    const std::string fileUnderCursor = EntryAt(l.files, l.nFiles, st.fileCur);
    if (key == KeyRight || key == KeyTab) {
      pane = pane % 3 + 1;
      typed.Reset();
    } else if (key == KeyLeft || key == KeyShiftTab) {
      pane = pane == kPanePath ? kPaneFiles : pane - 1;
      typed.Reset();
    } else if (key == KeyEnter) {
      if (pane == kPaneFiles && fileMode) {
        // Mode 1 asks before returning an existing file. Any answer but Y keeps the loop running.
        if (mode < 1 || AnsweredYes(" File Already Exists! Continue [N]?")) {
          ClrScr();
          result = fileUnderCursor;
          return;
        }
      } else if (pane == kPaneFolders) {
        EnterFolder(EntryAt(l.dirs, l.nDirs, st.dirCur));
        reload = true;
        // The lists of the new folder start at their first entries.
        st.dirTop = st.dirCur = st.fileTop = st.fileCur = 1;
      } else if (pane == kPanePath && !fileMode) {
        // In folder mode the answer is the current folder; result still gets the file under the
        // cursor.
        ClrScr();
        result = fileUnderCursor;
        return;
      }
    } else if (key == KeyCtrlA) {
      if (pane == kPaneFiles && mode < 1 && fileMode && AnsweredYes(" Select All Files, Sure [N]?")) {
        ClrScr();
        // An empty result with key Ctrl-A tells the caller that all files were chosen.
        result.clear();
        return;
      }
    } else if (key == KeyIns) {
      if (pane == kPaneFiles && mode == 1 && fileMode) {
        // The list is redrawn without the cursor bar while the name is typed.
        DrawList(l.files, 7, 38, 40, kListRows, l.nFiles, st.fileTop, st.fileCur, 0, st.shortenLeft);
        std::string name = AskName(38, 42, " New File:");
        if (RefusedByPlatform(name)) {
          err = kRefusedName;  // shown on row 24 at the next drawing; nothing is returned
        } else if (!name.empty()) {
          // The extension is added unless "." + ext already appears in the name: "song" with ext
          // hex becomes "song.hex".
          if (name.find("." + ext) == std::string::npos) name += "." + ext;
          result = name;
          // Only a name not yet on disk returns, and key still holds Ins.
          if (!FileExist(name)) {
            ClrScr();
            return;
          }
          // An existing name is not overwritten: the cursor goes to that file instead.
          CursorToFile(name, l);
        }
        plat::Scr().ShowCursor(false);
        // Clearing removes the input row; the next pass redraws everything.
        ClearTo8();
      } else if (pane == kPaneFolders && mode == 1) {
        DrawList(l.dirs, 7, 2, 33, kListRows, l.nDirs, st.dirTop, st.dirCur, 0, st.shortenLeft);
        std::string name = AskName(2, 78, " Make New dir:");
        if (RefusedByPlatform(name)) {
          err = kRefusedName;
        } else if (!name.empty()) {
          plat::MkDir(name);
        }
        // The folder is reread so a newly made folder appears in the list.
        reload = true;
        plat::Scr().ShowCursor(false);
        ClearTo8();
      }
    } else if (pane == kPanePath && key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
      // A letter in the path pane changes to the root of that drive.
      plat::ChDir(std::string(1, key[0]) + ":\\");
      reload = true;
    } else if (pane == kPanePath && key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
      // A digit only rereads the current folder.
      reload = true;
    } else if (IsLetterOrDigit(key)) {
      // Keys typed less than 1.2 s apart build one text, so typing S then O moves past entries
      // starting with S to those starting with SO.
      const std::string& text = typed.Add(key);
      if (pane == kPaneFolders) {
        ListSearch(text, l.dirs, kListRows, l.nDirs, st.dirTop, st.dirCur);
      } else {
        ListSearch(text, l.files, kListRows, l.nFiles, st.fileTop, st.fileCur);
      }
    } else if (key == KeyEsc) {
      ClrScr();
      result.clear();
      return;
    } else if (key == " ") {
      // Toggles which end of over-long names is kept, and rereads the lists as well.
      st.shortenLeft = st.shortenLeft ? 0 : 1;
      reload = true;
    } else {
      // Any other key, such as a function key, returns the file under the cursor together with
      // that key for the caller to handle.
      result = fileUnderCursor;
      return;
    }
  }
}
