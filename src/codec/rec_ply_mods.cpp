/*
 * Splits the active module list G.gRecc into record and play lists by a menu key and turns them
 * into bit masks, module numbers and mask text. It shows that text on row 1, asks for and decodes
 * the channel op mode, and builds the firmware sub-mode and operating-mode word. MaskDigits and
 * RecPlyMaskText read G.gMod0 and G.gMod1, so a module outside the active range shows as "-".
 */
#include "codec/rec_ply_mods.h"

#include <algorithm>

#include "codec/settings.h"
#include "base/text.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr const char* kChanOpModePrompt = "Op Mode (-1=Ch10 0=Ch0..3=Ch3 4=Ch01 5=Ch23 6=Ch02 7=Ch13 8=Ch01-Ch10)";

// L / 2 with a tie going to the even neighbour: 1 -> 0, 3 -> 2, 5 -> 2, 7 -> 4.
size_t HalfLengthToEven(size_t length) {
  const size_t q = length / 2;
  // Length 5: q = 2 is even, giving 2; length 7: q = 3 is odd, giving 4.
  return length % 2 == 0 || q % 2 == 0 ? q : q + 1;
}

std::string Reversed(std::string s) {
  std::reverse(s.begin(), s.end());
  return s;
}

int DigitValue(char c) { return c - '0'; }

int ListMask(const std::string& list) {
  int mask = 0;
  // The AND with 31 keeps the shift in range, so a character that is not a digit still sets some
  // bit.
  for (char c : list) mask |= 1 << (DigitValue(c) & 31);
  return mask;
}

std::string MaskDigits(int mask) {
  std::string out;
  // Module 7 is printed first, module 0 last.
  for (int m = 7; m >= 0; --m) out += m < G.gMod0 || m > G.gMod1 ? '-' : char('0' + (mask >> m & 1));
  return out;
}

}  // namespace

void ParseRecPlyMods(const std::string& key, std::string& recList, std::string& plyList, int& recMod,
                     int& plyMod, int& recMask, int& plyMask) {
  const std::string& s = G.gRecc;
  const size_t h = HalfLengthToEven(s.size());
  // For G.gRecc "01234": h = 2, head "01", tail "432"; key "3" then records on 0 and 1 and plays
  // on 4, 3, 2.
  const std::string head = s.substr(0, h), tail = Reversed(s.substr(h));
  if (key == "A" || key == "P" || key == "1") {
    recList = s.substr(0, 1);
    // The empty checks keep substr from throwing; substr(0, 1) of an empty string is empty.
    plyList = s.empty() ? "" : s.substr(1);
  } else if (key == "B") {
    recList = s.empty() ? "" : s.substr(s.size() - 1);
    plyList = s.empty() ? "" : s.substr(0, s.size() - 1);
  } else if (key == "0") {
    recList = s;
    plyList.clear();
  } else if (key == "2") {
    recList = s;
    plyList = s;
  } else if (key == "3" || key == "4") {
    recList = head;
    plyList = tail;
  } else if (key == "5" || key == "6") {
    recList = tail;
    plyList = head;
  }
  recMask = ListMask(recList);
  plyMask = ListMask(plyList);
  // In the "3" example recMod is 0 and plyMod is 2.
  recMod = recList.empty() ? 0 : DigitValue(recList.front());
  plyMod = plyList.empty() ? 0 : DigitValue(plyList.back());
}

std::string RecPlyMaskText(int recMask, int plyMask) {
  return "R:" + MaskDigits(recMask) + "  P:" + MaskDigits(plyMask);
}

void ShowRecPlyStatus(std::string& title, int column, int recMask, int plyMask) {
  title += "   " + RecPlyMaskText(recMask, plyMask);
  // A column beyond 80 gives width 0, so an empty line is printed.
  const size_t width = size_t(std::max(80 - column, 0));
  std::string line = title.substr(0, width);
  line.resize(width, ' ');
  plat::Screen& s = plat::Scr();
  s.Locate(1, column);
  s.SetFg(10);
  s.Print(line);
  s.SetFg(7);
}

void AskChanOpMode(int row, int enable, int& mode) {
  if (enable != 1) return;
  plat::Screen& s = plat::Scr();
  s.Locate(row, 1);
  mode = int(ValLng(plat::Input(kChanOpModePrompt)));
  s.Locate(s.CsrLin(), 1);
  s.Print(std::string(79, ' '));
}

void ChanOpModeParams(int selector, int mode, int& start, int& step, int& limit, int& firstCh, int& linkCode) {
  switch (selector) {
    // Comma operators chain the assignments; selector 0 leaves step alone, and any other selector
    // leaves all three alone.
    case 0: start = 0x40000, limit = 0x400000; break;
    case 1: start = 0x40000, step = 0x20000, limit = 0x100000; break;
    case 2: start = 0x100000, step = 0x80000, limit = 0x400000; break;
    default: break;
  }
  switch (mode) {
    case -1: firstCh = 1, linkCode = -1; break;
    case 0: case 1: case 2: case 3: firstCh = mode, linkCode = 0; break;
    case 4: firstCh = 0, linkCode = 1; break;
    case 5: firstCh = 2, linkCode = 1; break;
    case 6: firstCh = 0, linkCode = 2; break;
    case 7: firstCh = 1, linkCode = 2; break;
    // Mode 8 gives the same first channel and link code as mode 4.
    case 8: firstCh = 0, linkCode = 1; break;
    default: break;
  }
}

void GenN3MOpMode(int fwMode, int flag, int value, int& subMode, int& word) {
  int linked = 0;
  switch (fwMode) {
    case 0: case 4: case 8: subMode = 0; break;
    case 1: subMode = 1, linked = 1; break;
    case 2: subMode = 2; break;
    case 5: subMode = 3; break;
    case 7: subMode = 4; break;
    default: {
      plat::KeyCode key;
      MsgLineWait(24, 12, 15, "GenN3MOpMode - Unknown N3mFwOpMode", key, 0);
      break;
    }
  }
  // fwMode 1, flag 0, value 1, with gCodExtLC and gSlowDecMode 0, gives 0x02 | 0x20 | 0x40 = 0x62.
  word = flag | value << 1 | G.gCodExtLC << 3 | 0x20 | linked << 6 | G.gSlowDecMode << 7;
}
