// Test program for the terminal end-to-end test: shows a code page 437 frame and its
// process id, then the code of every key read. "q" ends it, "!" aborts it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/io.h"
#include "platform/program_end.h"
#include "platform/terminal_install.h"

namespace {

std::string Hex(const plat::KeyCode& k) {
  std::string out;
  for (unsigned char c : k) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", c);
    out += buf;
  }
  return out;
}

void PrintAt(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

void DrawFrame() {
  plat::Screen& s = plat::Scr();
  s.SetColor(14, 1);
  PrintAt(2, 2, "\xDA" + std::string(30, '\xC4') + "\xBF");
  std::string title = " keyecho caf\x82 - q ends";
  PrintAt(3, 2, "\xB3" + title + std::string(30 - title.size(), ' ') + "\xB3");
  PrintAt(4, 2, "\xC0" + std::string(30, '\xC4') + "\xD9");
  s.SetColor(7, 0);
  // The bottom right cell, which curses cannot write by moving past it.
  s.Put(25, 80, plat::Cell{'#', 15, 4});
}

}  // namespace

int main() {
  plat::InstallTerminal();
  plat::SetTitle("keyecho");
  plat::Scr().Cls();
  plat::Scr().ShowCursor(false);
  DrawFrame();
  PrintAt(10, 1, "KEY 0: -");
  PrintAt(12, 1, "PID " + std::to_string(getpid()));
  int count = 0;
  std::deque<std::string> last;
  for (;;) {
    plat::KeyCode k = plat::Inkey();
    if (k.empty()) {
      plat::WaitForKey();
      continue;
    }
    ++count;
    last.push_back(Hex(k));
    if (last.size() > 4) last.pop_front();
    std::string history;
    for (const std::string& h : last) history += (history.empty() ? "" : " | ") + h;
    PrintAt(10, 1, "KEY " + std::to_string(count) + ": " + Hex(k) + std::string(20, ' '));
    PrintAt(11, 1, "LAST " + history + std::string(30, ' '));
    if (k == "q") plat::EndProgram(0);
    if (k == "!") std::abort();
  }
}
