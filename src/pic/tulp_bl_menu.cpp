/*
 * Runs the Tulp bootloader menu over one state that holds the board's bootloader description and
 * the chosen code file. Tulp_BL_Menu sets the application baud rate, reads the board info, and
 * derives the default folder and file from it. It then hands the row table, the key table and the
 * ShowBlValues tail to RunMenu, which calls each handler with that shared state. Handlers either
 * drive the Tulp PIC routines directly or give the shared bootloader screens a lambda for the
 * Tulp-specific programming or verification.
 */
#include "pic/tulp_bl_menu.h"

#include <string>

#include "access/codec_mbx.h"
#include "base/barray.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/bl_menu_steps.h"
#include "pic/hex_code.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_bootloader.h"
#include "pic/sdi_detect.h"
#include "pic/sdi_flash.h"
#include "pic/sdi_link.h"
#include "pic/settings.h"
#include "pic/tulp_com.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "platform/paths.h"

// The board as its bootloader describes it, and the firmware the menu works with.
struct TulpBlMenuState {
  int type = 0, revision = 0, comp = 0;
  std::string key, desc;
  // These are the folder and file that the load, verify and flash screens work with.
  BlCodeFile code;
  bool write = false;  // page mode Write, else Erase
};

namespace {

constexpr int kBlNoBoard = 255;
constexpr int kBlReadWord = 0x200;  // the first page of the application area
constexpr int kBlAfterBootMs = 100;
constexpr char kTulpBlName[] = "Tulp_BL_Menu";

// The production builds of the boards of revision 0 and component 0.
struct BlProduction {
  int type;
  const char* folder;  // below the PIC folder
  const char* file;
};
// An entry applies only to a board whose revision and comp are both 0.
constexpr BlProduction kBlProductions[] = {
    {3, "N4M_4F2S\\P00-C00\\Latest", "N4M_4F2S_A0.X.production.hex"},
    {4, "N4M_2S\\P00-C00\\Latest", "N4M_2S_A0.X.production.hex"},
    {6, "N4M_4F2UM\\P00-C00\\Latest", "N4M_4F2U_A0.X.production.hex"},
};
// The board types the menu knows; others are named as not managed.
constexpr int kBlManaged[] = {0, 2, 3, 4, 5, 6, 128, 240};

std::string BlPicFolder() { return plat::ExePath() + "\\PIC\\"; }

// The generic default is the PIC folder and key + ".hex". An unmanaged type gets only the message
// and keeps this default.
void BlDefaults(TulpBlMenuState& m) {
  m.code.folder = BlPicFolder();
  m.code.file = m.key + ".hex";
  bool managed = false;
  for (int t : kBlManaged) managed = managed || t == m.type;
  if (!managed) ErrMsg("Tulp_BL_Menu - BrdType not managed: " + Hex(uint32_t(m.type)));
  if (m.revision != 0 || m.comp != 0) return;
  // Each type appears once in the table, so at most one entry replaces the default.
  for (const BlProduction& p : kBlProductions) {
    if (p.type != m.type) continue;
    m.code.folder = BlPicFolder() + p.folder;
    m.code.file = p.file;
  }
}

void BlReadInfo(TulpBlMenuState& m) {
  int error = 0;
  // The error code is not examined; the fields hold whatever Tulp_BlGetInfo leaves in them.
  Tulp_BlGetInfo(0, m.type, m.revision, m.comp, m.key, m.desc, error);
}

void BlAt(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.SetFg(fg);
  s.Print(text);
  s.SetFg(7);
}

void ShowBlValues(TulpBlMenuState& m) {
  // The module number is shown counting from 1.
  BlAt(1, 45, 14, StrS(G.nMod + 1));
  BlAt(1, 60, 14, HexByte(m.type) + "-" + HexByte(m.revision) + "-" + HexByte(m.comp));
  BlAt(4, 2, 14, m.desc);
  BlAt(6, 11, 14, m.code.folder);
  BlAt(7, 11, 14, m.code.file);
  BlAt(14, 11, 14, m.write ? "Write" : "Erase");
}

// Another codec module's board: detected (the previous module's again when none
// answers), sent into its bootloader and locked there.
void BlSelectModule(TulpBlMenuState& m, int module) {
  const int previous = G.nMod;
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
  // When the chosen module has no board, the previous module is selected and detected again, so
  // the menu goes back to the module it was on before.
  VSelMod(module);
  Tulp_DetectBrd(result, desc, key, type, revision, comp);
  if (type == kBlNoBoard) {
    ErrMsg("No Communication with Module " + StrS(module + 1));
    VSelMod(previous);
    Tulp_DetectBrd(result, desc, key, type, revision, comp);
  }
  // Quiet: a PIC that detection found in its bootloader does not take the command.
  Tulp_RCmd_Boot(1);
  // The pause lets the PIC settle after the boot command before it is locked and its info read.
  plat::SleepFixed(kBlAfterBootMs);
  Tulp_PIC_Lock();
  BlReadInfo(m);
}

void BlReadPage(TulpBlMenuState&) {
  // The page at word 0x200 is read into gPicPgWords, which ShowCodePage then displays.
  Tulp_PIC_RdPg(kBlReadWord, gPicPgWords);
  ShowCodePage("Read @" + Hex(uint32_t(kBlReadWord)), gPicPgWords);
}

void BlLoadOnly(TulpBlMenuState& m) { BlLoadCode(kTulpBlName, m.code, 0); }

void BlBootStatus(TulpBlMenuState&) { ::BlBootStatus(TulpLink()); }

void BlToggleMode(TulpBlMenuState& m) { m.write = !m.write; }

// Page word address digit x 256 erased, or written with 32 zero words.
void BlPageOp(TulpBlMenuState& m, int digit) {
  // For example, digit 4 gives word 0x400, shown as "400".
  const int word = digit * 256;
  BlPageKey(m.write, Hex(uint32_t(word), 3), [&m, word] {
    if (!m.write) {
      Tulp_PIC_ErasePg(word);
      return;
    }
    BArr<int> zeros;
    // The array covers indices 0 to kPicPageWords - 1, one page.
    zeros.Dim(0, kPicPageWords - 1);
    Tulp_PIC_WrPg(word, zeros);
  });
}

void BlVerify(TulpBlMenuState& m) {
  BlVerifyScreen(
      kTulpBlName, m.code, 0,
      [] {
        int errors = 0;
        // The error count goes back to the verify screen, which formats it with StrS.
        Tulp_PIC_VerifyAll(1, errors);
        return errors;
      },
      StrS);
}

void BlFlash(TulpBlMenuState& m) {
  BlFlashScreen(kTulpBlName, m.code, 0, false, [] { Tulp_PIC_ProgAll(1); });
}

void BlFlashBad(TulpBlMenuState& m) {
  // The only difference from BlFlash is the true argument to BlFlashScreen.
  BlFlashScreen(kTulpBlName, m.code, 0, true, [] { Tulp_PIC_ProgAll(1); });
}

void BlPickFile(TulpBlMenuState& m) {
  BlChooseCode("Tulp - Select Path and File name for PIC code", kBlDevPicFolder, m.code);
}

void BlInfoAgain(TulpBlMenuState& m) {
  ClrScr();
  BlReadInfo(m);
}

constexpr MenuRow kBlRows[] = {
    {1, 1, "Bootloader Menu             <F1-F8>  Module:"},
    {2, 1, "----------------"},
    {6, 1, " <P> Path "},
    {7, 1, "     File "},
    {9, 1, " <V> Verify Flash            <S> Boot Status"},
    {10, 1, " <F> Flash New Code          <Z> Uc Version"},
    {12, 1, " <A> Debug Read code         <B> Debug GetHexcode        <C> Flash Bad Code"},
    {14, 1, " <M> Mode"},
    {15, 1, " <0> Erase/Write @add_word 0x000"},
    {16, 1, " <1> Erase/Write @add_word 0x100"},
    {17, 1, " <2> Erase/Write @add_word 0x200"},
    {18, 1, " <4> Erase/Write @add_word 0x400"},
    {19, 1, " <6> Erase/Write @add_word 0x600"},
};

// F1 to F8 select modules 0 to 7. Page keys exist only for digits 0, 1, 2, 4 and 6, matching the
// rows. F leaves the menu after programming.
constexpr MenuKey<TulpBlMenuState> kBlKeys[] = {
    {{KeyF1}, MENU_CALL(BlSelectModule, st, 0)},
    {{KeyF2}, MENU_CALL(BlSelectModule, st, 1)},
    {{KeyF3}, MENU_CALL(BlSelectModule, st, 2)},
    {{KeyF4}, MENU_CALL(BlSelectModule, st, 3)},
    {{KeyF5}, MENU_CALL(BlSelectModule, st, 4)},
    {{KeyF6}, MENU_CALL(BlSelectModule, st, 5)},
    {{KeyF7}, MENU_CALL(BlSelectModule, st, 6)},
    {{KeyF8}, MENU_CALL(BlSelectModule, st, 7)},
    {{"a", "A"}, MENU_CALL(BlReadPage, st)},
    {{"b", "B"}, MENU_CALL(BlLoadOnly, st)},
    {{"s", "S"}, MENU_CALL(BlBootStatus, st)},
    {{"m", "M"}, MENU_CALL(BlToggleMode, st)},
    {{"0"}, MENU_CALL(BlPageOp, st, 0)},
    {{"1"}, MENU_CALL(BlPageOp, st, 1)},
    {{"2"}, MENU_CALL(BlPageOp, st, 2)},
    {{"4"}, MENU_CALL(BlPageOp, st, 4)},
    {{"6"}, MENU_CALL(BlPageOp, st, 6)},
    {{"v", "V"}, MENU_CALL(BlVerify, st)},
    {{"f", "F"}, MENU_CALL(BlFlash, st), MenuNext::kLeave},
    {{"p", "P"}, MENU_CALL(BlPickFile, st)},
    {{"c", "C"}, MENU_CALL(BlFlashBad, st)},
    {{"z", "Z"}, MENU_CALL(BlInfoAgain, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<TulpBlMenuState> kBlMenu{
    .rows = kBlRows,
    .keys = kBlKeys,
    .tail = ShowBlValues,
    .cursorRow = 23,
};

}  // namespace

// The order matters: the baud rate is set before the info is read, and BlDefaults needs the type,
// revision, comp and key that BlReadInfo fills in.
void Tulp_BL_Menu() {
  TulpBlMenuState m;
  Tulp_ComIni(kSdiAppBaud);
  BlReadInfo(m);
  BlDefaults(m);
  RunMenu(kBlMenu, m);
}

std::span<const MenuKey<TulpBlMenuState>> TulpBlMenuKeys() { return kBlKeys; }
