/*
 * Draws the RBF selection screen and reloads the codec FPGA images. SelRbfMenu works out the
 * folder, the image kind from N4m_Check_DualRbf and a mask of the active modules. In mode 1 it
 * shows the menu and reads one key. When a reload follows, ReloadRbf stops the codecs, records
 * selMask in gFpgaRbfConf for dual images and checks the images. It then reboots all modules,
 * detects and boots the unit again, and loads the FPGAs through CallN4MBoot from the program
 * folder.
 */
#include "codec/rbf_menu.h"

#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_files.h"
#include "access/host_cmds.h"
#include "access/pcie.h"
#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/rec_ply_mods.h"
#include "codec/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/rbf_config.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// Each character is a selection key of the video codec menu and one menu row here.
constexpr char kRbfSelKeys[] = "01234ABP";
constexpr int kStopPauseMs = 1000, kRebootPauseMs = 1500, kStatusPauseMs = 500;
constexpr int kGlkStdAfterReboot = 6;

void RbfPut(int fg, const std::string& text) {
  plat::Scr().SetFg(fg);
  plat::Scr().Print(text);
}

void RbfLine(int fg, const std::string& text) {
  RbfPut(fg, text);
  plat::Scr().NewLine();
}


// The record and play masks of a selection key of the video codec menu.
void RbfMasks(char key, int& recMask, int& plyMask) {
  std::string recList, plyList;
  int recMod = 0, plyMod = 0;
  ParseRecPlyMods(std::string(1, key), recList, plyList, recMod, plyMod, recMask, plyMask);
}

void DrawRbfMenu(const std::string& folder, int kind) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.SetColor(15, 8);
  s.Print("Select RBF:");
  s.SetColor(7, 0);
  RbfPut(7, "       RbfDir.......: ");
  RbfLine(15, folder);
  RbfPut(7, "                  N4mDualRbf...: ");
  RbfLine(15, Hex(uint32_t(kind)));
  RbfPut(7, "                  FpgaRbfConf..: ");
  RbfLine(15, Bin8(G.gFpgaRbfConf));
  for (int i = 0; i < 3; ++i) s.NewLine();
  RbfLine(7, " Ch:    76543210    76543210   76543210           0=N4M_D.rbf  1=N4M_E.rbf");
  s.NewLine();
  // Every row's masks are computed from the current G.gRecc; the hex shown is the low byte of the
  // record mask.
  for (const char* c = kRbfSelKeys; *c; ++c) {
    int recMask = 0, plyMask = 0;
    RbfMasks(*c, recMask, plyMask);
    RbfPut(14, std::string(" <") + *c + ">  ");
    RbfPut(7, RecPlyMaskText(recMask, plyMask) + "   ");
    RbfLine(10, Bin8(recMask) + "  " + Hex(uint32_t(recMask) & 0xFF, 2));
  }
  s.NewLine();
  RbfPut(14, " <Z>");
  RbfLine(7, "  Vcodec Stop Cmd");
  s.NewLine();
  s.NewLine();
}

// Stops the codecs, records the choice of images, reboots the modules, detects and boots
// the unit again and has the boot library load the codec FPGAs.
void ReloadRbf(const std::string& folder, int kind, int moduleMask, int selMask) {
  plat::Screen& s = plat::Scr();
  VcodStop(moduleMask);
  VSelCod(1);
  // Only a dual-image folder keeps the selection; any other kind records 0.
  G.gFpgaRbfConf = kind == kRbfDual ? selMask : 0;
  if (kind == kRbfSingle || kind == kRbfDual) {
    int notPresent = 0, notDownloaded = 0, currentEnc = 0;
    // The three counts the check returns are not used here.
    ChkFpgaRbfConf(folder, kind, G.gFpgaRbfConf, 0xFF, 1, 1, notPresent, notDownloaded, currentEnc);
  }
  VSelMod(kVSelAll);
  s.NewLine();
  s.PrintLine("Reboot");
  VReboot();
  plat::SleepKey(kRebootPauseMs);
  G.gNmmPageCache = -1;
  G.gNmmBrdCache = -1;
  ChkGlk(0, kGlkStdAfterReboot);
  GetConf(1, 0);
  BootUnit(0);
  VSelCod(1);
  VSelMod(kVSelAll);
  VSelCod(0);
  const std::string& sub = G.gCodeSubDir;
  // The first character of gCodeSubDir is dropped; an empty one gives the program folder itself
  // followed by a backslash.
  const std::string path = plat::ExePath() + (sub.empty() ? "" : sub.substr(1)) + "\\";
  int status = -1;
  CallN4MBoot(uint32_t(moduleMask), path, status);
  s.PrintLine(StrS(status));
  plat::SleepKey(kStatusPauseMs);
}

}  // namespace

void SelRbfMenu(int mode, int& selMask, int& done) {
  // The folder starts at the third character of gCodeSubDir; two characters or fewer give an empty
  // folder.
  const std::string folder = G.gCodeSubDir.size() > 2 ? G.gCodeSubDir.substr(2) : "";
  int kind = kRbfNoFolder, error = 0;
  N4m_Check_DualRbf(folder, kind, error);
  int moduleMask = 0;
  // Only modules 0 to 30 enter the mask, so the shift stays within an int.
  for (int m = G.gMod0; m <= G.gMod1; ++m)
    if (m >= 0 && m < 31) moduleMask |= 1 << m;
  done = 0;
  if (mode == 1) {
    DrawRbfMenu(folder, kind);
    const plat::KeyCode key = WaitKey();
    // Letters are compared after upper-casing; Esc is compared on the raw key.
    const std::string k = UCase(std::string(key));
    if (k == "Q" || key == KeyEsc) return;
    if (k == "Z") {
      plat::Scr().PrintLine("Vcodec Stop Command");
      VcodStop(moduleMask);
      plat::SleepKey(kStopPauseMs);
      return;
    }
    if (k.size() == 1 && std::string(kRbfSelKeys).find(k[0]) != std::string::npos) {
      int plyMask = 0;
      // Only the record mask is kept; the play mask is discarded.
      RbfMasks(k[0], selMask, plyMask);
    }
  }
  // Mode other than 1, or in mode 1 any key other than Q, Esc or Z, leads here.
  ReloadRbf(folder, kind, moduleMask, selMask);
  done = 1;
}
