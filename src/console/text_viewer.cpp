/*
 * Shows text in a window of 23 lines by 76 columns. ViewTxtFile reads a file into a 1-based array
 * of at most 10000 right-trimmed lines and passes it to ViewTxtArray. ViewHelpFile does the same
 * from the program's own folder and afterwards goes back to the folder that was current.
 * ViewTxtArray draws the title and key help once, then loops: it redraws the visible lines from
 * the vertical offset v and the horizontal offset h, reads one key and clamps both offsets.
 */
#include "console/text_viewer.h"

#include <algorithm>
#include <vector>

#include "base/numtext.h"
#include "base/text.h"
#include "console/files.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// The text fills rows 2 to 24, which leaves row 1 for the title and row 25 for the key help and
// position.
constexpr int kViewLines = 23;
constexpr int kViewCols = 76;
constexpr int kMaxFileLines = 10000;

void Report(const std::string& text) {
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, text, key, 0);
}

// The part of a line that shows from column h + 1: 76 characters, every control
// character and tab shown as a blank.
std::string ViewText(const std::string& line, int h) {
  // The line starts all blank, so a short or absent line still overwrites the whole of the
  // previous row.
  std::string out(kViewCols, ' ');
  // A line no longer than h shows as blanks; a 10-character line with h = 20 is an example.
  if (int(line.size()) > h) {
    std::string part = line.substr(size_t(h), kViewCols);
    for (size_t i = 0; i < part.size(); ++i)
      if (static_cast<unsigned char>(part[i]) > ' ') out[i] = part[i];
  }
  return out;
}

}  // namespace

void ViewTxtArray(const std::string& title, const BArr<std::string>& txt, int count) {
  if (count == 0) return;
  const int hi = txt.Hi();
  if (count < 0 || count > hi) {
    Report("ViewTxtArray: Txl Array Overflow " + title + " " + StrT(count) + " " + StrT(hi));
    return;
  }
  // Lines are read from index 1, or from Lo when that is higher, so an element 0 is never shown.
  const int first = std::max(1, txt.Lo());
  int w = 0;
  // w, the widest shown line, bounds horizontal scrolling and is printed as H: on the title row.
  for (int i = first; i <= count; ++i) w = std::max(w, int(txt(i).size()));

  plat::Screen& scr = plat::Scr();
  scr.SetColor(7, 1);
  scr.Cls();
  scr.Locate(1, 4);
  scr.Print(title.substr(0, 77));
  scr.Locate(1, 66);
  scr.Print("V:" + StrZ(count, 4) + " H:" + StrZ(w, 3));
  scr.Locate(25, 4);
  scr.Print("<Lf><Rg><Home><End> <Up><Dw><Pu><Pd><CtlPu><CtlPd> <ESC>");

  int v = 0, h = 0;
  for (;;) {
    scr.SetColor(7, 1);
    scr.Locate(25, 66);
    scr.Print("L:" + StrZ(v + 1, 4) + " P:" + StrZ(h + 1, 3));
    scr.SetColor(7, 0);
    for (int i = 1; i <= kViewLines; ++i) {
      const int n = v + i;
      std::string line;
      if (n <= count) {
        // Even when count is within Hi, a lower bound above 1 can put n below Lo; the viewer stops
        // here rather than read outside the array.
        if (n < first || n > hi) {
          Report("ViewTxtArray: Txl Array Rd Overflow" + StrT(n));
          return;
        }
        line = txt(n);
      }
      scr.Locate(i + 1, 3);
      scr.Print(ViewText(line, h));
    }

    plat::KeyCode key;
    WaitKey(key);
    key = UCase(key);
    if (key == KeyDown) {
      v += 1;
    } else if (key == KeyUp) {
      v -= 1;
    } else if (key == KeyCtrlDown) {
      v += 4;
    } else if (key == KeyCtrlUp) {
      v -= 4;
    } else if (key == KeyPgDn) {
      v += kViewLines;
    } else if (key == KeyPgUp) {
      v -= kViewLines;
    } else if (key == KeyCtrlPgDnU) {
      v = count - kViewLines;
    } else if (key == KeyCtrlPgUp) {
      v = 0;
    } else if (key == KeyHome) {
      h = 0;
    } else if (key == KeyEnd) {
      // This shows the end of the widest line; the clamp below brings it to 0 when every line
      // fits.
      h = w - kViewCols;
    } else if (key == KeyLeft) {
      h -= 1;
    } else if (key == KeyRight) {
      h += 1;
    } else if (key == KeyEsc) {
      return;
    }
    // Both offsets are clamped after every key, which keeps v in 0..count-23; with 10 lines that
    // bound is negative, so v stays 0. Any other key just redraws.
    v = std::max(std::min(v, count - kViewLines), 0);
    h = std::max(std::min(h, w - kViewCols), 0);
  }
}

void ViewTxtFile(const std::string& name) {
  if (!FileExist(name)) return;
  std::vector<std::string> lines;
  if (!plat::ReadLines(name, lines)) return;
  BArr<std::string> txt;
  txt.Dim(1, kMaxFileLines);
  int n = 0;
  for (const std::string& line : lines) {
    if (n == kMaxFileLines) break;
    // Lines beyond 10000 are dropped.
    txt(++n) = RTrim(line);
  }
  ViewTxtArray("File: " + name, txt, n);
}

void ViewHelpFile(const std::string& name) {
  const std::string back = plat::CurDir();
  // The folder is changed so the bare name is found beside the program; the previous folder is
  // restored even when the file was missing.
  plat::ChDir(plat::OwnFilesPath());
  ViewTxtFile(name);
  plat::ChDir(back);
}
