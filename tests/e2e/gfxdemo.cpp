// Test program for the graphics end-to-end test: a text screen; "g" draws a 640 x 480
// picture (palette colours, boxes, lines, a curve, text) and writes the model's pixels
// to the PNG file named on the command line; "c" moves the curve and writes it again;
// "t" goes back to the text screen; "q" ends. Each key read is shown as "KEY n: code".
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "entry/program_state.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/picture.h"
#include "platform/program_end.h"
#include "platform/terminal_install.h"

namespace {

std::string g_png;
int g_phase = 0;

void PrintAt(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

void TextScreen() {
  ScreenInit();
  plat::Screen& s = plat::Scr();
  s.ShowCursor(false);
  s.SetColor(14, 1);
  PrintAt(2, 2, "\xDA" + std::string(30, '\xC4') + "\xBF");
  PrintAt(3, 2, "\xB3 gfxdemo - g graphics, q ends \xB3");
  PrintAt(4, 2, "\xC0" + std::string(30, '\xC4') + "\xD9");
  s.SetColor(7, 0);
  PrintAt(12, 1, "PID " + std::to_string(getpid()));
}

// The model's picture, written whole before it takes the final name.
void WritePicture() {
  plat::Present();
  const std::string tmp = g_png + ".part";
  if (plat::WritePng(tmp, plat::ShownPicture(plat::Scr()))) std::rename(tmp.c_str(), g_png.c_str());
}

void Curve(int phase, uint32_t colour) {
  plat::Screen& s = plat::Scr();
  int lastY = 0;
  for (int x = 20; x < 620; ++x) {
    const int y = 380 + int(std::lround(60 * std::sin((x + phase) / 40.0)));
    if (x > 20) s.Line(x - 1, lastY, x, y, colour);
    lastY = y;
  }
}

void Graphics() {
  plat::Screen& s = plat::Scr();
  s.OpenGraphics(640, 480, 8, 1);
  for (int i = 0; i < 64; ++i) s.SetPalette(64 + i, plat::Rgb{uint8_t(i * 4), uint8_t(255 - i * 4), 128});
  s.SetPalette(12, plat::Rgb{230, 0, 0});
  s.Box(0, 0, 639, 479, 15);
  s.FillBox(96, 96, 319, 255, 12);
  s.Line(0, 0, 639, 479, 14);
  for (int i = 0; i < 64; ++i) s.FillBox(400 + 3 * i, 100, 402 + 3 * i, 200, 64 + i);
  Curve(g_phase, 10);
  s.SetColor(15, 1);
  PrintAt(2, 3, "q3m graphics 640 x 480");
  s.SetColor(7, 0);
  WritePicture();
}

std::string Hex(const plat::KeyCode& k) {
  std::string out;
  for (unsigned char c : k) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", c);
    out += buf;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_png = argv[1];
  ResetProgramState();
  plat::InstallTerminal();
  plat::SetTitle("gfxdemo");
  TextScreen();
  int count = 0;
  for (;;) {
    plat::KeyCode k = plat::Inkey();
    if (k.empty()) {
      plat::SleepKey(1000);
      continue;
    }
    ++count;
    PrintAt(10, 1, "KEY " + std::to_string(count) + ": " + Hex(k) + "   ");
    if (k == "g") Graphics();
    if (k == "c" && plat::Scr().Graphics()) {
      Curve(g_phase, 0);
      g_phase += 40;
      Curve(g_phase, 10);
      WritePicture();
    }
    if (k == "t") TextScreen();
    if (k == "q") plat::EndProgram(0);
  }
}
