/*
 * Loads the PIC firmware list of the program's PIC folder into G.gPicFwList (flag, key and GP per
 * row, rows 1 to G.gPicFwCount), checks the folder's HEX files against it and chooses a module's
 * firmware from it. Tulp_PIC_Version fills the table that ChkPicFwFiles and PicUpdDecide only
 * read. ListFileThere makes the PIC folder current, so the HEX checks look there.
 */
#include "pic/pic_fw_list.h"

#include <vector>

#include "pic/settings.h"
#include "base/text.h"
#include "console/file_selector_lists.h"
#include "console/files.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/screen.h"

namespace {

// The first 12 of the key's 17 characters name its configuration, and its last 4 are the version
// in hex.
constexpr int kKeyLen = 17;
constexpr int kConfigLen = 12;
constexpr int kVersionLen = 4;
constexpr int kFlag = 1, kKey = 2, kGp = 3;  // columns of G.gPicFwList

// One line of the list as a row; false for a comment.
bool ParseRow(const std::string& raw, std::string& flag, std::string& key, std::string& gp) {
  std::string line = LTrim(raw);
  if (line.empty() || line[0] == '\'') return false;
  flag = " ";
  // A row whose text starts with T has no flag, so the flag is a blank. Any other first character,
  // such as >, is the flag, and the key follows the blanks after it. The rest past the key, up to
  // any //, is the GP column.
  if (line[0] != 'T') {
    flag = line.substr(0, 1);
    line = LTrim(line.substr(1));
  }
  key = line.substr(0, kKeyLen);
  gp = line.size() > size_t(kKeyLen) ? Trim(line.substr(kKeyLen)) : "";
  const size_t comment = gp.find("//");
  if (comment != std::string::npos) gp = RTrim(gp.substr(0, comment));
  return true;
}

// The list file in the PIC folder, which is made current; false (with the message) when
// the list is not there.
bool ListFileThere() {
  if (ChDirPicFolder() && FileExist(G.gPicListFin) != 0) return true;
  ErrMsg("Tulp_PIC_Version: \\PIC\\" + G.gPicListFin + " File not found!");
  return false;
}

bool SameText(const std::string& a, const std::string& b) { return UCase(a) == UCase(b); }

void FaultLine(const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.SetFg(14);
  s.PrintLine(text);
  s.SetFg(7);
}

}  // namespace

bool ChDirPicFolder() { return plat::ChDir(plat::ExePath() + "\\PIC"); }

int FwVersionOf(const std::string& key) {
  // Reads the last four characters as hex and stops at the first non-hex one. A key ending 01A3
  // gives 0x1A3, and one ending 0G12 gives 0. A shorter key is read whole.
  const size_t from = key.size() > size_t(kVersionLen) ? key.size() - kVersionLen : 0;
  int value = 0;
  for (size_t i = from; i < key.size(); ++i) {
    const int d = HexDigit(key[i]);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return value;
}

void Tulp_PIC_Version() {
  G.gPicFwCount = 0;
  if (!ListFileThere()) return;
  std::vector<std::string> lines;
  plat::ReadLines(G.gPicListFin, lines);
  for (const std::string& line : lines) {
    std::string flag, key, gp;
    if (!ParseRow(line, flag, key, gp)) continue;
    // Past kPicFwRows rows the reading stops with a message, and the rows before it stay.
    if (G.gPicFwCount >= kPicFwRows) {
      ErrMsg("Tulp_PIC_Version: too much line in " + G.gPicListFin + " file!");
      break;
    }
    const int i = ++G.gPicFwCount;
    G.gPicFwList(kFlag, i) = flag;
    G.gPicFwList(kKey, i) = key;
    G.gPicFwList(kGp, i) = gp;
  }
}

void ChkPicFwFiles() {
  plat::Screen& s = plat::Scr();
  s.Cls();
  s.SetFg(15);
  s.PrintLine("Check PIC Firmware code");
  s.PrintLine("------------------------");
  s.PrintLine("");
  s.SetFg(7);
  if (!ListFileThere()) return;

  int faults = 0;
  for (int i = 1; i <= G.gPicFwCount; ++i) {
    const std::string& key = G.gPicFwList(kKey, i);
    if (FileExist(key + ".hex") != 0) continue;
    FaultLine(" " + key + ".hex -> File not found!");
    ++faults;
  }
  s.PrintLine("");
  BArr<std::string> files;
  files.Dim(1, kPicFwRows);
  int count = 0;
  GetFileList("hex", 0, files, count);
  for (int f = 1; f <= count; ++f) {
    // A file counts as used only when its name up to the first dot equals a key exactly, case
    // included, unlike the case-blind match of PicUpdDecide.
    const std::string name = files(f).substr(0, files(f).find('.'));
    bool listed = false;
    for (int i = 1; i <= G.gPicFwCount && !listed; ++i) listed = G.gPicFwList(kKey, i) == name;
    if (listed) continue;
    FaultLine(" " + name + ".hex -> File not used!");
    ++faults;
  }
  if (faults > 0) PressAnyKey();
}

// Sta is 2 when the current key is listed (GP then holds its column), 1 when only its
// configuration is, and 0 otherwise. Among rows of the same configuration, mode 1 takes the first
// row flagged > it meets. Otherwise the highest version wins, the first of equal ones: versions
// 0x0102 and 0x0105 pick the 0x0105 key. Upd is 1 when the chosen key differs from the current
// one. In mode 0 it is -1 when the current version is above every listed one.
void PicUpdDecide(int UpdMode, const std::string& CurFin, int& Sta, std::string& GP, int& Upd, std::string& NewFin) {
  Sta = 0;
  GP.clear();
  for (int i = 1; i <= G.gPicFwCount; ++i) {
    if (!SameText(G.gPicFwList(kKey, i), CurFin)) continue;
    Sta = 2;
    GP = G.gPicFwList(kGp, i);
    break;
  }
  Upd = 0;
  NewFin.clear();
  int best = -1;
  const std::string config = UCase(CurFin.substr(0, kConfigLen));
  for (int i = 1; i <= G.gPicFwCount; ++i) {
    const std::string& key = G.gPicFwList(kKey, i);
    if (UCase(key.substr(0, kConfigLen)) != config) continue;
    if (Sta == 0) Sta = 1;
    if (UpdMode == 1 && G.gPicFwList(kFlag, i) == ">") {
      NewFin = key;
      break;
    }
    const int version = FwVersionOf(key);
    if (version > best) {
      best = version;
      NewFin = key;
    }
  }
  if (!NewFin.empty() && !SameText(NewFin, CurFin)) Upd = 1;
  if (UpdMode == 0 && FwVersionOf(CurFin) > best) Upd = -1;
}

std::string UpdModeName(int UpdMode) {
  switch (UpdMode) {
    case 1: return "Default        ";
    case 2: return "Latest Released";
    default: return "Latest         ";
  }
}
