#include "app/cpu_memory_menu.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "access/host_qmm.h"
#include "access/sdram_tests.h"
#include "app/cpu_memory.h"
#include "app/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kActionRow = 18;
constexpr int kMaxSizeMb = 4095;  // so that every zone offset fits the 32-bit address space

constexpr const char* kSimmSizeLabel = "T test simms                      Z size simms=";
constexpr const char* kZoneStartLabel = "S start add = ";
constexpr const char* kZoneRangeLabel = "R add range = ";

constexpr MenuRow kCpuMemMenuRows[] = {
    {0, 1, "Test CPU MEMORY                       "},
    {0, 1, "---------------"},
    {0, 1, ""},
    {0, 1, "B byte write                      C byte write loop"},
    {0, 1, "D byte read                       E byte read  loop"},
    {0, 1, "L long write                      M long write loop"},
    {0, 1, "N long read                       O long read  loop"},
    {0, 1, "F fill zone                       V verify zone"},
    {0, 1, kSimmSizeLabel},
    {0, 1, "U Dump MCF MEM                    X Simple SDRAM test"},
    {0, 1, "P Repetitive SDRAM test"},
    {0, 1, "A Fill+Verify all SDRAM"},
    {0, 1, kZoneStartLabel},
    {0, 1, kZoneRangeLabel},
    {0, 1, "Q quit"},
};

// The values behind their labels (rows 9, 13 and 14).
void ShowCpuMemValues(const CpuMemState& st) {
  plat::Screen& s = plat::Scr();
  auto after = [&](int row, const char* label, const std::string& value) {
    s.Locate(row, 1 + int(std::string_view(label).size()));
    s.Print(value);
  };
  after(9, kSimmSizeLabel, StrS(st.sizeMb));
  after(13, kZoneStartLabel, Hex(st.zoneStart, 8));
  after(14, kZoneRangeLabel, Hex(st.zoneRange, 8));
}

// A plain decimal entry: the prompt, "? " and the number at the start of the line.
int64_t PlainNumber(const char* prompt) { return ValLng(plat::Input(prompt)); }

// A plain entry in KB, as bytes (far beyond any memory when huge, never overflowing).
int64_t KbInput(const char* prompt) {
  constexpr int64_t kFar = int64_t(1) << 40;
  return std::clamp<int64_t>(PlainNumber(prompt), -kFar, kFar) * 1024;
}

// A zone value the memory could not take as typed: the error line tells the one used.
void ZoneValueChanged(const char* what, uint64_t used) {
  ErrMsg(std::string("TestCpuMemory - ") + what + " outside the memory, set to 0x" + Hex(uint32_t(used), 8));
}

// Z and R: the zone ends one byte below the last byte of the memory. A range that leaves
// no room for that below it is lowered.
void ZoneBelowTop(CpuMemState& st) {
  const uint64_t room = MemBytes(st) - 1;
  if (st.zoneRange > room) {
    st.zoneRange = uint32_t(room);
    ZoneValueChanged("Add range", room);
  }
  st.zoneStart = uint32_t(room - st.zoneRange);
}

uint32_t AddressInput(const char* prompt) { return MemAddress(uint32_t(InputNum(prompt))); }

void WriteByte() {
  const uint32_t a = AddressInput("Write byte add offs");
  WrQmm8(a, InputNum("Write byte dat"));
}

void ReadByte() {
  const int v = RdQmm8(AddressInput("Read byte add offs"));
  ClearLine(kActionRow);
  plat::Scr().Print("MEM RD B ------>  " + Hex(uint32_t(v), 2));
}

void WriteLong() {
  const uint32_t a = AddressInput("Write long add offs");
  WrQmm32(a, InputNum("Write long dat"));
}

void ReadLong() {
  uint32_t v = 0;
  RdQmm32(AddressInput("Read long add offs"), v);
  plat::Scr().Print("MEM RD L ------>  " + Hex(v, 8));
}

void WriteByteLoop() {
  const uint32_t a = AddressInput("Loop Write byte add offs");
  WrQmm8Loop(a, InputNum("Loop Write byte data"));
}

void ReadByteLoop() {
  const uint32_t a = AddressInput("Loop Read byte add offs");
  plat::Scr().Print("MEM RD LOOP ------>  ");
  int v = 0;
  RdQmm8Loop(a, v);
}

void WriteLongLoop() {
  const uint32_t a = AddressInput("Loop Write Long add offs");
  WrQmm32Loop(a, InputNum("Loop Write Long data"));
}

void ReadLongLoop() {
  const uint32_t a = AddressInput("Loop Read long add offs");
  plat::Scr().Print("MEM RDL LOOP ------>  ");
  int32_t v = 0;
  RdQmm32Loop(a, v);
}

void SimpleSdramTest() {
  plat::Scr().Print("SDRAM simple test");
  QmmSdramTest();
}

void SetSimmSize(CpuMemState& st) {
  // A size outside the address space would put the zone below address 0.
  const int64_t size = PlainNumber("Simms size 32/64/128");
  if (size >= 1 && size <= kMaxSizeMb)
    st.sizeMb = int(size);
  else
    ErrMsg("TestCpuMemory - Simms size refused (1 to " + std::to_string(kMaxSizeMb) + " MB): " + std::to_string(size));
  ZoneBelowTop(st);
}

void RepetitiveSdramTest(CpuMemState& st) {
  ClrScr();
  QmmSdramLoopTest(MemAddress(MemBytes(st) - 4));
}

void SetZoneStart(CpuMemState& st) {
  // The zone stays inside the memory.
  const int64_t typed = KbInput("Start add for Fill/Verify en K: ");
  const int64_t start = std::clamp<int64_t>(typed, 0, int64_t(MemBytes(st) - st.zoneRange));
  st.zoneStart = uint32_t(start);
  if (start != typed) ZoneValueChanged("Start add", uint64_t(start));
}

void SetZoneRange(CpuMemState& st) {
  const int64_t typed = KbInput("Add range for Fill/Verify en K: ");
  const int64_t range = std::clamp<int64_t>(typed, 0, int64_t(MemBytes(st) - 1));
  st.zoneRange = uint32_t(range);
  if (range != typed) ZoneValueChanged("Add range", uint64_t(range));
  ZoneBelowTop(st);
}

// A read or a fill keeps its result on screen until the next key.
constexpr MenuKey<CpuMemState> kCpuMemMenuKeys[] = {
    {{"b", "B"}, MENU_CALL(WriteByte)},
    {{"d", "D"}, MENU_CALL(ReadByte), MenuNext::kStay},
    {{"l", "L"}, MENU_CALL(WriteLong)},
    {{"n", "N"}, MENU_CALL(ReadLong), MenuNext::kStay},
    {{"c", "C"}, MENU_CALL(WriteByteLoop)},
    {{"e", "E"}, MENU_CALL(ReadByteLoop), MenuNext::kStay},
    {{"m", "M"}, MENU_CALL(WriteLongLoop)},
    {{"o", "O"}, MENU_CALL(ReadLongLoop), MenuNext::kStay},
    {{"x", "X"}, MENU_CALL(SimpleSdramTest)},
    {{"z", "Z"}, MENU_CALL(SetSimmSize, st)},
    {{"p", "P"}, MENU_CALL(RepetitiveSdramTest, st)},
    {{"a", "A"}, MENU_CALL(ScanAllMemory, st)},
    {{"t", "T"}, MENU_CALL(CheckModules, st)},
    {{"s", "S"}, MENU_CALL(SetZoneStart, st)},
    {{"r", "R"}, MENU_CALL(SetZoneRange, st)},
    {{"f", "F"}, MENU_CALL(FillZone, st), MenuNext::kStay},
    {{"v", "V"}, MENU_CALL(VerifyZone, st)},
    {{"u", "U"}, MENU_CALL(DumpMemory, st)},
    {{"*"}, MENU_CALL(CheckFirst128, st)},
    {{"q", "Q"}, MENU_QUIT},
};

// Each key first clears the row where single results show.
constexpr Menu<CpuMemState> kCpuMemMenu{
    .rows = kCpuMemMenuRows,
    .keys = kCpuMemMenuKeys,
    .tail = [](CpuMemState& st) { ShowCpuMemValues(st); },
    .cursorRow = 16,
    .afterKey = [](CpuMemState&) { ClearLine(kActionRow); },
};

}  // namespace

uint32_t MemAddress(uint64_t offset) { return uint32_t(G.gQmmMemBase) + uint32_t(offset); }

uint64_t MemBytes(const CpuMemState& st) { return uint64_t(st.sizeMb) * kCpuMemMb; }

void TestCpuMemory() {
  CpuMemState st;
  // A new menu's zone ends on the last byte of the memory.
  st.zoneStart = uint32_t(MemBytes(st) - st.zoneRange);
  RunMenu(kCpuMemMenu, st);
}

std::span<const MenuKey<CpuMemState>> CpuMemMenuKeys() { return kCpuMemMenuKeys; }
