// "PCIe Cache Status:": the storage module's three PCIe cache buffer registers, shown
// live and reset on request.
#include <cstdint>
#include <string>

#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/l4m_tool_keys.h"
#include "platform/io.h"

// What the menu keeps while it is open.
struct L4mCacheState {
  int Sx = 0;
};

namespace {

constexpr int32_t kCacheUsedWr = 0x2010, kCacheUsedRd = 0x2014, kCacheBufCount = 0x2018;

std::string CacheBinary(uint32_t v) {
  return Bin8(int32_t(v >> 24)) + "." + Bin8(int32_t(v >> 16)) + "." + Bin8(int32_t(v >> 8)) + "." + Bin8(int32_t(v));
}

std::string CacheHexPairs(uint32_t v) {
  return HexByte(int32_t(v >> 24)) + "." + HexByte(int32_t(v >> 16)) + "." + HexByte(int32_t(v >> 8)) + "." +
         HexByte(int32_t(v));
}

uint32_t CacheReg(int Sx, int32_t offset) {
  uint32_t v = 0;
  Tq27m_Rd32(Sx, offset, v);
  return v;
}

void RefreshCacheRegs(L4mCacheState& st) {
  PrintAt(4, 34, 14, CacheBinary(CacheReg(st.Sx, kCacheUsedWr)));
  PrintAt(6, 34, 14, CacheBinary(CacheReg(st.Sx, kCacheUsedRd)));
  PrintAt(8, 34, 14, CacheHexPairs(CacheReg(st.Sx, kCacheBufCount)));
  plat::Scr().SetFg(7);
}

// An empty answer leaves the register as it is.
void ResetCacheReg(int Sx, int32_t offset, const char* prompt) {
  int32_t value = 0;
  int empty = 0;
  InputHex(prompt, value, empty);
  if (empty == 0) Tq27m_Wr32(Sx, offset, value);
}

void ResetCacheUsedWr(L4mCacheState& st) { ResetCacheReg(st.Sx, kCacheUsedWr, "Reset Cache Buffer Write "); }
void ResetCacheUsedRd(L4mCacheState& st) { ResetCacheReg(st.Sx, kCacheUsedRd, "Reset Cache Buffer Read "); }

void ResetCacheBufCount(L4mCacheState& st) {
  plat::Scr().Print("Reset Nbr of Cache Buffer used");
  Tq27m_Wr32(st.Sx, kCacheBufCount, 0);
  plat::SleepKey(500);
}

constexpr MenuRow kCacheRows[] = {
    {1, 1, "PCIe Cache Status:", "", 15},
    {2, 1, "-------------------", "", 15},
    {4, 1, " <W>  Cache Buffer Used Write..:  ", "", 15},
    {6, 1, " <R>  Cache Buffer Used Read...:  ", "", 15},
    {8, 1, " <Z>  Nbr Cache Buf Used.......:  ", "", 15},
};

constexpr MenuKey<L4mCacheState> kCacheKeys[] = {
    {{"w", "W"}, MENU_CALL(ResetCacheUsedWr, st)},
    {{"r", "R"}, MENU_CALL(ResetCacheUsedRd, st)},
    {{"z", "Z"}, MENU_CALL(ResetCacheBufCount, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    // Any other key only refreshes the values.
    {{}, "refresh", nullptr, MenuNext::kStay},
};

// The values are read again at every pass; the pass sleeps only while no key waits.
constexpr Menu<L4mCacheState> kCacheMenu{
    .rows = kCacheRows,
    .keys = kCacheKeys,
    .cursorRow = 13,
    .cursorCol = 2,
    .refresh = RefreshCacheRegs,
    .refreshMs = 10,
};

}  // namespace

void L4m_PcieCacheMenu(int Sx) {
  L4mCacheState st;
  st.Sx = Sx;
  RunMenu(kCacheMenu, st);
}

std::span<const MenuKey<L4mCacheState>> L4mPcieCacheMenuKeys() { return kCacheKeys; }
