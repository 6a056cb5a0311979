#include "app/param_menu.h"

#include <iterator>
#include <string>

#include "app/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/cod_def_regs.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/param_file.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/program_end.h"

namespace {

const std::string kPicList = "N4mTulp_Pic.dat";
const std::string kPicListTest = "N4mTulp_Pic_Tst.dat";

// Rows 4 to 15 of the menu; the key markers "<x>" stand in columns 2-4.
constexpr int kFirstLine = 4;
const char* const kLines[] = {
    " <R> Restore Q3M Parameter from file",
    " <S> Save Current Q3M Parameter in file",
    " <E> Exit Program without saving Q3M parameter",
    " <Q> Quit Menu",
    "",
    " <M> Operating mode:",
    " <G> Enable GX Reconfig:",
    "",
    " <D> Change UCode booting mode:",
    "",
    " <U> Udp L4M IP address:",
    " <L> Tulp_PIC_List File Name:",
};

std::string OpModeText(int mode) {
  switch (mode) {
    case 0: return "Regular (0)";
    case 1: return "N4M w/o QMM (PC only mode) (1)";
    case 2: return "Q3M partial init (2)";
    default: return "Unknown (" + StrT(mode) + ")";
  }
}

std::string UdpPeerText(int ip) {
  const char* preset = ip == G.gUdpPreset1 ? " (QY)" : ip == G.gUdpPreset2 ? " (OWB)" : " (?\?\?)";
  return Ip32_to_dat(ip) + preset;
}

// The key markers "<x>" as columns 2, 3 and 4 of rows 4 to 15, blanks where a row has none.
void DrawKeyMarkers() {
  std::string open, letter, close;
  for (const char* line : kLines) {
    const std::string s = line;
    const bool marked = s.size() > 3 && s[1] == '<';
    open += marked ? "<" : " ";
    letter += marked ? s.substr(2, 1) : " ";
    close += marked ? ">" : " ";
  }
  PrintV(kFirstLine, 2, open, 14, 0);
  PrintV(kFirstLine, 3, letter, 14, 0);
  PrintV(kFirstLine, 4, close, 14, 0);
}

void DrawParamMenu() {
  ClrScr();
  PrintAt(1, 1, 15, 8, " Param Menu ");
  for (int i = 0; i < int(std::size(kLines)); ++i) PrintAt(kFirstLine + i, 1, 7, 0, kLines[i]);
  PrintAt(9, 22, 10, 0, OpModeText(G.gOpMode));
  PrintAt(10, 26, 10, 0, G.gEnGxRcfg == 0 ? "Off" : G.gEnGxRcfg == 1 ? "Auto" : "????");
  PrintAt(12, 33, 10, 0, G.gUcodeDbgBoot != 0 ? "From Debugger" : "Regular");
  PrintAt(14, 26, 10, 0, UdpPeerText(G.gUdp_TargetIp));
  PrintAt(15, 31, 10, 0, G.gPicListFin);
  plat::Scr().SetColor(7, 0);
  DrawKeyMarkers();
}

// The selector's folder keys: F1 the settings folder, F2 the program folder, F3 the code
// sub-folder of the program folder. false for any other key.
bool ChangeToKeyFolder(const plat::KeyCode& key) {
  if (key == KeyF1) {
    plat::ChDir(G.gParamPth);
  } else if (key == KeyF2) {
    plat::ChDir(plat::ExePath());
  } else if (key == KeyF3) {
    plat::ChDir(plat::ExePath());
    plat::ChDir(G.gCodeSubDir);
  } else {
    return false;
  }
  return true;
}

// Asks for a parameter file until one is chosen (true, name set) or Esc (false).
bool ChooseParamFile(const std::string& title, int mode, std::string& name) {
  for (;;) {
    plat::KeyCode key;
    FileSel(title, "<F1> LocalPath      <F2> ExePath      <F3> RBFPath", std::string(), "prm", name,
            mode, key, 1);
    if (ChangeToKeyFolder(key)) continue;
    if (key == KeyEsc) return false;
    if ((key == KeyEnter || key == KeyIns) && !name.empty()) return true;
  }
}

}  // namespace

void ParamMenu(int& changed) {
  const std::string home = plat::CurDir();
  plat::ChDir(G.gParamPth);
  changed = 0;

  for (;;) {
    DrawParamMenu();
    plat::Scr().Locate(20, 1);
    plat::KeyCode key;
    WaitKey(key);
    key = UCase(key);

    if (key == "L") {
      G.gPicListFin = G.gPicListFin == kPicList ? kPicListTest : kPicList;
    } else if (key == "U") {
      G.gUdp_TargetIp = G.gUdp_TargetIp == G.gUdpPreset1 ? G.gUdpPreset2 : G.gUdpPreset1;
    } else if (key == "R") {
      std::string name;
      if (ChooseParamFile("Restore Q3M parameter in file", 0, name)) {
        changed = 1;
        GetParam(plat::CurDir(), name);
        plat::ChDir(home);
        if (G.gHboot == 1 && G.gNCodV > 0) Full_Reinit_Ch();
        G.gPrmLastImport = name;
        return;
      }
    } else if (key == "S") {
      std::string name;
      if (ChooseParamFile("Save Current Q3M parameter in file", 1, name)) {
        // The name is kept only after writing: the file's first line holds the file
        // last restored or saved before it.
        SaveParam(plat::CurDir(), name, 0);
        G.gPrmLastImport = name;
        plat::ChDir(home);
        return;
      }
    } else if (key == "D") {
      G.gUcodeDbgBoot ^= 1;
    } else if (key == "M") {
      changed = 1;
      if (++G.gOpMode > 2) G.gOpMode = 0;
    } else if (key == "G") {
      changed = 1;
      if (++G.gEnGxRcfg > 1) G.gEnGxRcfg = 0;
    } else if (key == "E") {
      plat::EndProgram(0);
    } else if (key == "Q" || key == KeyEsc) {
      plat::ChDir(home);
      ClrScr();
      return;
    }
  }
}
