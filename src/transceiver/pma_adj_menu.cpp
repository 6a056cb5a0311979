// The PMA adjust and eye screen (link_menus.h). Text rows 1 to 15 hold the grid of the
// lanes' PMA parameters, the status and the key legend, row 25 the four eye positions;
// the eyes are drawn in the pixel rows 255 to 382 between them.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/tq27m_access.h"
#include "access/tq27m_pma.h"
#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "transceiver/eye_draw.h"
#include "transceiver/eye_scan.h"
#include "transceiver/link_menus.h"
#include "transceiver/settings.h"

namespace {

// A row of a board's lane table: its label as shown and its lane.
struct PmaLane {
  const char* label;
  int lane;
};

constexpr PmaLane kPmaCodecLanes[] = {
    {"PGM1", 20}, {"PGM2", 18}, {"PGM3", 17}, {"PGM4", 19}, {"MONR", 15}, {"MV  ", 16}, {"MIX1", 1},
    {"MIX2", 2},  {"MIX3", 3},  {"MIX4", 4},  {"C4  ", 5},  {"Q3M ", 6},  {"SGM ", 7},  {"Nlk1", 8},
    {"Nlk2", 9},  {"Nlk3", 10}, {"Nlk4", 11}, {"Nlk5", 12}, {"Nlk6", 13}, {"Nlk7", 14},
};
constexpr PmaLane kPmaHostLanes[] = {
    {"SGM ", 0},  {"L4M1", 1},  {"L4M2", 2},  {"SDT1", 3},  {"SDT2", 4},  {"MODA", 5},  {"MODB", 6},  {"MODC", 7},
    {"MODD", 8},  {"MODE", 9},  {"MODF", 10}, {"MODG", 11}, {"MODH", 12}, {"AUD ", 13}, {"CIT ", 14}, {"SATA", 15},
    {"SFP1", 16}, {"SFP2", 17}, {"SFP3", 18}, {"SFP4", 19}, {"TGE0", 20}, {"TGE1", 21}, {"TGE2", 22}, {"TGE3", 23},
};
constexpr PmaLane kPmaStorageLanes[] = {
    {"SATA", 0},  {"L4M1", 1},  {"L4M2", 2},  {"SGM ", 3},  {"PCI0", 16}, {"PCI1", 17},
    {"PCI2", 18}, {"PCI3", 19}, {"PCI4", 20}, {"PCI5", 21}, {"PCI6", 22}, {"PCI7", 23},
};

// The board paths: 0 the codec board from the PC, 1 the host board, 2 the codec board
// through the host board, 3 the storage board.
constexpr const char* kPmaPathText[] = {"NPC", "Q4M", "N4M", "L4M"};

std::span<const PmaLane> PmaLanes(int path) {
  if (path == kSxPathHost) return kPmaHostLanes;
  if (path == kSxPathUdp) return kPmaStorageLanes;
  return kPmaCodecLanes;
}

// The grid: 13 parameters, 9 of them and 14 lanes visible.
constexpr int kPmaGridParams = 13, kPmaVisibleCols = 9, kPmaVisibleRows = 14;
constexpr int kPmaGridTop = 2, kPmaGridLeft = 12, kPmaColStep = 4;
constexpr int kPmaPositions = 4;
// Where the eyes are drawn, and the place of the value prompt and of the cursor.
constexpr int kPmaEyeLeft = 10, kPmaEyeStep = 160, kPmaEyeTop = 255;
constexpr int kPmaPromptRow = 15, kPmaPromptCol = 66, kPmaPromptWidth = 15;
constexpr int kPmaStatusCol = 73;
// The host board's link status words, shown on its path.
constexpr int32_t kPmaLinkStatus = 0x1404, kPmaLinkStep = 64;
constexpr int kPmaLinkWords = 6, kPmaLinkRow = 8, kPmaLinkCol = 68;
// Eye positions 4 (all four) and 5 (0 and 1).
constexpr int kPmaAllFour = 4, kPmaFirstTwo = 5;
enum PmaLoop { kPmaLoopOff, kPmaLoopOn, kPmaLoopAcc };

struct PmaEyePos {
  int module = 0, target = 0, path = 0, lane = 0;
};

// What the screen keeps for the whole run.
struct PmaKept {
  int path = 0, target = 0, module = 0;
  int eyePos = 0;
  std::array<PmaEyePos, kPmaPositions> pos{};
  EyeMap map;
};
PmaKept pmaKept;
void ResetPmaKept() {
  pmaKept = PmaKept{};
  DimEyeMap(pmaKept.map);
}
Q3M_STATE_RESET(ResetPmaKept);

int PmaSx(int module, int target, int path) { return module * 256 + target * 16 + path; }
int PmaBoardSx() { return PmaSx(pmaKept.module, pmaKept.target, pmaKept.path); }
int PmaPosSx(const PmaEyePos& p) { return PmaSx(p.module, p.target, p.path); }

bool PmaCodecPresent() { return (G.gModAct & 0xFF) != 0; }

bool PmaPathAvail(int path) {
  switch (path) {
    case kSxPathPc: return PmaCodecPresent();
    case kSxPathHost: return G.gPath1Avail != 0;
    case kSxPathCodec: return G.gPath2Avail != 0 && PmaCodecPresent();
    case kSxPathUdp: return G.gPath3Avail != 0;
    default: return false;
  }
}

// The first present codec module counting up from the given one (0 when none is).
int PmaPresentModule(int from) {
  if (!PmaCodecPresent()) return 0;
  const int start = from >= 0 && from <= 7 ? from : 0;
  for (int i = 0; i < 8; ++i) {
    const int m = (start + i) % 8;
    if (G.gModAct >> m & 1) return m;
  }
  return 0;
}

// The eye positions of the current choice.
std::vector<int> PmaPositionsOf(int eyePos) {
  if (eyePos == kPmaAllFour) return {0, 1, 2, 3};
  if (eyePos == kPmaFirstTwo) return {0, 1};
  return {eyePos};
}

// Positions from first on take the current board and the lanes of the table rows from
// row on, as far as the table goes.
void PmaAssign(int first, int count, int row) {
  const std::span<const PmaLane> lanes = PmaLanes(pmaKept.path);
  for (int i = 0; i < count && row + i < int(lanes.size()); ++i) {
    if (row + i < 0) continue;
    pmaKept.pos[size_t(first + i)] = {pmaKept.module, pmaKept.target, pmaKept.path, lanes[size_t(row + i)].lane};
  }
}

}  // namespace

// The screen's state for one call.
struct PmaAdjState {
  int boardKeys = 0;
  int loop = kPmaLoopOff;
  int autoBox = 0;
  int row = 0, col = 0;       // the cursor: lane row, parameter
  int rowTop = 0, colLeft = 0;  // scroll offsets
  bool entered = false;       // a value was typed: the prompt area is cleared each pass
};

namespace {

int PmaLaneCount() { return int(PmaLanes(pmaKept.path).size()); }

// A grid cell: read, and shown at its place in the colour given.
void PmaShowCell(const PmaAdjState& st, int row, int col, int fg) {
  const int vr = row - st.rowTop, vc = col - st.colLeft;
  if (vr < 0 || vr >= kPmaVisibleRows || vc < 0 || vc >= kPmaVisibleCols) return;
  int value = 0;
  Rd_Emphasis(PmaBoardSx(), PmaLanes(pmaKept.path)[size_t(row)].lane, col, value);
  PrintAt(kPmaGridTop + vr, kPmaGridLeft + kPmaColStep * vc, fg, StrZS(value, 2));
}

void PmaDrawGrid(const PmaAdjState& st) {
  for (int vc = 0; vc < kPmaVisibleCols; ++vc)
    PrintAt(1, kPmaGridLeft + kPmaColStep * vc, 15, PmaParamLabel(st.colLeft + vc));
  const std::span<const PmaLane> lanes = PmaLanes(pmaKept.path);
  for (int vr = 0; vr < kPmaVisibleRows && st.rowTop + vr < int(lanes.size()); ++vr) {
    const PmaLane& l = lanes[size_t(st.rowTop + vr)];
    PrintAt(kPmaGridTop + vr, 2, 15, std::string(l.label) + "  " + StrZ(l.lane, 2));
    for (int vc = 0; vc < kPmaVisibleCols; ++vc) {
      const int row = st.rowTop + vr, col = st.colLeft + vc;
      PmaShowCell(st, row, col, row == st.row && col == st.col ? 10 : 14);
    }
  }
  plat::Scr().SetColor(7, G.gBkColor);
}

constexpr const char* kPmaHeadRows[] = {
    "      LCH                                          <F1-F8> Module.....:     ",
    "                                                   <1-4&*> Eye Pos....:     ",
    "                                                       <Y> Auto QEye..:     ",
    "                                                       <L> Loop Mode..:     ",
    "                                                       <X> Brd/Mode...:     ",
    "                                                       <?> Help             ",
};
constexpr const char* kPmaLegend[] = {"<S> Sel Eye", "<K> QEye   ", "<E> Eye    ", "<Z> Clear  ",
                                      "<H> Q4M    ", "<V> N4M    ", "<P> N4MPC  ", "<R> L4M    "};

// The whole text of the screen; the eye pictures below it stay.
void PmaFullRedraw(PmaAdjState& st) {
  plat::Scr().SetColor(7, G.gBkColor);
  for (int r = 1; r <= 15; ++r) ClearLine(r);
  int row = 1;
  for (const char* text : kPmaHeadRows) PrintAt(row++, 1, 15, text);
  PrintAt(25, 3, 15, "  LCH=xx MOD=x        LCH=xx MOD=x        LCH=xx MOD=x        LCH=xx MOD=x");
  for (int k = 0; k < kPmaLinkWords; ++k)
    PrintAt(kPmaLinkRow + k, 66, 15,
            pmaKept.path == kSxPathHost ? std::string(1, char('A' + k)) + ":             " : std::string(15, ' '));
  row = 8;
  for (const char* text : kPmaLegend) PrintAt(row++, 52, 15, text);
  PmaDrawGrid(st);
}

// What every pass shows: the status, the link status words, the eye positions.
void PmaRefresh(PmaAdjState& st) {
  plat::Screen& s = plat::Scr();
  if (st.entered) PrintAt(kPmaPromptRow, kPmaPromptCol, 7, std::string(kPmaPromptWidth, ' '));
  const char* loops[] = {"OFF", "ON ", "ACC"};
  const std::string pos = pmaKept.eyePos == kPmaAllFour    ? "*"
                          : pmaKept.eyePos == kPmaFirstTwo ? "&"
                                                           : std::to_string(pmaKept.eyePos + 1);
  PrintAt(1, kPmaStatusCol, 14, std::string(1, char('A' + pmaKept.module)));
  PrintAt(2, kPmaStatusCol, 14, pos);
  PrintAt(3, kPmaStatusCol, 14, std::to_string(st.autoBox));
  PrintAt(4, kPmaStatusCol, 14, loops[st.loop]);
  PrintAt(5, kPmaStatusCol, 14, kPmaPathText[pmaKept.path]);
  if (pmaKept.path == kSxPathHost)
    for (int k = 0; k < kPmaLinkWords; ++k) {
      uint32_t word = 0;
      Tq27m_Rd32(pmaKept.target * 16 + kSxPathHost, kPmaLinkStatus + kPmaLinkStep * k, word);
      PrintAt(kPmaLinkRow + k, kPmaLinkCol, 14, Hex(word, 8));
    }
  const std::vector<int> chosen = PmaPositionsOf(pmaKept.eyePos);
  for (int p = 0; p < kPmaPositions; ++p) {
    const PmaEyePos& e = pmaKept.pos[size_t(p)];
    const bool marked = std::find(chosen.begin(), chosen.end(), p) != chosen.end();
    PrintAt(25, 20 * p + 3, 14, marked ? "#" : " ");
    PrintAt(25, 20 * p + 9, 14, StrZ(e.lane, 2));
    const char where = e.path == kSxPathHost ? 'h' : e.path == kSxPathUdp ? 'r' : char('A' + e.module);
    PrintAt(25, 20 * p + 16, 14, std::string(1, where));
  }
  s.SetColor(7, G.gBkColor);
}

// The cursor and the scroll kept within the table, the scroll following the cursor;
// a scroll redraws the grid.
void PmaPlaceCursor(PmaAdjState& st) {
  st.col = std::clamp(st.col, 0, kPmaGridParams - 1);
  st.row = std::clamp(st.row, 0, PmaLaneCount() - 1);
  const int rowTop = std::clamp(st.rowTop, st.row - kPmaVisibleRows + 1, st.row);
  const int colLeft = std::clamp(st.colLeft, st.col - kPmaVisibleCols + 1, st.col);
  const bool scrolled = rowTop != st.rowTop || colLeft != st.colLeft;
  st.rowTop = rowTop;
  st.colLeft = colLeft;
  if (scrolled) PmaDrawGrid(st);
}

void PmaShowCursorCell(const PmaAdjState& st) {
  PmaShowCell(st, st.row, st.col, 10);
  plat::Scr().SetColor(7, G.gBkColor);
}

// The eye boxes of the chosen positions, again and again while the loop mode is on; a
// key ends them and is handed on as the next command.
void PmaEyeBoxRun(PmaAdjState& st) {
  for (;;) {
    for (int p : PmaPositionsOf(pmaKept.eyePos)) {
      const PmaEyePos& e = pmaKept.pos[size_t(p)];
      int left = 0, right = 0, centre = 0, down = 0, up = 0;
      TQ27m_EyeAuto(PmaPosSx(e), e.lane, 0, left, right, centre, down, up, pmaKept.map);
      DrawEyeBox(kPmaEyeStep * p + kPmaEyeLeft, kPmaEyeTop, left, right, centre, down, up);
      const plat::KeyCode key = plat::Inkey();
      if (!key.empty()) {
        MenuHandOn(key);
        return;
      }
    }
    if (st.loop == kPmaLoopOff) return;
  }
}

// After a change of a value: the eye boxes when the automatic run is on.
void PmaAfterChange(PmaAdjState& st) {
  PmaShowCursorCell(st);
  if (st.autoBox) PmaEyeBoxRun(st);
}

void PmaCursorLane(const PmaAdjState& st, int& lane) { lane = PmaLanes(pmaKept.path)[size_t(st.row)].lane; }

void PmaWrite(PmaAdjState& st, int value) {
  int lane = 0;
  PmaCursorLane(st, lane);
  TQ27m_Wr_Emphasis(PmaBoardSx(), lane, st.col, value);
}

// ---- Key actions ----

void PmaHelp(PmaAdjState& st) {
  ClrScr();
  ViewHelpFile("SubA10_PMA_Adj.hlp");
  ScreenInit();
  PmaFullRedraw(st);
}

void PmaEyePosKey(PmaAdjState&) {
  const plat::KeyCode& key = MenuKeyPressed();
  pmaKept.eyePos = key == "*" ? kPmaAllFour : key == "&" ? kPmaFirstTwo : key[0] - '1';
}

void PmaLoopKey(PmaAdjState& st) { st.loop = (st.loop + 1) % 3; }

// A board change: the codec boards selected for the PC's path and released when it is
// left, the new lane table, the cursor kept within it, and the whole screen drawn.
void PmaBoard(PmaAdjState& st, int path) {
  if (path == kSxPathPc) VSelCod(1);
  else if (pmaKept.path == kSxPathPc) VSelCod(0);
  pmaKept.path = path;
  if (path == kSxPathPc || path == kSxPathCodec) pmaKept.module = PmaPresentModule(pmaKept.module);
  st.row = std::min(st.row, PmaLaneCount() - 1);
  st.rowTop = std::clamp(std::min(st.rowTop, st.row), 0, std::max(0, PmaLaneCount() - kPmaVisibleRows));
  PmaFullRedraw(st);
}

void PmaBoardKey(PmaAdjState& st) {
  if (st.boardKeys != 1) return;
  const std::string key = UCase(MenuKeyPressed());
  if (key == "V" && PmaPathAvail(kSxPathCodec)) PmaBoard(st, kSxPathCodec);
  else if (key == "H" && PmaPathAvail(kSxPathHost)) PmaBoard(st, kSxPathHost);
  else if (key == "P" && PmaCodecPresent()) PmaBoard(st, kSxPathPc);
  else if (key == "R" && PmaPathAvail(kSxPathUdp)) PmaBoard(st, kSxPathUdp);
}

void PmaSelectEyes(PmaAdjState& st) {
  if (pmaKept.eyePos == kPmaAllFour) PmaAssign(0, 4, st.row);
  else if (pmaKept.eyePos == kPmaFirstTwo) PmaAssign(0, 2, st.row);
  else PmaAssign(pmaKept.eyePos, 1, st.row);
}

void PmaModuleKey(PmaAdjState& st) {
  const int m = MenuKeyPressed()[1] - KeyF1.View()[1];
  if (G.gModAct >> m & 1) pmaKept.module = m;
  PmaDrawGrid(st);
}

void PmaClear(PmaAdjState&) {
  ClrScr();
  if (pmaKept.path == kSxPathHost)
    for (int k = 0; k < kPmaLinkWords; ++k)
      Tq27m_Wr32(pmaKept.target * 16 + kSxPathHost, kPmaLinkStatus + kPmaLinkStep * k, 0);
}

void PmaMove(PmaAdjState& st) {
  const plat::KeyCode& key = MenuKeyPressed();
  PmaShowCell(st, st.row, st.col, 14);
  if (key == KeyLeft) st.col -= 1;
  else if (key == KeyRight) st.col += 1;
  else if (key == KeyHome) st.col -= 50;
  else if (key == KeyEnd) st.col += 50;
  else if (key == KeyUp) st.row -= 1;
  else if (key == KeyDown) st.row += 1;
  else if (key == KeyPgUp) st.row -= 50;
  else if (key == KeyPgDn) st.row += 50;
  PmaPlaceCursor(st);
  PmaShowCursorCell(st);
}

void PmaEnter(PmaAdjState& st) {
  plat::Scr().Locate(kPmaPromptRow, kPmaPromptCol);
  const std::string text = plat::Input("Val");
  const double v = std::clamp(Val(text), -2147483648.0, 2147483647.0);
  st.entered = true;
  PmaWrite(st, int(std::lround(v)));
  PmaAfterChange(st);
}

void PmaStep(PmaAdjState& st) {
  int lane = 0, value = 0;
  PmaCursorLane(st, lane);
  Rd_Emphasis(PmaBoardSx(), lane, st.col, value);
  PmaWrite(st, value + (MenuKeyPressed() == "+" ? 1 : -1));
  PmaAfterChange(st);
}

// The full eye maps of the chosen positions: once, or with the loop mode on until a key
// (which is dropped); ACC draws every sweep after the first as the worst seen.
void PmaEyeRun(PmaAdjState& st) {
  int mode = st.loop == kPmaLoopOff ? kEyeDrawOnly : kEyeKeep;
  for (;;) {
    for (int p : PmaPositionsOf(pmaKept.eyePos)) {
      const PmaEyePos& e = pmaKept.pos[size_t(p)];
      TQ27m_EyeScan(PmaPosSx(e), e.lane, 0, kEyeLimit, pmaKept.map);
      DrawEye2x(kPmaEyeStep * p + kPmaEyeLeft, kPmaEyeTop, pmaKept.map, mode, p);
      if (!plat::Inkey().empty()) return;
    }
    if (st.loop == kPmaLoopOff) return;
    if (st.loop == kPmaLoopAcc) mode = kEyeKeepWorst;
  }
}

void PmaAutoBoxKey(PmaAdjState& st) { st.autoBox ^= 1; }

constexpr MenuKey<PmaAdjState> kPmaAdjKeys[] = {
    {{"?"}, MENU_CALL(PmaHelp, st), MenuNext::kStay},
    {{"1", "2", "3", "4", "*", "&"}, MENU_CALL(PmaEyePosKey, st), MenuNext::kStay},
    {{"l", "L"}, MENU_CALL(PmaLoopKey, st), MenuNext::kStay},
    {{"v", "V", "h", "H", "p", "P", "r", "R"}, MENU_CALL(PmaBoardKey, st), MenuNext::kStay},
    {{"s", "S"}, MENU_CALL(PmaSelectEyes, st), MenuNext::kStay},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(PmaModuleKey, st), MenuNext::kStay},
    {{"z", "Z"}, MENU_CALL(PmaClear, st), MenuNext::kRedraw},
    {{KeyLeft, KeyRight, KeyUp, KeyDown, KeyHome, KeyEnd, KeyPgUp, KeyPgDn}, MENU_CALL(PmaMove, st),
     MenuNext::kStay},
    {{KeyEnter}, MENU_CALL(PmaEnter, st), MenuNext::kStay},
    {{"+", "-"}, MENU_CALL(PmaStep, st), MenuNext::kStay},
    {{"e", "E"}, MENU_CALL(PmaEyeRun, st), MenuNext::kStay},
    {{"k", "K"}, MENU_CALL(PmaEyeBoxRun, st), MenuNext::kStay},
    {{"y", "Y"}, MENU_CALL(PmaAutoBoxKey, st), MenuNext::kStay},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{}, "none", nullptr, MenuNext::kStay},
};

constexpr Menu<PmaAdjState> kPmaAdjMenu{.keys = kPmaAdjKeys,
                                        .clear = MenuClear::kNone,
                                        .head = PmaFullRedraw,
                                        .cursorRow = kPmaPromptRow,
                                        .cursorCol = kPmaPromptCol,
                                        .refresh = PmaRefresh,
                                        .refreshMs = 10};

}  // namespace

std::span<const MenuKey<PmaAdjState>> PmaAdjMenuKeys() { return kPmaAdjKeys; }

void TQ27m_PmaAdjMenu(int Sx, int eyePos, int startRow, int boardKeys) {
  if (Sx != -1) {
    pmaKept.path = SxPath(Sx);
    pmaKept.target = SxUdp(Sx);
    pmaKept.module = SxModule(Sx);
  }
  if (pmaKept.path == kSxPathPc) VSelCod(1);
  if (!PmaPathAvail(pmaKept.path)) {
    const int paths[] = {kSxPathPc, kSxPathHost, kSxPathCodec, kSxPathUdp};
    const int* found = std::find_if(std::begin(paths), std::end(paths), PmaPathAvail);
    if (found == std::end(paths)) return;
    pmaKept.path = *found;
  }
  pmaKept.module = PmaPresentModule(pmaKept.module);
  PmaAdjState st;
  st.boardKeys = boardKeys;
  if (eyePos >= 0 && eyePos <= kPmaFirstTwo) pmaKept.eyePos = eyePos;
  if (startRow != -1) PmaAssign(0, kPmaPositions, startRow);
  ScreenInit();
  RunMenu(kPmaAdjMenu, st);
  if (boardKeys == 1 && pmaKept.path == kSxPathPc) VSelCod(0);
  plat::Scr().OpenText();
}
