/*
 * Runs the memory access screen. A MemAccessState holds the address, write data, last result with
 * its width, and the PC I/O port. RunMenu calls one kMaKeys routine per key, and MaValues prints
 * the values after the rows. Each read sets the width that both the result's digit count and the +
 * and - steps follow. Module registers go to the module VSelMod chose, the slot keys change the G
 * mailbox bases, and the port keys reach the legacy PC ports.
 */
#include "codec_base/mem_access_menu.h"

#include <array>
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/window.h"
#include "app/n4m_base.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

// The initial width 1 shows the initial result 0x12 as two digits.
struct MemAccessState {
  int address = 0x1004;
  uint32_t data = 4;
  uint32_t result = 0x12;
  int width = 1;  // bytes of the last read
  int port = 0x310;
  std::string portRead = "----";
};

namespace {

constexpr int kMaI2cBuses = 3;
constexpr int kMaFanControl = 0x1F;

constexpr MenuRow kMaRows[] = {
    {1, 1, "Test memory access           <F1>..<F9> Select Module"},
    {2, 1, "-------------------"},
    {4, 1, " <B>  Dpr Base add wr ..0x"},
    {5, 1, " <K>  Dpr Base add rd ..0x"},
    {6, 1, " <A>  Address...........0x"},
    {7, 1, " <D>  Data for write....0x"},
    {9, 1, " Result previous read...0x"},
    {11, 1, " <R> Read32           <S> Read16           <T> Read8         "},
    {12, 1, " <W> Write32          <6> Write16          <8> Write8        "},
    {13, 1, " <I> Scan I2          <F> Fan"},
    {15, 1, " <Z> IO Add: 0xXXX    <P> PC IO Idx: 0xXX"},
    {16, 1, " <X> PC IO Wr         <Y> PC IO Rd:  0xXX"},
};

// Hexadecimal of exactly w digits (the right-most ones).
std::string MaHex(uint32_t value, int w) {
  // Keeps the last w characters of Hex's text, so a wider value shows only its low digits.
  const std::string t = Hex(value, w);
  return t.substr(t.size() - size_t(w));
}

void MaValues(MemAccessState& st) {
  plat::Screen& s = plat::Scr();
  PrintAt(1, 55, 7, G.nMod < 0 ? "*" : Hex(uint32_t(G.nMod + 1), 1));
  PrintAt(4, 27, 7, MaHex(uint32_t(G.gVMbxWrBase), 3));
  PrintAt(5, 27, 7, MaHex(uint32_t(G.gVMbxRdBase), 3));
  PrintAt(6, 27, 7, MaHex(uint32_t(st.address), 4));
  PrintAt(7, 27, 7, MaHex(st.data, 8));
  // The digit count follows the last read: Read16 shows four, Read8 two.
  PrintAt(9, 27, 7, MaHex(st.result, 2 * st.width));
  PrintAt(15, 14, 14, "0x" + MaHex(uint32_t(st.port), 3));
  // The port's index register is read anew on every redraw.
  PrintAt(15, 38, 14, "0x" + HexByte(PortIdxRd8(st.port)));
  PrintAt(16, 38, 14, st.portRead);
  // Colour 7 is restored after the colour-14 port lines.
  s.SetFg(7);
}

// A hexadecimal answer; false for an empty one.
bool MaAskHex(const std::string& prompt, int32_t& value) {
  const std::string answer = Trim(plat::Input(prompt));
  if (answer.empty()) return false;
  value = ValHex(answer);
  return true;
}

// The port: an empty answer gives 0; one outside the legacy ports is refused.
void MaSetPort(MemAccessState& st) {
  // The input is not trimmed; a refused port leaves st.port as it was.
  const int32_t port = ValHex(plat::Input("PC IO add (hexa):"));
  if (port < 0 || port > kMaPortMax) {
    ErrMsg("Tq27n_MemAccessMenu - PC IO add out of range: 0x" + Hex(uint32_t(port)));
    return;
  }
  st.port = port;
}

void MaSetPortIndex(MemAccessState& st) {
  int32_t index = 0;
  // Only the low byte of the answer is written.
  if (MaAskHex("PC IO index (hexa):", index)) PortIdxWr8(st.port, uint8_t(index));
}

void MaPortWrite(MemAccessState& st) {
  int32_t value = 0;
  if (MaAskHex("PC IO write - Input data (hexa):", value)) PortWr8(st.port, uint8_t(value));
}

void MaPortRead(MemAccessState& st) { st.portRead = "0x" + HexByte(PortRd8(st.port)); }

void MaSelectModule() {
  const plat::KeyCode key = UCase(MenuKeyPressed());
  VSelMod(uint8_t(key[1]) - uint8_t(KeyF1.View()[1]));
}

// The step is the last read's width: after Read16, + adds 2.
void MaStep(MemAccessState& st, int sign) { st.address += sign * st.width; }

void MaSetSlots() {
  int32_t slot = 0;
  if (!MaAskHex("Cnl base add for WR/RD (41,61, 81,A1, B1,C1)", slot)) return;
  // B sets both slots to one value; K changes only the read slot.
  G.gVMbxWrBase = G.gVMbxRdBase = slot;
}

void MaSetReplySlot() {
  int32_t slot = 0;
  if (MaAskHex("Cnl base add for RD (41,61, 81,A1, B1,C1)", slot)) G.gVMbxRdBase = slot;
}

// An empty answer leaves the address unchanged.
void MaSetAddress(MemAccessState& st) { MaAskHex("Address for Access (hexa)", st.address); }

void MaSetData(MemAccessState& st) {
  int32_t value = 0;
  if (MaAskHex("Data for Write Access (hexa)", value)) st.data = uint32_t(value);
}

void MaRead(MemAccessState& st, int width) {
  const uint32_t at = uint32_t(st.address);
  if (width == 4) st.result = VRd32(st.address);
  else if (width == 2) st.result = uint32_t(VRd16(at));
  else st.result = uint32_t(VRd8(at));
  // The width is stored so that MaValues and MaStep follow this read.
  st.width = width;
}

void MaWrite(MemAccessState& st, int width) {
  const uint32_t at = uint32_t(st.address);
  // Data is masked to the access width; a write leaves st.width as the last read set it.
  if (width == 4) VWr32(st.address, st.data);
  else if (width == 2) VWr16(at, int(st.data & 0xFFFF));
  else VWr8(at, int(st.data & 0xFF));
}

// Every even address of the module's three buses; those that acknowledge are listed.
void MaScanI2c() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  // A one-word buffer passed with zero write and read counts.
  std::array<int32_t, 1> none{};
  for (int bus = 0; bus < kMaI2cBuses; ++bus) {
    s.PrintLine("Scan I2C Bus" + StrS(bus) + ":");
    // Steps by 2 from 0 to 0xFE, 128 addresses per bus; status 0 lists the address.
    for (int a = 0; a <= 0xFE; a += 2) {
      int status = 0;
      VXfer(bus, a, 0, 0, status, none);
      if (status == 0) s.Print(HexByte(a) + "  ");
    }
    s.NewLine();
    s.NewLine();
  }
  PressAnyKey();
}

// An empty answer leaves the fans as they run.
void MaSetFan() {
  int32_t speed = 0;
  // The one answer goes into both speed arguments, along with the fixed control value.
  if (MaAskHex("Fan speed reg (hexa)", speed)) N4m_SetFan(speed, speed, kMaFanControl);
}

// F1 to F8 select module 0 to 7, F9 all. The screen compares keys upper-cased, which
// makes Ctrl-F4 and Ctrl-F5 read as F7 and F8, and Ctrl-F6 as F9.
constexpr MenuKey<MemAccessState> kMaKeys[] = {
    {{"z", "Z"}, MENU_CALL(MaSetPort, st)},
    {{"p", "P"}, MENU_CALL(MaSetPortIndex, st)},
    {{"x", "X"}, MENU_CALL(MaPortWrite, st)},
    {{"y", "Y"}, MENU_CALL(MaPortRead, st)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(MaSelectModule)},
    {{KeyF9, KeyCtrlF6}, MENU_CALL(VSelMod, kVSelAll)},
    {{"+"}, MENU_CALL(MaStep, st, 1)},
    {{"-"}, MENU_CALL(MaStep, st, -1)},
    {{"b", "B"}, MENU_CALL(MaSetSlots)},
    {{"k", "K"}, MENU_CALL(MaSetReplySlot)},
    {{"a", "A"}, MENU_CALL(MaSetAddress, st)},
    {{"d", "D"}, MENU_CALL(MaSetData, st)},
    {{"r", "R"}, MENU_CALL(MaRead, st, 4)},
    {{"s", "S"}, MENU_CALL(MaRead, st, 2)},
    {{"t", "T"}, MENU_CALL(MaRead, st, 1)},
    {{"w", "W"}, MENU_CALL(MaWrite, st, 4)},
    {{"6"}, MENU_CALL(MaWrite, st, 2)},
    {{"8"}, MENU_CALL(MaWrite, st, 1)},
    {{"i", "I"}, MENU_CALL(MaScanI2c)},
    {{"f", "F"}, MENU_CALL(MaSetFan)},
    {{"q", "Q"}, MENU_QUIT},
};

// The cursor parks at row 24; here only Q quits, not Esc.
constexpr Menu<MemAccessState> kMaMenu{
    .rows = kMaRows, .keys = kMaKeys, .tail = MaValues, .cursorRow = 24, .cursorCol = 1};

}  // namespace

// Each visit starts from the default state; only the G values the keys change carry over.
void Tq27n_MemAccessMenu() {
  MemAccessState st;
  RunMenu(kMaMenu, st);
}

std::span<const MenuKey<MemAccessState>> MemAccessMenuKeys() { return kMaKeys; }
