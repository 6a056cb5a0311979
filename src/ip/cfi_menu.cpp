/*
 * Runs the IP configuration menu as a loop around the file selector. The key that ends each pass
 * is looked up in the key table and dispatched to a routine acting on one shared CfiMenuState. Two
 * back ends consume the decoded command table: one sends its rows to the modules, the other writes
 * them to a dump file. The mode chosen with F4 and the picked file live in that state for one menu
 * visit. Enter decodes from the current folder, which the F1 to F3 routines change.
 */
#include "ip/cfi_menu.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "access/host_cmds.h"
#include "base/numtext.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "ip/cfi_file.h"
#include "ip/ip_menus.h"
#include "ip/settings.h"
#include "platform/io.h"
#include "platform/paths.h"

// Lives for one ShowCfiMenu call, so the mode starts at apply on every entry; done ends the loop
// once Enter has run a file.
struct CfiMenuState {
  int mode = 0;  // 0 apply, 1 dump
  std::string file;
  bool done = false;
};

namespace {

constexpr std::string_view kCfiApplyTitle =
    "Apply IP Config from File                                         <F4> Mode";
constexpr std::string_view kCfiDumpTitle =
    "Generate CfiDump File                                             <F4> Mode";
// Keeps the two mode titles at the same width, so switching the mode does not change the title's
// length.
static_assert(kCfiApplyTitle.size() == 75 && kCfiDumpTitle.size() == 75);
constexpr const char* kCfiHint = "<F1>LocalPath  <F2>ExePath  <F3>RBFPath";
constexpr const char* kCfiDumpName = "CfiDump.txt";
constexpr int kCfiSendMs = 500, kCfiApplyPauseMs = 200;

void CfiToSettingsFolder() { plat::ChDir(G.gParamPth); }
void CfiToProgramFolder() { plat::ChDir(plat::ExePath()); }
// The sub-folder is entered from the program folder, so a relative sub-folder name resolves there.
void CfiToCodeSubFolder() {
  plat::ChDir(plat::ExePath());
  plat::ChDir(G.gCodeSubDir);
}
void CfiSwitchMode(CfiMenuState& st) { st.mode = st.mode == 0 ? 1 : 0; }

// Enter: without a file the selector opens again.
void CfiRunFile(CfiMenuState& st) {
  // An empty file leaves done false, so the loop reopens the selector.
  if (st.file.empty()) return;
  // Starts at 0 because Cfi_DecFile leaves count untouched when the folder or file is missing;
  // Apply then sends no row and the dump reports 0 commands.
  int count = 0;
  Cfi_DecFile(plat::CurDir(), st.file, CfiCmd(), count);
  if (st.mode == 0) {
    Cfi_Apply(G.gModAllowMask, CfiCmd(), count);
  } else {
    Cfi_DumpFile(plat::ExePath(), kCfiDumpName, CfiCmd(), count);
  }
  // Set whatever decoding reported, so one Enter on a file always leaves the menu.
  st.done = true;
}

constexpr MenuKey<CfiMenuState> kCfiMenuKeys[] = {
    {{KeyF1}, MENU_CALL(CfiToSettingsFolder)},
    {{KeyF2}, MENU_CALL(CfiToProgramFolder)},
    {{KeyF3}, MENU_CALL(CfiToCodeSubFolder)},
    {{KeyF4}, MENU_CALL(CfiSwitchMode, st)},
    {{KeyEsc}, MENU_QUIT},
    {{KeyEnter}, MENU_CALL(CfiRunFile, st)},
};

// The last byte of a row's command, as the table can hold it.
int CfiRowLen(const BArr2<int32_t>& table, int row) { return std::clamp(table(row, 1), 0, kCfiLastColumn); }

}  // namespace

std::span<const MenuKey<CfiMenuState>> CfiMenuKeys() { return kCfiMenuKeys; }

void ShowCfiMenu() {
  CfiMenuState st;
  for (;;) {
    plat::KeyCode key;
    std::string err;
    int clear = 0;
    FileSel(std::string(st.mode == 0 ? kCfiApplyTitle : kCfiDumpTitle), kCfiHint, err, "cfi", st.file, 0, key,
            clear);
    // A key absent from the table reopens the selector with the same state.
    const MenuKey<CfiMenuState>* entry = MenuFind(CfiMenuKeys(), key);
    if (!entry) continue;
    if (entry->run) entry->run(st);
    if (entry->next == MenuNext::kLeave || st.done) return;
  }
}

void Cfi_Apply(int allowMask, const BArr2<int32_t>& table, int count) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  // Only the top is capped; a zero or negative count sends no row but still clears the screen and
  // pauses.
  count = std::min(count, kCfiRows);
  for (int r = 1; r <= count; ++r) {
    const int range = table(r, -1);
    // Example: range 0x31 gives modules 1 to 3; a first module above the last gives an empty loop
    // and mask 0.
    const int first = range & 0x0F, last = range >> 4 & 0x0F;
    int mask = 0;
    for (int m = first; m <= last; ++m)
      if ((G.gModAct >> m & 1) && (allowMask >> m & 1)) mask |= 1 << m;
    s.Print(StrT(r));
    s.NextZone();
    std::string bits;
    for (int m = 5; m >= 0; --m) bits += (mask >> m & 1) ? '1' : '0';
    s.PrintLine(bits);
    if (mask == 0) continue;
    const int len = CfiRowLen(table, r);
    std::vector<int32_t> command(size_t(len) + 1);
    for (int j = 0; j <= len; ++j) command[size_t(j)] = table(r, j);
    // Byte 1 holds L in the table but goes out as 0xFF, while len + 1 bytes (0 to L) are still
    // sent; L = 31 sends 32 bytes.
    command[1] = 0xFF;
    WrCmdNMM(mask, len + 1, command, kCfiSendMs);
  }
  plat::SleepFixed(kCfiApplyPauseMs);
}

void Cfi_DumpFile(const std::string& folder, const std::string& file, const BArr2<int32_t>& table, int count) {
  const std::string home = plat::CurDir();
  if (!plat::ChDir(folder)) {
    ErrMsg("Cfi_DecFile - Path does not exist: " + folder);
    return;
  }
  count = std::clamp(count, 0, kCfiRows);
  int maxLen = 0;
  // The widest row decides how many byte numbers the heading line carries.
  for (int r = 1; r <= count; ++r) maxLen = std::max(maxLen, CfiRowLen(table, r));
  std::vector<std::string> lines = {"Number of Cmd: " + StrT(count), ""};
  std::string numbers = "MM ";
  for (int j = 0; j <= maxLen; ++j) numbers += HexByte(j) + " ";
  lines.push_back(numbers);
  lines.emplace_back();
  for (int r = 1; r <= count; ++r) {
    std::string row = HexByte(table(r, -1)) + " ";
    for (int j = 0; j <= CfiRowLen(table, r); ++j) row += HexByte(table(r, j)) + " ";
    lines.push_back(row);
  }
  if (!plat::WriteLines(file, lines)) ErrMsg("Cfi_DumpFile - Cannot write: " + file);
  plat::ChDir(home);
}
