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

constexpr MenuRow kMainMenuLabels[] = {
    {14, 1, "  L Spx          A N4M GP Tst   U Test IP      T Sdti         F1 Vconf",
     "  L              A              U              T              F1", 7},
    {15, 1, "  Z Audio        C Cpu dma      S TULP         K MoveBlock    F2 Vconf",
     "  Z              C              S              K              F2", 7},
    {16, 1, "  X R/W Zlp      I DUFR         M Memory       B Boot         F3 Vconf",
     "  X              I              M              B              F3", 7},
    {17, 1, "  H L4M Menu     Y Spx          D Spx          G Quick Boot   F4 Spx  ",
     "  H              Y              D              G              F4", 7},
    {18, 1, "  1 Dpr WrLp     6 Q4M GP Tst   J PatGen       b Boot Dual    F5 Lp BootA + Y",
     "  1              6              J              b              F5", 7},
    {19, 1, "  2 Dpr RdLp     7 Tst Effect   # I2C Menu     P Video Std    F6 Lp BootP + Y",
     "  2              7              #              P              F6", 7},
    {20, 1, "  3 Reset Lp     8 Tst I2C      * SelCodec     O Tst Codc     F7 Spx  ",
     "  3              8              *              O              F7", 7},
    {21, 1, "  4 N4M PC       9 Tst Cod DP   E PciE         N QMM SN       F8 Q3M GX Reset",
     "  4              9              E              N              F8", 7},
    {22, 1, "  5 QY Temp      0 Tst Rvq DP   R Reset XX     F Q4M Menu     F9 Param Menu",
     "  5              0              R              F              F9", 7},
};

}  // namespace

std::span<const MenuRow> MainMenuLabelRows() { return kMainMenuLabels; }

void ShowMainStatus(int dumpOffset) {
  // The code sub-folder may have been changed by another tool meanwhile.
  GetCodeSubDir(G.gParamPth, G.gQ3MCfgFin);
  DisMainStatus(dumpOffset);
}

void ShowMainFrame() {
  // The top edge joins the status block's frame above.
  DrawBox(13, 1, 23, 80, 0, 1);
  PrintAt(14, 73, 10, "[" + StrT(G.gMod1) + ":" + StrT(G.gMod0) + "]");
  plat::Scr().SetFg(7);
}
