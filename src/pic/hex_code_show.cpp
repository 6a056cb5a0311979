// The code image for the operator: as a text file and one page of words on screen.
#include <cstdio>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/hex_code.h"
#include "pic/settings.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

}  // namespace

void SaveHexCodeTxt() {
  const std::string fileName = "Hexcode.txt";
  std::vector<std::string> lines;
  lines.push_back("gHexCode_Nline= " + StrT(G.gHexCode_Nline));
  for (int p = 1; p <= G.gHexCode_Nline; ++p) {
    std::string line = Hex(unsigned(G.gHexCodeAdd(p)) & 0xFFFFFFu, 6) + " : ";
    for (int b = 0; b < 64; ++b) line += Hex(unsigned(G.gHexCode(p, b)) & 0xFFu, 2) + " ";
    lines.push_back(std::move(line));
  }
  // Announcing a file that is not there would send the operator looking for it.
  if (!plat::WriteLines(fileName, lines, true)) {
    ErrMsg("SaveHexCodeTxt - Write failed: " + fileName);
    return;
  }
  plat::Screen& s = plat::Scr();
  s.NewLine();
  s.PrintLine(" Pth: " + plat::CurDir());
  s.PrintLine(" Hexcode.txt file generated");
  plat::SleepFixed(2000);
}

void ShowCodePage(const std::string& title, const BArr<int>& words) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine(title);
  s.NewLine();
  for (int row = 0; row < 4; ++row) {
    for (int k = 8 * row; k < 8 * row + 8; ++k) s.Print(Hex(unsigned(words(k)) & 0xFFFFu, 4) + " ");
    s.NewLine();
  }
  s.NewLine();
  PressAnyKey();
}
