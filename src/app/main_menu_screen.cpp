// The main menu's screen: the status block, the nine rows of key labels with their key
// letters picked out, the frame and the active module range.
#include "app/main_menu_screen.h"

#include <string>

#include "access/main_status.h"
#include "app/settings.h"
#include "base/numtext.h"
#include "console/param_file.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kFirstRow = 14;
const char* const kLabels[] = {
    "  L Spx          A N4M GP Tst   U Test IP      T Sdti         F1 Vconf",
    "  Z Audio        C Cpu dma      S TULP         K MoveBlock    F2 Vconf",
    "  X R/W Zlp      I DUFR         M Memory       B Boot         F3 Vconf",
    "  H L4M Menu     Y Spx          D Spx          G Quick Boot   F4 Spx  ",
    "  1 Dpr WrLp     6 Q4M GP Tst   J PatGen       b Boot Dual    F5 Lp BootA + Y",
    "  2 Dpr RdLp     7 Tst Effect   # I2C Menu     P Video Std    F6 Lp BootP + Y",
    "  3 Reset Lp     8 Tst I2C      * SelCodec     O Tst Codc     F7 Spx  ",
    "  4 N4M PC       9 Tst Cod DP   E PciE         N QMM SN       F8 Q3M GX Reset",
    "  5 QY Temp      0 Tst Rvq DP   R Reset XX     F Q4M Menu     F9 Param Menu",
};

// The key letters of the label rows, one text per column, read downwards from row 14.
struct KeyColumn {
  int col;
  const char* letters;
};
constexpr KeyColumn kKeyColumns[] = {
    {3, "LZXH12345"}, {18, "ACIY67890"}, {33, "USMDJ#*ER"},
    {48, "TKBGbPONF"}, {63, "FFFFFFFFF"}, {64, "123456789"},
};

}  // namespace

void ShowMainMenu(int dumpOffset) {
  ClrScr();
  // The code sub-folder may have been changed by another tool meanwhile.
  GetCodeSubDir(G.gParamPth, G.gQ3MCfgFin);
  DisMainStatus(dumpOffset);
  int row = kFirstRow;
  for (const char* label : kLabels) PrintAt(row++, 1, 7, label);
  for (const KeyColumn& k : kKeyColumns) PrintV(kFirstRow, k.col, k.letters, 14, 0);
  // The top edge joins the status block's frame above.
  DrawBox(13, 1, 23, 80, 0, 1);
  PrintAt(kFirstRow, 73, 10, "[" + StrT(G.gMod1) + ":" + StrT(G.gMod0) + "]");
  plat::Screen& s = plat::Scr();
  s.SetFg(7);
  s.Locate(24, 1);
}
