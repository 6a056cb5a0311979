#include "codec_base/codbuf_menu.h"

#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/genlock_waits.h"
#include "access/host_play_rec.h"
#include "base/barray.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/codbuf.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "platform/io.h"

struct CodBufMenuState {
  std::string lastRead;  // the last register read, shown once
};

namespace {

// The transfer lists of the record and play sides (control, address, size word).
constexpr int32_t kRecControl = 0x1220, kRecAddress = 0x1224, kRecSize = 0x1228;
constexpr int32_t kPlayControl = 0x1200, kPlayAddress = 0x1204, kPlaySize = 0x1208;
constexpr uint32_t kListSelect = 0x80000000u, kListEnd = 0x80000000u;
constexpr int kTransferLists = 2;
// The address generator's request byte.
constexpr uint32_t kAdGenReg = 0x1017;
constexpr int kAdGenStart = 0x80;
constexpr uint32_t kRouteRecord = 0x80000000u;

constexpr MenuRow kCodBufRows[] = {
    {1, 1, "Test Menu CodBuf       Fpga Rd:"},
    {2, 1, "-----------------"},
    {4, 1, " <F1-F8> SelModule:"},
    {6, 1, " <W> Write32 FPGA                <R> Read32 FPGA"},
    {7, 1, " <T> Test AdGen                  <I> Init N4M TF SG REC"},
    {8, 1, " <U> Dump CodBuf                 <J> Init N4M TF PLAY"},
    {9, 1, " <G> Adgen"},
};

void CodBufValues(CodBufMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.Locate(1, 32);
  s.Print(st.lastRead);
  s.Locate(4, 22);
  s.Print(G.nMod < 0 ? "*" : Hex(uint32_t(G.nMod + 1)));
}

void ForgetLastRead(CodBufMenuState& st) { st.lastRead.clear(); }

// F1 to F8 select module 0 to 7; compared upper-cased, Ctrl-F4 and Ctrl-F5 read as F7
// and F8.
void CodBufSelectModule() {
  const plat::KeyCode key = UCase(MenuKeyPressed());
  VSelMod(uint8_t(key[1]) - uint8_t(KeyF1.View()[1]));
}

void WriteFpga32() {
  const std::string address = plat::Input("Write add (hexa)");
  if (Trim(address).empty()) return;
  const std::string data = plat::Input("Data for write (hexa)");
  if (Trim(data).empty()) return;
  VWr32(ValHex(address), uint32_t(ValHex(data)));
}

void ReadFpga32(CodBufMenuState& st) {
  const std::string address = plat::Input("Read add (hexa)");
  if (Trim(address).empty()) return;
  st.lastRead = Hex(VRd32(ValHex(address)), 8);
}

// The record side's lists: entries of the given address (a first one, and for the
// normal set-up a second of 0x200 bytes), then the end of the list.
void RecordLists(uint32_t firstAddress, bool secondEntry) {
  for (uint32_t l = 0; l < kTransferLists; ++l) {
    VWr32(kRecControl, kListSelect + 0x100 * l);
    VWr32(kRecAddress, firstAddress);
    VWr32(kRecSize, 0x40000100);
    uint32_t entry = 1;
    if (secondEntry) {
      VWr32(kRecControl, kListSelect + 0x100 * l + entry++);
      VWr32(kRecAddress, 0x200);
      VWr32(kRecSize, 0x100);
    }
    VWr32(kRecControl, kListSelect + 0x100 * l + entry);
    VWr32(kRecSize, kListEnd);
  }
  VWr32(kRecControl, 0);
}

void InitRecordLists() { RecordLists(1, true); }
void InitRecordLists25() { RecordLists(0x25, false); }

void InitPlayLists() {
  for (uint32_t l = 0; l < kTransferLists; ++l) {
    VWr32(kPlayControl, kListSelect + 0x100 * l);
    VWr32(kPlayAddress, 0);
    VWr32(kPlaySize, 0x2000);
    VWr32(kPlayControl, kListSelect + 0x100 * l + 1);
    VWr32(kPlaySize, kListEnd);
  }
  VWr32(kPlayControl, 0);
}

// Paces on the genlock (vertical count 1 of every field) until a key, which it takes.
// The answers change nothing: the generator is only started.
void TestAdGen() {
  VWr8(kAdGenReg, kAdGenStart);
  plat::Input("Module selection (A=1,B=2,C=3,D=4)");
  plat::Input("Direction (0 for PLAY else REC)");
  for (;;) {
    int field = 0;
    Glk_WaitVcnt(1, field);
    if (!plat::Inkey().empty()) return;
  }
}

// The route of the selected module's address generator, one word to the host board.
void AdGenRoute() {
  VWr8(kAdGenReg, kAdGenStart);
  const int64_t direction = ValLng(plat::Input("Direction (0 for PLAY else REC)"));
  if (G.nMod < 0) {
    // The module field of the word cannot name all modules: nothing is sent.
    ErrMsg("Adgen - No single module selected (F1-F8): nothing sent");
    return;
  }
  const uint32_t module = uint32_t(G.nMod);
  uint32_t route = module << 28;
  if (direction != 0) route |= kRouteRecord | (module * 0x8000 + 0x8000);
  BArr2<int32_t> table;
  table.Dim(0, 0, 0, 0);
  table(0, 0) = int32_t(route);
  SetCodDir(1, 1, table);
}

constexpr MenuKey<CodBufMenuState> kCodBufKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(CodBufSelectModule)},
    {{"u", "U"}, "CodBuf_View", [](CodBufMenuState&) {
       int module = -1;  // the current selection
       CodBuf_View(module);
     }},
    {{"w", "W"}, MENU_CALL(WriteFpga32)},
    {{"r", "R"}, MENU_CALL(ReadFpga32, st)},
    {{"i", "I"}, MENU_CALL(InitRecordLists)},
    {{"j", "J"}, MENU_CALL(InitPlayLists)},
    {{"k", "K"}, MENU_CALL(InitRecordLists25)},
    {{"t", "T"}, MENU_CALL(TestAdGen)},
    {{"g", "G"}, MENU_CALL(AdGenRoute)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<CodBufMenuState> kCodBufMenu{.rows = kCodBufRows,
                                            .keys = kCodBufKeys,
                                            .tail = CodBufValues,
                                            .cursorRow = 22,
                                            .cursorCol = 1,
                                            .afterKey = ForgetLastRead};

}  // namespace

void Tq27n_CodBufMenu() {
  CodBufMenuState st;
  RunMenu(kCodBufMenu, st);
}

std::span<const MenuKey<CodBufMenuState>> CodBufMenuKeys() { return kCodBufKeys; }
