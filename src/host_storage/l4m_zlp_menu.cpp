// "L4M Menu ZLP": the register keys of the storage test menu without its tests, at an
// offset of the menu's own (gUdpRegOffset left alone), and the loop check of the storage
// board's serial management link.
#include <cstdint>
#include <span>
#include <string>

#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/screen_draw.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/l4m_reg_keys.h"
#include "host_storage/l4m_test_menu.h"
#include "host_storage/settings.h"
#include "platform/io.h"
#include "sdi_io/zulp_menus.h"

// offset is the menu's own base for every register key, copied in when the menu opens, so O
// changes only this menu's copy. message holds a 32- or 64-bit read result.
struct L4mZlpMenuState {
  uint32_t offset;
  std::string message{};
};

namespace {

constexpr int kLzStorageSx = 3;

constexpr MenuRow kLzRows[] = {
    {1, 1, "L4M Menu ZLP"},
    {2, 1, "-------------"},
    {4, 1, " <R> Read_32       <W> Write_32        <B> Write_8"},
    {5, 1, " <1> Read_64       <2> Write_64                   "},
    {7, 1, " <K> Check TULP Serial Mgt Link"},
    {9, 1, " <E> Dump Reg "},
};

// Runs after each drawing. Clearing message here means a read result appears on one redraw only.
void LzTail(L4mZlpMenuState& st) {
  PrintAt(11, 1, 7, " <O> Change Offset : 0x" + Hex(st.offset, 8));
  PrintAt(1, 30, 7, st.message);
  st.message.clear();
}

void LzCursor(L4mZlpMenuState&) { plat::Scr().Locate(20, 1); }

void LzCheckLoop() {
  int Sx = kLzStorageSx;
  Zulp_ChkLoop(Sx);
}

// Every register entry passes st.offset, so a new offset set with O applies to all reads, writes
// and dumps that follow.
constexpr MenuKey<L4mZlpMenuState> kLzKeys[] = {
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{"k", "K"}, MENU_CALL(LzCheckLoop)},
    {{"b", "B"}, MENU_CALL(L4mRegWr8, st.offset)},
    {{"r", "R"}, MENU_CALL(L4mRegRd32, st.offset, st.message)},
    {{"w", "W"}, MENU_CALL(L4mRegWr32, st.offset)},
    {{"1"}, MENU_CALL(L4mRegRd64, st.offset, st.message)},
    {{"2"}, MENU_CALL(L4mRegWr64, st.offset)},
    {{"e", "E"}, MENU_CALL(L4mRegDump, st.offset)},
    {{"o", "O"}, MENU_CALL(L4mRegOffset, st.offset)},
};

constexpr Menu<L4mZlpMenuState> kLzMenu{.rows = kLzRows, .keys = kLzKeys, .tail = LzTail, .afterKey = LzCursor};

}  // namespace

std::span<const MenuKey<L4mZlpMenuState>> L4mZlpMenuKeys() { return kLzKeys; }

// Each opening starts again from the global offset, whatever O set here before.
void L4m_ZlpMenu() {
  L4mZlpMenuState st{.offset = G.gUdpRegOffset};
  RunMenu(kLzMenu, st);
}
