/*
 * Loads, saves and shows the GS register sets held in the G settings arrays. Tulp_GS_LdRegVal
 * reads each entry line through GsField three times with a shared position, so the keys are found
 * only in the order name, address, data. GsHexValue turns the quoted text into numbers.
 * GS_SvRegVal and GS_DisRegVal both clamp the stored count to 0..256 before indexing.
 */
#include "pic/gs_reg_files.h"

#include <algorithm>
#include <vector>

#include "pic/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/files.h"
#include "console/msgline.h"
#include "console/text_viewer.h"
#include "platform/paths.h"

namespace {

constexpr int kGsViewLines = 127;
constexpr int kGsViewHead = 2;

// The value of a key of an entry line: searched for in the upper-cased line from from,
// taken from the line as written, up to the closing quote (or the end). A key that is
// missing gives an empty value and leaves from alone.
std::string GsField(const std::string& line, const std::string& upper, const char* key, size_t& from) {
  const std::string opening = std::string(key) + '"';
  // The min keeps the start within the string when from has moved past its end after a value with
  // no closing quote.
  size_t start = upper.find(opening, std::min(from, upper.size()));
  if (start == std::string::npos) return "";
  start += opening.size();
  size_t end = upper.find('"', start);
  if (end == std::string::npos) end = upper.size();
  // Later keys are searched only after this value. With data="1" written before addr="2", the
  // address is found, but DATA= is then missing and the data reads 0.
  from = end + 1;
  // The value is cut from the original line at the positions found in the upper-cased copy, so a
  // name keeps its case. This needs UCase to keep every character at its place.
  return line.substr(start, end - start);
}

}  // namespace

// Conversion stops at the first non-hex character, so "0x10" gives 0. Digits past the eighth push
// the high ones out.
int GsHexValue(std::string_view text) {
  uint32_t value = 0;
  // For text of blanks only, npos is returned and the loop never runs, giving 0.
  size_t i = text.find_first_not_of(' ');
  for (; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) break;
    value = value << 4 | uint32_t(digit);
  }
  return int(value);
}

void Tulp_GS_LdRegVal(const std::string& path, int set) {
  std::vector<std::string> lines;
  // A missing file and an unreadable one get the same message.
  if (FileExist(path) == 0 || !plat::ReadLines(path, lines)) {
    ErrMsg(path + " - File not found!");
    return;
  }
  int entries = 0;
  for (const std::string& raw : lines) {
    const std::string line = LTrim(raw);
    if (line.empty()) continue;
    if (line[0] == '#') {
      // A later "#" line replaces the name set by an earlier one.
      G.gRegSetName(set) = line.substr(1);
      continue;
    }
    if (line[0] != '<') continue;
    // Every "<" line is counted, even past 256, so the message can report the file's real number
    // of entries.
    const int i = entries++;
    if (i >= kGsSetEntries) continue;
    const std::string upper = UCase(line);
    size_t from = 0;
    const std::string name = GsField(line, upper, "REG NAME=", from);
    const std::string address = GsField(line, upper, "ADDR=", from);
    const std::string data = GsField(line, upper, "DATA=", from);
    G.gRegName(set, i) = name;
    // rfind with position 0 tests whether the name starts with "_".
    G.gRegAdd(set, i) = GsHexValue(address) | (name.rfind('_', 0) == 0 ? kGsUnderscoreBits : 0);
    G.gRegData(set, i) = GsHexValue(data);
  }
  G.gRegCnt(set) = std::min(entries, kGsSetEntries);
  if (entries > kGsSetEntries) ErrMsg("Sub Tulp_GS_LdRegVal - gRegAdd Dim error " + StrS(entries));
}

void GS_SvRegVal(const std::string& path, int set) {
  std::vector<std::string> lines{"#" + std::string(G.gRegSetName(set))};
  const int count = std::clamp(G.gRegCnt(set), 0, kGsSetEntries);
  for (int i = 0; i < count; ++i)
    lines.push_back("    <REG name=\"" + std::string(G.gRegName(set, i)) + "\" addr=\"" +
                    Hex(uint32_t(G.gRegAdd(set, i))) + "\" data=\"" + Hex(uint32_t(G.gRegData(set, i))) + "\" />");
  // Two lines holding one blank each end the file.
  lines.insert(lines.end(), {" ", " "});
  if (!plat::WriteLines(path, lines)) ErrMsg("GS_SvRegVal - File cannot be written: " + path);
}

void GS_DisRegVal(int set) {
  BArr<std::string> txt;
  txt.Dim(1, kGsViewLines);
  const int count = std::clamp(G.gRegCnt(set), 0, kGsSetEntries);
  txt(1) = std::string(G.gRegSetName(set)) + "   Nbr of data:" + StrS(count);
  txt(2) = " ";
  // The viewer has 127 lines and the first two form the heading, so at most 125 entries are shown.
  const int shown = std::min(count, kGsViewLines - kGsViewHead);
  for (int i = 0; i < shown; ++i)
    txt(kGsViewHead + 1 + i) = Hex(uint32_t(G.gRegAdd(set, i)), 4) + " " + Hex(uint32_t(G.gRegData(set, i)), 4) + " " +
                               std::string(G.gRegName(set, i));
  ViewTxtArray("GS_DisRegVal", txt, shown + kGsViewHead);
}
