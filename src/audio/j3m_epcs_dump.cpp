// The audio board's flash viewer and editor: 256 bytes at a time, as stored.
#include <array>
#include <cstdint>
#include <string>

#include "audio/j3m_flash_image.h"
#include "audio/j3m_mailbox.h"
#include "audio/j3m_remote_upd.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

// The address refers to the caller's variable, so moves made here outlive the screen. buf holds
// two 128-byte chunks, one for each half of the 16 displayed rows.
struct EpcsDumpState {
  int& address;
  std::array<int32_t, 2 * kJ3mChunk> buf{};
};

namespace {

constexpr int kEpcsFirstRow = 5, kEpcsRows = 16, kEpcsAskRow = 24;
constexpr int kEpcsGrey = 7, kEpcsCyan = 11, kEpcsRed = 12, kEpcsYellow = 14;
// End sets kEpcsEnd; DrawEpcsRows then replaces that, or any address at or past the flash size,
// with kEpcsLastRows.
constexpr int32_t kEpcsLastRows = 0x7FF000, kEpcsEnd = 0x1000000;
// Address 0x12345 gives the 128-byte block 0x12300, the index 0x45 within it, and the 64 KB sector
// 0x10000.
constexpr int32_t kEpcsPageMask = 0xFFFF80, kEpcsIndexMask = 0x7F, kEpcsSectorMask = 0xFF0000;

// The slot that holds the address: the last one starting at or below it.
int32_t EpcsSlotStart(int32_t address) {
  // The slot starts rise in table order, so the loop ends on the last start at or below the
  // address: 0x390000 gives 0x380000. Below every start, it gives the first slot's start.
  int32_t start = kJ3mSlots[0].start;
  for (const J3mSlot& s : kJ3mSlots)
    if (s.start <= address) start = s.start;
  return start;
}

// A typed hexadecimal answer: its hexadecimal digits in order (the low 32 bits); false
// when the answer is empty.
bool EpcsAskHex(const std::string& prompt, int32_t& value) {
  const std::string entry = Trim(plat::Input(prompt));
  if (entry.empty()) return false;
  uint32_t v = 0;
  // Characters for which HexDigit gives a negative value are skipped, so "1 2" reads as 0x12.
  // Digits past the eighth push the high ones out of the 32 bits.
  for (char c : entry)
    if (int d = HexDigit(c); d >= 0) v = v * 16 + uint32_t(d);
  value = int32_t(v);
  return true;
}

void DrawEpcsRows(EpcsDumpState& st) {
  plat::Screen& s = plat::Scr();
  // All the moves and typed addresses are clamped here, before anything is read. A PgUp at 0 gives
  // -256, which is drawn as 0.
  if (st.address >= int32_t(kJ3mFlashBytes)) st.address = kEpcsLastRows;
  if (st.address < 0) st.address = 0;
  for (int r = 0; r < kEpcsRows; ++r) {
    const int32_t at = st.address + 16 * r;
    // Rows 0 and 8 each read one 128-byte chunk that fills eight rows of buf. The reads start at
    // the address as it stands, with no alignment to 128.
    if (r % 8 == 0) CmdJ3M_EpcsRd(at, kJ3mChunk, std::span<int32_t>(st.buf).subspan(size_t(16 * r)));
    s.Locate(kEpcsFirstRow + r, 1);
    s.SetFg(kEpcsGrey);
    s.Print(" " + Hex(uint32_t(at), 6) + "  ");
    std::string bytes;
    for (int i = 0; i < 16; ++i) bytes += HexByte(st.buf[size_t(16 * r + i)]) + " ";
    s.SetFg(kEpcsYellow);
    s.Print(bytes);
  }
  s.SetFg(kEpcsGrey);
}

void EpcsMove(EpcsDumpState& st, int32_t step) { st.address += step; }

void EpcsToSlot(EpcsDumpState& st, int slot) {
  // The offset within the current slot is kept: 0x180100, 0x100 into slot 1, goes to 0x380100 with
  // F3.
  st.address = kJ3mSlots[size_t(slot)].start + (st.address - EpcsSlotStart(st.address));
}

void EpcsHome(EpcsDumpState& st) { st.address = EpcsSlotStart(st.address); }

void EpcsNewAddress(EpcsDumpState& st) {
  plat::Scr().Locate(kEpcsAskRow, 1);
  int32_t a = 0;
  // An empty answer leaves a at 0, so the view jumps to address 0.
  EpcsAskHex(" Select New Address (Hexa)", a);
  st.address = a;
}

void EpcsEraseSector(EpcsDumpState& st) {
  plat::Screen& s = plat::Scr();
  s.Locate(kEpcsAskRow, 1);
  s.SetFg(kEpcsRed);
  // Only Y or y, once trimmed, erases; any other answer, empty included, leaves the flash alone.
  if (UCase(Trim(plat::Input(" Erase current Sector - Sure [N]"))) == "Y") {
    J3MCmd_Unlock(1);
    // This is the 64 KB sector holding the top displayed row: 0x185432 erases from 0x180000.
    CmdJ3M_EpcsErase(st.address & kEpcsSectorMask);
    J3MCmd_Unlock(0);
  }
  s.SetFg(kEpcsGrey);
}

// One byte into its 128-byte block, written back without an erase: only bits that go
// from 1 to 0 change in the flash.
void EpcsWriteByte(EpcsDumpState&) {
  plat::Screen& s = plat::Scr();
  s.SetFg(kEpcsCyan);
  s.Locate(kEpcsAskRow, 1);
  int32_t a = 0, value = 0;
  if (EpcsAskHex(" Select Address for write (Hexa)", a)) {
    const int32_t page = a & kEpcsPageMask, index = a & kEpcsIndexMask;
    std::array<int32_t, kJ3mChunk> block{};
    // The whole block is read first, so the other 127 bytes are written back with the values just
    // read.
    CmdJ3M_EpcsRd(page, kJ3mChunk, block);
    // The byte now stored is shown in brackets. An empty answer writes nothing.
    s.Print(" Select Data to write (Hexa) [" + HexByte(block[size_t(index)]) + "]");
    if (EpcsAskHex("", value)) {
      // Only the low 8 bits of the answer are kept: 0x1AB writes 0xAB.
      block[size_t(index)] = value & 0xFF;
      J3MCmd_Unlock(1);
      CmdJ3M_EpcsWr(page, kJ3mChunk, block);
      J3MCmd_Unlock(0);
    }
  }
  ClrScr();
  s.SetFg(kEpcsGrey);
}

constexpr MenuRow kEpcsDumpRows[] = {
    {1, 1, " Dump EPCS Memory"},
    {3, 1, "         00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"},
    {4, 1, " -------------------------------------------------------"},
    {21, 1, " -------------------------------------------------------"},
    {22, 1, " <Up><Dn> <Pu><Pd> <CUp><CDn> <CPu><CPd> <Ho><En> <I><E><W> <F1..F6>"},
};

// The letter keys are listed in both cases. Every movement goes through EpcsMove with no bounds,
// and the clamp is left to DrawEpcsRows.
constexpr MenuKey<EpcsDumpState> kEpcsDumpKeys[] = {
    {{KeyF1}, MENU_CALL(EpcsToSlot, st, 0)},
    {{KeyF2}, MENU_CALL(EpcsToSlot, st, 1)},
    {{KeyF3}, MENU_CALL(EpcsToSlot, st, 2)},
    {{KeyF4}, MENU_CALL(EpcsToSlot, st, 3)},
    {{KeyF5}, MENU_CALL(EpcsToSlot, st, 4)},
    {{KeyF6}, MENU_CALL(EpcsToSlot, st, 5)},
    {{KeyUp}, MENU_CALL(EpcsMove, st, -16)},
    {{KeyDown}, MENU_CALL(EpcsMove, st, 16)},
    {{KeyPgUp}, MENU_CALL(EpcsMove, st, -256)},
    {{KeyPgDn}, MENU_CALL(EpcsMove, st, 256)},
    {{KeyCtrlUp}, MENU_CALL(EpcsMove, st, -0x1000)},
    {{KeyCtrlDown}, MENU_CALL(EpcsMove, st, 0x1000)},
    {{KeyCtrlPgUp}, MENU_CALL(EpcsMove, st, -0x10000)},
    {{KeyCtrlPgDn}, MENU_CALL(EpcsMove, st, 0x10000)},
    {{KeyHome}, MENU_CALL(EpcsHome, st)},
    {{KeyEnd}, "EpcsEnd", [](EpcsDumpState& st) { st.address = kEpcsEnd; }},
    {{"W", "w"}, MENU_CALL(EpcsWriteByte, st)},
    {{"I", "i"}, MENU_CALL(EpcsNewAddress, st)},
    {{"E", "e"}, MENU_CALL(EpcsEraseSector, st)},
    {{"Q", "q"}, MENU_QUIT},
};
constexpr Menu<EpcsDumpState> kEpcsDumpMenu{.rows = kEpcsDumpRows, .keys = kEpcsDumpKeys, .head = DrawEpcsRows};

}  // namespace

void ShowEpcsDump(int& address) {
  // The state binds to the caller's address, so the position reached is returned through it.
  EpcsDumpState st{address};
  RunMenu(kEpcsDumpMenu, st);
}

std::span<const MenuKey<EpcsDumpState>> ShowEpcsDumpKeys() { return kEpcsDumpKeys; }
