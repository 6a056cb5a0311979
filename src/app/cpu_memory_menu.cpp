#include "app/cpu_memory_menu.h"

#include <algorithm>
#include <string>

#include "access/host_qmm.h"
#include "access/sdram_tests.h"
#include "app/cpu_memory.h"
#include "app/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kActionRow = 18;
constexpr int kMaxSizeMb = 4095;  // so that every zone offset fits the 32-bit address space

constexpr const char* kCpuMemMenuLines[] = {
    "Test CPU MEMORY                       ",
    "---------------",
    "",
    "B byte write                      C byte write loop",
    "D byte read                       E byte read  loop",
    "L long write                      M long write loop",
    "N long read                       O long read  loop",
    "F fill zone                       V verify zone",
};

void DrawCpuMemMenu(const CpuMemState& st) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  for (const char* line : kCpuMemMenuLines) s.PrintLine(line);
  s.PrintLine("T test simms                      Z size simms=" + StrS(st.sizeMb));
  s.PrintLine("U Dump MCF MEM                    X Simple SDRAM test");
  s.PrintLine("P Repetitive SDRAM test");
  s.PrintLine("A Fill+Verify all SDRAM");
  s.PrintLine("S start add = " + Hex(st.zoneStart, 8));
  s.PrintLine("R add range = " + Hex(st.zoneRange, 8));
  s.PrintLine("Q quit");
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

// Runs the action of one key; returns whether the result stays on screen (the next key
// is read without a redraw).
bool RunCpuMemKey(char key, CpuMemState& st) {
  plat::Screen& s = plat::Scr();
  switch (key) {
    case 'B': {
      const uint32_t a = AddressInput("Write byte add offs");
      WrQmm8(a, InputNum("Write byte dat"));
      return false;
    }
    case 'D': {
      const int v = RdQmm8(AddressInput("Read byte add offs"));
      ClearLine(kActionRow);
      s.Print("MEM RD B ------>  " + Hex(uint32_t(v), 2));
      return true;
    }
    case 'L': {
      const uint32_t a = AddressInput("Write long add offs");
      WrQmm32(a, InputNum("Write long dat"));
      return false;
    }
    case 'N': {
      uint32_t v = 0;
      RdQmm32(AddressInput("Read long add offs"), v);
      s.Print("MEM RD L ------>  " + Hex(v, 8));
      return true;
    }
    case 'C': {
      const uint32_t a = AddressInput("Loop Write byte add offs");
      WrQmm8Loop(a, InputNum("Loop Write byte data"));
      return false;
    }
    case 'E': {
      const uint32_t a = AddressInput("Loop Read byte add offs");
      s.Print("MEM RD LOOP ------>  ");
      int v = 0;
      RdQmm8Loop(a, v);
      return true;
    }
    case 'M': {
      const uint32_t a = AddressInput("Loop Write Long add offs");
      WrQmm32Loop(a, InputNum("Loop Write Long data"));
      return false;
    }
    case 'O': {
      const uint32_t a = AddressInput("Loop Read long add offs");
      s.Print("MEM RDL LOOP ------>  ");
      int32_t v = 0;
      RdQmm32Loop(a, v);
      return true;
    }
    case 'X':
      s.Print("SDRAM simple test");
      QmmSdramTest();
      return false;
    case 'Z': {
      // A size outside the address space would put the zone below address 0.
      const int64_t size = PlainNumber("Simms size 32/64/128");
      if (size >= 1 && size <= kMaxSizeMb) st.sizeMb = int(size);
      else
        ErrMsg("TestCpuMemory - Simms size refused (1 to " + std::to_string(kMaxSizeMb) + " MB): " +
               std::to_string(size));
      ZoneBelowTop(st);
      return false;
    }
    case 'P':
      ClrScr();
      QmmSdramLoopTest(MemAddress(MemBytes(st) - 4));
      return false;
    case 'A':
      ScanAllMemory(st);
      return false;
    case 'T':
      CheckModules(st);
      return false;
    case 'S': {
      // The zone stays inside the memory.
      const int64_t typed = KbInput("Start add for Fill/Verify en K: ");
      const int64_t start = std::clamp<int64_t>(typed, 0, int64_t(MemBytes(st) - st.zoneRange));
      st.zoneStart = uint32_t(start);
      if (start != typed) ZoneValueChanged("Start add", uint64_t(start));
      return false;
    }
    case 'R': {
      const int64_t typed = KbInput("Add range for Fill/Verify en K: ");
      const int64_t range = std::clamp<int64_t>(typed, 0, int64_t(MemBytes(st) - 1));
      st.zoneRange = uint32_t(range);
      if (range != typed) ZoneValueChanged("Add range", uint64_t(range));
      ZoneBelowTop(st);
      return false;
    }
    case 'F':
      FillZone(st);
      return true;
    case 'V':
      VerifyZone(st);
      return false;
    case 'U':
      DumpMemory(st);
      return false;
    case '*':
      CheckFirst128(st);
      return false;
    default:
      return false;
  }
}

}  // namespace

uint32_t MemAddress(uint64_t offset) { return uint32_t(G.gQmmMemBase) + uint32_t(offset); }

uint64_t MemBytes(const CpuMemState& st) { return uint64_t(st.sizeMb) * kCpuMemMb; }

void TestCpuMemory() {
  CpuMemState st;
  // A new menu's zone ends on the last byte of the memory.
  st.zoneStart = uint32_t(MemBytes(st) - st.zoneRange);
  bool stays = false;
  for (;;) {
    if (!stays) DrawCpuMemMenu(st);
    const std::string key = UCase(WaitKey());
    ClearLine(kActionRow);
    if (key == "Q") return;
    stays = key.size() == 1 && RunCpuMemKey(key[0], st);
  }
}
