// The "Test DMA " menu: its screen, its keys, the restore ranges and the file selectors
// of the compressed pictures.
#include "buffers/buffer_tests.h"

#include <cstring>
#include <string>

#include "access/channel_cmds.h"
#include "access/codec_regs.h"
#include "access/mdprv_queue.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/cod_dpram_view.h"
#include "buffers/f3m_file.h"
#include "buffers/hbuf_view.h"
#include "buffers/pic_restore.h"
#include "buffers/settings.h"
#include "buffers/test_dma.h"
#include "codec/chan_tables.h"
#include "codec/test_point.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// The "Test DMA " menu and its handlers. TestDma builds a TestDmaState from the settings, sets the
// interpolator and the 0x3E3 register, and hands kTdMenu to RunMenu, which shows kTdRows,
// dispatches kTdKeys, redraws values through TdTail and blanks the prompt row after each key. The
// module range steps within G.gMod0 to G.gMod1 and the channel range within 0 to highCh. The menu
// keys and both file selectors share these range routines. Save, the named restores and the
// selectors all read the ranges, freeze and parity from the one state.
constexpr int kTdAll = -1;
constexpr int kTdSendNow = 0, kTdSendWait = 2;
constexpr int kTdReg3E3 = 0x3E3;
constexpr int kTdPromptRow = 21;
constexpr uint32_t kTdChannelStep = 0x8000;
constexpr int kTdF8Reg = 0x1404;

// TdTail addresses rows by index into this array, so inserting or reordering rows moves where its
// values land.
constexpr MenuRow kTdRows[] = {
    {1, 1, "Test DMA "},
    {2, 1, "---------"},
    {4, 1, "  0 Restore Picture (0=MiX 1=CenterY 2=Patho 3=Pic1 4=Pic2 5=Pic3)"},
    {5, 1, "  G Grab one frame with REC1                   X Restore Fld Parity   Val:"},
    {6, 1, "  O Restore F3M (Sh-O F3M Seq)               m/M Nxt Module/Channel   Mod: "},
    {7, 1, "  S Save F3M (HBUF + tbl)                    c/C Restore Channel       Ch: "},
    {8, 1, "  ABL Chk D8-MIX at input A/B/A'               N Frz Frame Mode       Val: "},
    {9, 1, "                                               * Mod for D8-MIX tst   Val: "},
    {10, 1, "  R Loop transfer HBUF->CPU"},
    {11, 1, "  W Loop transfer CPU->HBUF"},
    {12, 1, "                                               U Debug HBUF problems"},
    {13, 1, "  F Fill HBUF for MEM test (4MB)               V Verify fill1 (4MB)"},
    {14, 1, "  E Clear/Erase HBUF (4MB)                     D Dump HBUF"},
    {15, 1, "  T Test HBUF simms                            Z simms size:"},
    {17, 1, "  F1:J1_CVB  F2:J1_SDI  F3:PllDDR  F4:PllSAS  F6-F8:Deb_Mix  Y:Sync Play "},
    {18, 1, "  F9:Dis_Tbl F11:SelTP  F12:CodDpr                           I:Interpol  "},
};

// The value after a row's text.
void TdAfter(int index, const std::string& value) {
  plat::Screen& s = plat::Scr();
  // The column is the text's length plus one, so the value follows the row's text directly.
  s.Locate(kTdRows[index].row, int(std::strlen(kTdRows[index].text)) + 1);
  s.Print(value);
}

void TdAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

void TdTail(TestDmaState& st) {
  TdAt(1, 20, "Reg3E3:" + HexByte(G.gCod3E3Reg));
  TdAt(1, 32, "ExtReg:" + HexByte(G.gCodExtReg));
  TdAt(1, 44, "MpgReg:" + HexByte(G.gCodMpgReg));
  TdAt(1, 56, "334Reg:" + HexByte(G.gCodVancReg));
  // Indices 3 to 7 are rows 5 to 9, and 13 to 15 are rows 15, 17 and 18.
  TdAfter(3, StrS(st.parity));
  TdAfter(4, TdRangeText(st.firstMod, st.lastMod));
  TdAfter(5, TdRangeText(st.firstCh, st.lastCh));
  TdAfter(6, Hex(uint32_t(st.freeze)));
  // The D8-MIX modules show 1-based in hexadecimal: 0 and 3 show as "1-4".
  TdAfter(7, Hex(uint32_t(st.d8First + 1)) + "-" + Hex(uint32_t(st.d8Last + 1)));
  TdAfter(13, StrS(st.simmsMb));
  TdAfter(14, StrT(G.gCodSyncMd));
  TdAfter(15, StrT(st.interp));
  TdAt(6, 30, st.status);
}

void TdBlankPrompt(TestDmaState&) {
  // Blanks 64 columns of the prompt row and parks the cursor at its start.
  TdAt(kTdPromptRow, 1, std::string(64, ' '));
  plat::Scr().Locate(kTdPromptRow, 1);
}

// The whole byte goes out, not only bit 0, to every module and channel.
void Td3E3Write() { WrMDprv8(kTdSendNow, kTdAll, kTdAll, kTdReg3E3, G.gCod3E3Reg); }

void TdClear3E3Bit0(TestDmaState&) {
  G.gCod3E3Reg &= ~1;
  Td3E3Write();
}
void TdSet3E3Bit0(TestDmaState&) {
  G.gCod3E3Reg |= 1;
  Td3E3Write();
}

void TdOutCtrl(TestDmaState&) {
  const int mask = ValHex(plat::Input("OutCtrl Mask (hexa)"));
  const int data = ValHex(plat::Input("OutCtrl Data (hexa)"));
  // Mask in the high byte, data in the low: mask FF and data 01 give 0xFF01.
  G.gOutCtrlWord = (mask & 0xFF) * 256 + (data & 0xFF);
  SetOutCtrl(0, G.gOutCtrlWord);
}

void TdMix(TestDmaState&) {
  const int mix = int(ValLng(plat::Input("Mix (decimal)")));
  WrMDprvRegs3(kTdSendWait, kTdAll, kTdAll, mix, 0, 0, 0, 0x20, 0x80, 0x80);
}

void TdChaReg(TestDmaState& st) {
  const int value = ValHex(plat::Input("Reg CHA/EnMVP"));
  // The value goes to register 0x1404 of each module in the current range.
  for (int m = st.firstMod; m <= st.lastMod; ++m) WrCod(kTdF8Reg, value, m);
}

void TdCodDpr(TestDmaState&) {
  int page = 0, address = 0;
  CodDpramView(page, address);
}

// Any nonzero mode becomes 0, 0 becomes 1.
void TdToggleSync(TestDmaState&) { G.gCodSyncMd = G.gCodSyncMd == 0 ? 1 : 0; }

void TdInterp(TestDmaState& st) {
  st.interp = int(ValLng(plat::Input("Interplolator mode")));
  SetInterpMode(st.interp);
}

// Parity cycles -1, 0, 1, -1 and freeze 0, 1, 2, 0; a value above the top wraps to the bottom.
void TdNextParity(TestDmaState& st) { st.parity = st.parity >= 1 ? -1 : st.parity + 1; }
void TdNextFreeze(TestDmaState& st) { st.freeze = st.freeze >= 2 ? 0 : st.freeze + 1; }

void TdDump(TestDmaState&) {
  int32_t address = 0;
  for (;;) {
    plat::KeyCode key;
    DumpHbuf("New Dump HBUF:", address, key);
    if (key == "Q" || key == KeyEsc) return;
    // Keys 1 and 2 jump to 0x1000 and 0x2000; any other key keeps the address DumpHbuf left.
    if (key == "1") address = 0x1000;
    else if (key == "2") address = 0x2000;
  }
}

void TdRestoreNamed(TestDmaState& st) {
  static constexpr const char* kNames[6] = {"-MIX", "-CENY", "-PATHO", "-PIC1", "-PIC2", "-PIC3"};
  const plat::KeyCode& key = MenuKeyPressed();
  // Keys 0 to 5 select the suffix. The name is the subdirectory's third character, the standard's
  // letter, the suffix and ".f3m": subdirectory "ab2", letter "1" and key 3 give "21-PIC1.f3m".
  const int k = key[0] - '0';
  const std::string first = G.gCodeSubDir.size() >= 3 ? G.gCodeSubDir.substr(2, 1) : "";
  RestorePic(first + st.stdLetter + kNames[k] + ".f3m", st.freeze, st.parity, st.firstMod, st.lastMod, st.firstCh,
             st.lastCh);
}

void TdGrab(TestDmaState& st) {
  st.grabBase = 0;
  // The grab always starts at base 0 on the range's first channel.
  st.grabCh = st.firstCh;
  GrabFrameRec1(st.grabBase, st.grabCh, st.grabLc, st.grabMod);
  st.status = "(LC:" + StrT(st.grabLc) + ")" + std::string(6, ' ');
}

void TdSave(TestDmaState& st) {
  std::string name = st.fileName;
  plat::KeyCode key;
  FileSel("Save compress picture", "", "", "f3m", name, 1, key, 1);
  // Esc leaves the whole menu. Any key other than Enter or Insert, or a blank name, only returns.
  if (key == KeyEsc) {
    LeaveMenu();
    return;
  }
  if ((key != KeyEnter && key != KeyIns) || Trim(name).empty()) return;
  st.fileName = name;
  G.gFiSav = name;
  // An existing file of that name is deleted before saving.
  if (plat::FileExists(name)) plat::Kill(name);
  int entry = 0, lc = 0;
  // The address is the first channel times 0x8000 plus the grab base: channel 2 with base 0 gives
  // 0x10000.
  SaveF3m(name, uint32_t(st.firstCh) * kTdChannelStep + st.grabBase, st.grabMod, st.grabCh, entry, lc, 0);
}

}  // namespace

void TdRestoreSelector(TestDmaState& st) {
  std::string name = G.gFiSav + ".f3m";
  for (;;) {
    const std::string info = "<F1>Mod " + TdRangeText(st.firstMod, st.lastMod) + "  " + "<F2>Ch " +
                             TdRangeText(st.firstCh, st.lastCh) + "  " + "<F3>Nxt   " + "<F4>FrzFra " +
                             Hex(uint32_t(st.freeze)) + "  " + "<F5>SyncMd" + StrS(G.gCodSyncMd) + "  " +
                             "<F6>FldPar " + StrS(st.parity);
    plat::KeyCode key;
    FileSel("Restore compress picture", info, "", "f3m", name, 0, key, 1);
    // The name is kept after every pass, Esc included.
    st.fileName = name;
    if (key == KeyEsc) return;
    if (key == KeyF1) TdNextModule(st);
    else if (key == KeyShiftF1) {
      // All modules; the channel range stays as chosen.
      st.firstMod = G.gMod0;
      st.lastMod = G.gMod1;
    }
    else if (key == KeyF2) TdNextChanWrap(st);
    else if (key == KeyShiftF2) TdAllChans(st);
    else if (key == KeyF3) TdNextModOrChan(st);
    else if (key == KeyShiftF3) {
      // Only the first module, with all its channels.
      st.firstMod = st.lastMod = G.gMod0;
      TdAllChans(st);
    } else if (key == KeyF4) TdNextFreeze(st);
    else if (key == KeyF5) TdToggleSync(st);
    else if (key == KeyF6) TdNextParity(st);
    else if ((key == KeyEnter || key == KeyIns) && !Trim(name).empty()) {
      G.gFiSav = name;
      // After a restore the selector stays open for the next.
      RestorePic(name, st.freeze, st.parity, st.firstMod, st.lastMod, st.firstCh, st.lastCh);
    }
  }
}

namespace {

void TdSequenceSelector(TestDmaState& st) {
  std::string name = G.gFiSav + ".f3m";
  // total is passed to each sequence restore and shown in the next title.
  int newSeq = 1, total = 0;
  for (;;) {
    plat::KeyCode key;
    FileSel("Restore compress picture Sequence - Total Nbr of Fld:" + StrZ(total, 2), "", "", "f3m", name, 0, key, 1);
    st.fileName = name;
    if (key == KeyEsc) return;
    if ((key == KeyEnter || key == KeyIns) && !Trim(name).empty()) {
      G.gFiSav = name;
      RestorePic_Seq(name, st.freeze, st.parity, st.firstMod, st.lastMod, 0, newSeq, total);
    }
  }
}

void TdNextD8(TestDmaState& st) {
  // Cycles all modules, the first alone, each next one alone, then all again. With modules 0 to 2
  // it goes 0-2, 0, 1, 2, 0-2. With a single module it stays put.
  if (st.d8First == G.gMod0 && st.d8Last == G.gMod1 && G.gMod0 != G.gMod1) {
    st.d8First = st.d8Last = G.gMod0;
  } else if (st.d8First == st.d8Last && st.d8Last < G.gMod1) {
    st.d8First = st.d8Last = st.d8Last + 1;
  } else {
    st.d8First = G.gMod0;
    st.d8Last = G.gMod1;
  }
}

void TdD8Mix(TestDmaState& st) {
  int errors = 0;
  // The pressed key itself is passed on, so =, A, B and L each pick their own check.
  ChkD8Mix(MenuKeyPressed(), st.d8First, st.d8Last, errors);
}

void TdSimmsSize(TestDmaState& st) {
  TdAt(kTdPromptRow, 1, "");
  st.simmsMb = int(ValLng(plat::Input("Simms size: ")));
}


// Pairs a key list with a handler called on the menu's state.
#define TD_KEY(keys, routine) {keys, MENU_CALL(routine, st)}
// Case matters for m/M, c/C and o/O, which run different routines. TdRestoreNamed and TdD8Mix read
// the key that chose them.
constexpr MenuKey<TestDmaState> kTdKeys[] = {
    TD_KEY(MenuKeyList({KeyF1}), TdClear3E3Bit0),
    TD_KEY(MenuKeyList({KeyF2}), TdSet3E3Bit0),
    TD_KEY(MenuKeyList({KeyF5}), TdLoopWriteOnes),
    TD_KEY(MenuKeyList({KeyF6}), TdOutCtrl),
    TD_KEY(MenuKeyList({KeyF7}), TdMix),
    TD_KEY(MenuKeyList({KeyF8}), TdChaReg),
    {{KeyF9}, MENU_CALL(ShowVcodDisTbl)},
    {{KeyF11}, MENU_CALL(SelTestPointMenu)},
    TD_KEY(MenuKeyList({KeyF12}), TdCodDpr),
    TD_KEY(MenuKeyList({"y", "Y"}), TdToggleSync),
    TD_KEY(MenuKeyList({"i", "I"}), TdInterp),
    TD_KEY(MenuKeyList({"x", "X"}), TdNextParity),
    TD_KEY(MenuKeyList({"M"}), TdAllModules),
    TD_KEY(MenuKeyList({"m"}), TdNextModOrChan),
    TD_KEY(MenuKeyList({"C"}), TdAllChans),
    TD_KEY(MenuKeyList({"c"}), TdNextChan),
    TD_KEY(MenuKeyList({"w", "W"}), TdLoopCpuToHbuf),
    TD_KEY(MenuKeyList({"r", "R"}), TdLoopHbufToCpu),
    TD_KEY(MenuKeyList({"e", "E"}), TdClearHbuf),
    TD_KEY(MenuKeyList({"f", "F"}), TdFillHbuf),
    TD_KEY(MenuKeyList({"v", "V"}), TdVerifyFill1),
    TD_KEY(MenuKeyList({"d", "D"}), TdDump),
    TD_KEY(MenuKeyList({"0", "1", "2", "3", "4", "5"}), TdRestoreNamed),
    TD_KEY(MenuKeyList({"g", "G"}), TdGrab),
    TD_KEY(MenuKeyList({"n", "N"}), TdNextFreeze),
    TD_KEY(MenuKeyList({"s", "S"}), TdSave),
    TD_KEY(MenuKeyList({"o"}), TdRestoreSelector),
    TD_KEY(MenuKeyList({"O"}), TdSequenceSelector),
    TD_KEY(MenuKeyList({"*"}), TdNextD8),
    TD_KEY(MenuKeyList({"=", "a", "A", "b", "B", "l", "L"}), TdD8Mix),
    TD_KEY(MenuKeyList({"z", "Z"}), TdSimmsSize),
    TD_KEY(MenuKeyList({"t", "T"}), TdTestSimms),
    TD_KEY(MenuKeyList({"u", "U"}), TdLaneDebug),
    {{"q", "Q"}, MENU_QUIT},
};
#undef TD_KEY

constexpr Menu<TestDmaState> kTdMenu{
    .rows = kTdRows, .keys = kTdKeys, .tail = TdTail, .cursorRow = kTdPromptRow, .afterKey = TdBlankPrompt};

std::string TdStdLetter() {
  // The low two bits of gStdExt take precedence, then HD mode with gn1125, and otherwise the 50 Hz
  // flag.
  if ((G.gStdExt & 3) == 1) return "6";
  if (G.gHdMd == 1 && G.gn1125 == 0) return "8";
  if (G.gHdMd == 1 && G.gn1125 == 1) return "A";
  return G.g50Hz == 1 ? "1" : "0";
}

}  // namespace

std::string TdRangeText(int first, int last) {
  // Shown 1-based, so first = last = 2 prints "3" plus two spaces, the width of a range such as
  // "1-8".
  if (first == last) return Hex(uint32_t(first + 1)) + "  ";
  return Hex(uint32_t(first + 1)) + "-" + Hex(uint32_t(last + 1));
}

void TdAllModules(TestDmaState& st) {
  st.firstMod = G.gMod0;
  st.lastMod = G.gMod1;
  TdAllChans(st);
}

void TdAllChans(TestDmaState& st) {
  st.firstCh = 0;
  st.lastCh = st.highCh;
}

void TdNextModOrChan(TestDmaState& st) {
  // With modules 0 to 1 and highCh 3, m goes: modules 0-1; module 0, channels 0-3; module 0,
  // channel 3; module 1, channels 0-3; module 1, channel 3; then module 0, channels 0-3.
  if (st.firstMod != st.lastMod) {
    st.firstMod = st.lastMod = G.gMod0;
    TdAllChans(st);
  } else if (st.firstCh < st.highCh) {
    // The last channel follows when it would stand below the first.
    st.firstCh = st.highCh;
    if (st.lastCh < st.firstCh) st.lastCh = st.firstCh;
  } else {
    st.firstMod = st.lastMod = st.lastMod >= G.gMod1 ? G.gMod0 : st.lastMod + 1;
    TdAllChans(st);
  }
}

void TdNextChan(TestDmaState& st) {
  // With highCh 2, c goes 0-2, 0, 1, 2, 0-2.
  if (st.firstCh != st.lastCh) {
    st.firstCh = st.lastCh = 0;
  } else if (st.firstCh < st.highCh) {
    st.firstCh = st.lastCh = st.firstCh + 1;
  } else {
    TdAllChans(st);
  }
}

void TdNextModule(TestDmaState& st) {
  // Steps one module at a time and wraps to G.gMod0; the channels are left alone.
  if (st.firstMod != st.lastMod || st.lastMod >= G.gMod1)
    st.firstMod = st.lastMod = G.gMod0;
  else
    st.firstMod = st.lastMod = st.lastMod + 1;
}

void TdNextChanWrap(TestDmaState& st) {
  // Steps one channel and wraps to 0, never back to the full range.
  if (st.firstCh != st.lastCh || st.lastCh >= st.highCh)
    st.firstCh = st.lastCh = 0;
  else
    st.firstCh = st.lastCh = st.lastCh + 1;
}

TestDmaState TestDmaStart() {
  TestDmaState st;
  st.firstMod = st.d8First = G.gMod0;
  st.lastMod = st.d8Last = G.gMod1;
  st.highCh = G.gNmmChPerModPly - 1;
  // Never negative, even when no channels per module are set.
  if (st.highCh < 0) st.highCh = 0;
  st.lastCh = st.highCh;
  // 0x1000 when the revision nibble is 0xB or gEnQ3M is 2, 0x4000 when gEnQ3M is 3, otherwise
  // 0x800.
  st.simmsMb = ((G.gRevRvq >> 4) & 0xF) == 0xB || G.gEnQ3M == 2 ? 0x1000 : G.gEnQ3M == 3 ? 0x4000 : 0x800;
  st.stdLetter = TdStdLetter();
  return st;
}

std::span<const MenuKey<TestDmaState>> TestDmaKeys() { return kTdKeys; }

void TestDma() {
  TestDmaState st = TestDmaStart();
  SetInterpMode(st.interp);
  WrMDprvRegs2(kTdSendWait, kTdAll, kTdAll, 0, 0);
  // Cleared so the first selector opens on ".f3m" alone.
  G.gFiSav.clear();
  // Both before and after the menu, the whole byte is forced to 1, so leaving undoes F1 and F2.
  G.gCod3E3Reg = 1;
  Td3E3Write();
  RunMenu(kTdMenu, st);
  G.gCod3E3Reg = 1;
  Td3E3Write();
}
