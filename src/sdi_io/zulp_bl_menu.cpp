// "Bootloader Menu": the PIC of the board behind the selector, put into its bootloader
// and locked there, checked against the firmware list, verified, flashed, spoilt with the
// bad-code pattern, read page by page, single pages erased or written, board, folder and
// file chosen. The PIC stays in its bootloader when the menu is left.
#include "sdi_io/zulp_bl_menu.h"

#include <cstdint>
#include <string>

#include "access/tq27m_select.h"
#include "base/barray.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "pic/bl_menu_steps.h"
#include "pic/hex_code.h"
#include "pic/pic_fw_list.h"
#include "pic/sdi_bootloader.h"
#include "pic/sdi_detect.h"
#include "pic/sdi_flash.h"
#include "pic/sdi_link.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "sdi_io/settings.h"
#include "sdi_io/zulp_menus.h"

// What one opening of the menu works on: the caller's selector, and the menu's own
// values, set on every opening.
struct ZulpBlMenuState {
  explicit ZulpBlMenuState(int& sx) : Sx(sx), savedSx(sx) { writePage.Dim(0, kPicPageWords - 1); }
  int& Sx;
  int enter = 1;    // the bootloader entered at the top of the next pass
  int savedSx;      // the selector to fall back to when a board does not answer
  int lock = 0;     // 1: folder and file stay as chosen
  int mode = 0;     // the page keys erase (0) or write (1)
  int updMode = 0;  // of PicUpdDecide
  // The board's answer to the last bootloader entry.
  std::string message, desc, key;
  int type = 0, revision = 0, comp = 0;
  int byteWide = 0;  // the byte-addressed PIC of board type 0x40
  BlCodeFile code;
  BArr<int> writePage;  // 32 zero words
};

namespace {

constexpr char kZblName[] = "Zulp_BL_Menu";
constexpr int kZblNoBoard = 0xFF;
constexpr int kZblUpdModes = 3;
constexpr int kZblValueFg = 10, kZblNewFileFg = 14, kZblBadFg = 12;
constexpr int kZblFolderShown = 70;
constexpr char kZblDevFolder[] = "M:\\FOLBERN OWB UC\\N4M\\PIC\\N4M_2U2S_UNIV.X\\dist";

void ZblBoardAnswer(ZulpBlMenuState& m) {
  Zulp_EnterBoot(m.Sx, m.message, m.desc, m.key, m.type, m.revision, m.comp);
}

// The entry step at the top of a pass, then the screen cleared. A board that does not
// answer is named with its selector, and the previous selector's board entered instead:
// that second answer names the file and is the board the other keys reach.
void ZblEnterAndClear(ZulpBlMenuState& m) {
  if (m.enter == 1) {
    int ok = 1;
    TQ27m_ChkSelx(m.Sx, ok);
    ZblBoardAnswer(m);
    if (m.type == kZblNoBoard) {
      ErrMsg(m.desc + "  Sx:" + Hex(uint32_t(m.Sx) & 0xFFFF, 4));
      m.Sx = m.savedSx;
      TQ27m_ChkSelx(m.Sx, ok);
      ZblBoardAnswer(m);
    }
    m.byteWide = m.type == kBrdTypeByteWide ? 1 : 0;
    if (m.lock == 0) {
      m.code.folder = plat::ExePath() + "\\PIC\\";
      m.code.file = m.key + ".HEX";
    }
    m.enter = 0;
  }
  ClrScr();
}

void ZblShowValues(ZulpBlMenuState& m) {
  TQ27m_ShowSx(m.Sx, 1, 22);
  PrintAt(1, 78, kZblValueFg, Hex(uint32_t(m.byteWide)));
  PrintAt(4, 2, kZblValueFg, m.desc);
  PrintAt(4, 76, kZblValueFg, Hex(uint32_t(m.lock)));
  PrintAt(6, 10, kZblValueFg, m.code.folder.substr(0, kZblFolderShown));
  PrintAt(7, 10, kZblValueFg, m.code.file);
  PrintAt(9, 65, kZblValueFg, Hex(uint32_t(m.Sx) & 0xFFFF, 4));
  PrintAt(11, 38, kZblValueFg, UpdModeName(m.updMode));
  PrintAt(15, 11, kZblValueFg, m.mode == 0 ? "Erase" : "Write");
  plat::Scr().SetFg(7);
}

void ZblNextUpdMode(ZulpBlMenuState& m) { m.updMode = (m.updMode + 1) % kZblUpdModes; }
void ZblToggleLock(ZulpBlMenuState& m) { m.lock ^= 1; }
void ZblToggleMode(ZulpBlMenuState& m) { m.mode = m.mode == 0 ? 1 : 0; }
void ZblEnterAgain(ZulpBlMenuState& m) { m.enter = 1; }

// F1 to F8: codec module 0 to 7 on the selector's path.
void ZblSelectModule(ZulpBlMenuState& m) {
  const int n = uint8_t(MenuKeyPressed()[1]) - uint8_t(plat::KeyCode(KeyF1)[1]);
  m.Sx = (m.Sx & 0xF2) | n << 8;
  m.enter = 1;
}

void ZblSelectHost(ZulpBlMenuState& m, int port) {
  m.Sx = (m.Sx & 0xF0) | port;
  m.enter = 1;
}

void ZblSetSelector(ZulpBlMenuState& m) {
  m.savedSx = m.Sx;
  int32_t value = m.Sx;
  int empty = 0;
  InputHex(" Sx value hexa (M00=N4M-PC M02=N4m-Q4M M12=N4m-UDP 1=Q4M 11=Q4M-UDP:", value, empty);
  if (empty == 0) m.Sx = value;
  m.enter = 1;
}

// The board's key against the firmware list; a verdict names the file of the next verify
// or flash.
void ZblCheckUpd(ZulpBlMenuState& m) {
  ClrScr();
  Tulp_PIC_Version();
  int status = 0, update = 0;
  std::string text, newKey;
  PicUpdDecide(m.updMode, m.key, status, text, update, newKey);
  plat::Screen& s = plat::Scr();
  const auto line = [&s](int fg, const std::string& t) {
    s.SetFg(fg);
    s.PrintLine(t);
  };
  switch (status) {
    case 0: line(kZblBadFg, " Current type of board not known"); break;
    case 1: line(kZblBadFg, " Current type of board known, but current PIC version not known"); break;
    default: line(kZblValueFg, " Current Version Valid"); break;
  }
  switch (update) {
    case -1: line(kZblBadFg, " Not needed because current version unknown but newer"); break;
    case 0: line(kZblValueFg, " All ok, Update not needed"); break;
    default: line(kZblBadFg, " Update needed"); break;
  }
  line(kZblNewFileFg, " New File:" + newKey);
  s.SetFg(7);
  if (update == 0 || update == 1) {
    m.code.file = newKey + ".hex";
    m.code.folder = plat::CurDir();
  }
  PressAnyKey();
}

void ZblDumpPage(ZulpBlMenuState& m) {
  int32_t address = 0;
  int empty = 0;
  InputHex("Select Add_Byte for Code Dump", address, empty);
  if (empty != 0) return;
  BArr<int> page;
  page.Dim(0, kPicPageWords - 1);
  Zulp_PIC_RdPg(m.Sx, m.byteWide, address, page);
  ShowCodePage("Read @" + Hex(uint32_t(address)), page);
}

// The image as text in "Hexcode.txt" of the code folder, shown.
void ZblHexcodeText(ZulpBlMenuState& m) {
  if (!BlToCodeFolder(kZblName, m.code)) return;
  GetHexCode(m.code.file, m.byteWide);
  SaveHexCodeTxt();
  ViewTxtFile("Hexcode.txt");
}

void ZblBootStatus(ZulpBlMenuState& m) { BlBootStatus(ZulpLink(m.Sx)); }

// The page at the byte address erased, or written with the 32 zero words.
void ZblPageOp(ZulpBlMenuState& m, int address) {
  BlPageKey(m.mode != 0, Hex(uint32_t(address), 4), [&m, address] {
    if (m.mode == 0) Zulp_PIC_ErasePg(m.Sx, m.byteWide, address);
    else Zulp_PIC_WrPg(m.Sx, m.byteWide, address, m.writePage);
  });
}

void ZblVerify(ZulpBlMenuState& m) {
  BlVerifyScreen(
      kZblName, m.code, m.byteWide,
      [&m] {
        int errors = 0;
        Zulp_PIC_VerifyAll(m.Sx, m.byteWide, 1, errors);
        return errors;
      },
      StrT);
}

// The new code, and the board's answer to it at the next pass.
void ZblFlash(ZulpBlMenuState& m) {
  BlFlashScreen(kZblName, m.code, m.byteWide, false, [&m] { Zulp_PIC_ProgAll(m.Sx, m.byteWide, 1); });
  m.enter = 1;
}

void ZblFlashBad(ZulpBlMenuState& m) {
  BlFlashScreen(kZblName, m.code, m.byteWide, true, [&m] { Zulp_PIC_ProgAll(m.Sx, m.byteWide, 1); });
}

// However the choice ends, folder and file stay as they are now.
void ZblChooseFile(ZulpBlMenuState& m) {
  BlChooseCode("Tulp - Select Path and File name for PIC code - " + m.code.file, kZblDevFolder, m.code);
  m.lock = 1;
  plat::ChDir(m.code.folder);
}

void ZblInfoAgain(ZulpBlMenuState& m) {
  ClrScr();
  int error = 0;
  Zulp_BlGetInfo(m.Sx, 0, m.type, m.revision, m.comp, m.key, m.desc, error);
}

constexpr MenuRow kZblRows[] = {
    {1, 1, "Bootloader Menu", "", 15},
    {1, 74, "Pic:"},
    {2, 1, "----------------"},
    {4, 1, "                                                         <L> Lock Pth/File:",
     "                                                         <L>"},
    {6, 1, " <P> Pth ", " <P>"},
    {7, 1, "     Fin "},
    {9, 1, " <V> Verify Flash       <B> Boot Status                  <S> Sx:",
     " <V>                    <B>                              <S>"},
    {10, 1, " <F> Flash New Code     <Z> Uc Version                                      ",
     " <F>                    <Z>"},
    {11, 1, " <K> Check for Upd      <U> Upd Mode:                    <F1-F8> Sel N4m_Mod",
     " <K>                    <U>                              <F1-F8>"},
    {12, 1, "                                                         <sF1>   Sel Q4m_Sdti",
     "                                                         <sF1>"},
    {13, 1, " <A> Dump Code Page     <G> GetHexcode                   <sF2>   Sel Q4m_4S",
     " <A>                    <G>                              <sF2>"},
    {15, 1, " <M> Mode:              <0> Erase/Wr @0x000              <1> Erase/Wr @0x200",
     " <M>                    <0>                              <1>"},
    {16, 1, " <2> Erase/Wr @0x400    <4> Erase/Wr @0x800              <6> Erase/Wr @0xC00",
     " <2>                    <4>                              <6>"},
    {17, 1, " <C> Flash Bad Code                                                         ", " <C>"},
};

constexpr MenuKey<ZulpBlMenuState> kZblKeys[] = {
    {{"u", "U"}, MENU_CALL(ZblNextUpdMode, st)},
    {{"l", "L"}, MENU_CALL(ZblToggleLock, st)},
    {{"k", "K"}, MENU_CALL(ZblCheckUpd, st)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(ZblSelectModule, st)},
    {{KeyShiftF1}, MENU_CALL(ZblSelectHost, st, 0x0001)},
    {{KeyShiftF2}, MENU_CALL(ZblSelectHost, st, 0x1001)},
    {{" "}, MENU_CALL(ZblEnterAgain, st)},
    {{"s", "S"}, MENU_CALL(ZblSetSelector, st)},
    {{"a", "A"}, MENU_CALL(ZblDumpPage, st)},
    {{"g", "G"}, MENU_CALL(ZblHexcodeText, st)},
    {{"b", "B"}, MENU_CALL(ZblBootStatus, st)},
    {{"m", "M"}, MENU_CALL(ZblToggleMode, st)},
    {{"0"}, MENU_CALL(ZblPageOp, st, 0x000)},
    {{"1"}, MENU_CALL(ZblPageOp, st, 0x200)},
    {{"2"}, MENU_CALL(ZblPageOp, st, 0x400)},
    {{"4"}, MENU_CALL(ZblPageOp, st, 0x800)},
    {{"6"}, MENU_CALL(ZblPageOp, st, 0xC00)},
    {{"9"}, MENU_CALL(ZblPageOp, st, 0x3000)},
    {{"v", "V"}, MENU_CALL(ZblVerify, st)},
    {{"f", "F"}, MENU_CALL(ZblFlash, st)},
    {{"p", "P"}, MENU_CALL(ZblChooseFile, st)},
    {{"c", "C"}, MENU_CALL(ZblFlashBad, st)},
    {{"z", "Z"}, MENU_CALL(ZblInfoAgain, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<ZulpBlMenuState> kZblMenu{.rows = kZblRows,
                                         .keys = kZblKeys,
                                         .clear = MenuClear::kNone,
                                         .head = ZblEnterAndClear,
                                         .tail = ZblShowValues,
                                         .cursorRow = 22};

}  // namespace

void Zulp_BL_Menu(int& Sx) {
  ZulpBlMenuState m(Sx);
  RunMenu(kZblMenu, m);
}

std::span<const MenuKey<ZulpBlMenuState>> ZulpBlMenuKeys() { return kZblKeys; }
