// "Test PciE Q4M:": the PCIe link between the host board's module and the ZEZ. The ZEZ's
// reset line (host register index 28: bit 0 holds it in reset, bit 1 drives the line
// high instead of open drain), the module's PCIe core reset, a boot-and-transfer loop
// that talks with the ZEZ's test program through the shared memory, and checks of the
// host processor's shared memory and interrupt whose labels name the older host board.
#include <cstdint>
#include <string>

#include "access/host_mailbox.h"
#include "access/host_qmm.h"
#include "access/tq27m_access.h"
#include "access/tq27m_select.h"
#include "access/window.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/pcie_zez.h"
#include "host_storage/settings.h"
#include "platform/io.h"

// What the screen keeps while it is open.
struct TestPcieState {
  std::string* key = nullptr;  // the caller's: every key read inside the screen
  bool rereadType = true;
  int zezType = 0;
  int iteration = 0;       // of the loops L and X
  int sharedCounter = 0;   // of the backslash check, kept for the stay
};

namespace {

constexpr int kZezResetIndex = 28;
constexpr int kResetOpenDrain = 1, kRunOpenDrain = 0, kResetDriveHigh = 3, kRunDriveHigh = 2;
constexpr int kCoreHold = 1, kCoreRun = 0;
constexpr int kSharedPair = 4;  // from gQ4mIoBase: the pair at 0x354
constexpr int kShAddrLow = 0x30, kShAddrHigh = 0x31, kShData = 0x32;
constexpr int kSharedPage = 0x1F;
constexpr int kZezState = 0, kZezReadRate = 1, kZezWriteRate = 2, kZezCommand = 4, kZezAccess = 5;
constexpr int kCmdLogin = 1, kCmdPerf = 2, kCmdStop = 4, kCmdAccess = 8;
constexpr int kBooted = 0x1F, kLoggedIn = 0x3F, kAccessGood = 3;
constexpr int kRateUnit = 8, kReadRateMin = 300, kWriteRateMin = 700;
constexpr int kPciePulseMs = 10, kZezSettleMs = 500, kRestartHoldMs = 50;
constexpr int kBootPollMs = 500, kLoginMs = 1500, kRatePollMs = 500, kStopMs = 1000, kAccessPollMs = 100;
constexpr int kLoopBootTries = 71, kAccessBootTries = 41, kRateTries = 41, kAccessTries = 61;
constexpr int kIdlePollMs = 10;
constexpr int kActionRow = 18, kActionBlanks = 64;
constexpr int kLiveRow = 14, kLiveStateCol = 53, kLiveReadCol = 63, kLiveWriteCol = 69;
constexpr int kTypeCol = 42;
constexpr int kZone = 14;  // the columns of a print zone

// Host processor registers of the shared memory and interrupt checks.
constexpr uint32_t kIrqReg = 0x64, kDataLong = 0x118, kDataWord2 = 0x11A, kAddrReg = 0x11C, kPageReg = 0x11E,
                   kPagedWindow = 0x120;
constexpr int kIrqValue = 0x10;
constexpr int kTestPage = 1, kTestOffset = 8, kAddrEnable = 0x8000, kPageShift = 32;
constexpr int32_t kTestLong = 0x12345678;
constexpr uint32_t kToggleWord = 0x120, kCountWord = 0x126;
constexpr int kCountStart = 0x100, kCountCheckRounds = 257;
constexpr int kMcfCommand = 7, kMcfParam = 8, kMcfDotEvery = 32;

plat::Screen& PcieScr() { return plat::Scr(); }
void PcieSay(const std::string& line) { PcieScr().PrintLine(line); }

void WrZezReset(int value) {
  PortIdxWr8(G.gQ4mIoBase, kZezResetIndex);
  PortWr8(G.gQ4mIoBase, uint8_t(value));
}

int RdZezReset() {
  PortIdxWr8(G.gQ4mIoBase, kZezResetIndex);
  return PortRd8(G.gQ4mIoBase);
}

void WrCoreReset(int value) { Tq27m_Wr(kSxPathHost, kTge1StatusReg, value); }

// Texts in print zones of 14 columns: each but the last is padded to the next zone.
std::string Zones(std::initializer_list<std::string> items) {
  std::string out;
  size_t i = 0;
  for (const std::string& item : items) {
    out += item;
    if (++i < items.size()) out.resize((out.size() + kZone - 1) / kZone * kZone, ' ');
  }
  return out;
}
// A number as a print statement shows it: a blank for its sign.
std::string Num(int value) { return StrS(value); }

// A failed step: its message, then a key into the caller's variable; false on Esc, which
// ends the loop.
bool StepFailed(TestPcieState& st, const std::string& message) {
  PcieSay(message);
  WaitKey(*st.key);
  return *st.key != KeyEsc;
}

// ---- Reset line and PCIe core ----

void ResetPulseOpenDrain() {
  ClrScr();
  PcieSay("ZEZ reset pulse (Open Drain mode)");
  WrZezReset(kResetOpenDrain);
  plat::SleepFixed(kPciePulseMs);
  WrZezReset(kRunOpenDrain);
  plat::SleepFixed(kZezSettleMs);
}

void ResetPulseDriveHigh() {
  ClrScr();
  PcieSay("ZEZ reset pulse (Drive on High Level mode)");
  WrZezReset(kResetDriveHigh);
  plat::SleepFixed(kPciePulseMs);
  WrZezReset(kRunDriveHigh);
}

// A reset line state that stays: its title, the value, then the settling time.
void ResetLineStays(const char* title, int value) {
  ClrScr();
  PcieSay(title);
  WrZezReset(value);
  plat::SleepFixed(kZezSettleMs);
}

void ArriaStatus() {
  int ok = 0;
  Q4m_ChkTge1Pcie(kSxPathHost, 1, ok);
  PauseIfKey();
}

void ArriaReset() {
  ClrScr();
  PcieSay("PCIe Reset on Arria10");
  WrCoreReset(kCoreHold);
  plat::SleepFixed(kPciePulseMs);
  WrCoreReset(kCoreRun);
  plat::SleepFixed(kZezSettleMs);
}

// ---- The loops ----

// The ZEZ and the PCIe core in reset, the shared bytes cleared, then both released.
void ZezRestart(TestPcieState& st) {
  ++st.iteration;
  PcieSay("It" + Num(st.iteration));
  WrZezReset(kResetOpenDrain);
  plat::SleepFixed(kRestartHoldMs);
  WrCoreReset(kCoreHold);
  for (int k = kZezState; k <= kZezCommand; ++k) TgeSharedWr(k, 0);
  plat::SleepFixed(kPciePulseMs);
  WrCoreReset(kCoreRun);
  plat::SleepFixed(kZezSettleMs);
  WrZezReset(kRunOpenDrain);
  plat::SleepFixed(kZezSettleMs);
}

// Polls shared byte k up to tries times, waiting ms after each read, until it holds want.
bool PollShared(int k, int want, int tries, int ms, int& value) {
  for (int i = 0; i < tries; ++i) {
    TgeSharedRd(k, value);
    plat::SleepFixed(ms);
    if (value == want) return true;
  }
  return false;
}

// Login: false when the operator ended the loop at a failure.
bool ZezLogin(TestPcieState& st, bool showState) {
  TgeSharedWr(kZezCommand, kCmdLogin);
  plat::SleepFixed(kLoginMs);
  int state = 0;
  TgeSharedRd(kZezState, state);
  if (state == kLoggedIn) return true;
  return StepFailed(st, showState ? "TimeOut Login " + Bin8(state) : "TimeOut Login");
}

// A key typed during the iteration ends the loop after it.
bool KeyEndsLoop(TestPcieState& st) {
  const plat::KeyCode key = plat::Inkey();
  if (key.empty()) return false;
  *st.key = key;
  return true;
}

void LoopStart() {
  ClrScr();
  PcieSay("Loop TGE1 Start");
  PcieSay("");
}

void BootTransferLoop(TestPcieState& st) {
  LoopStart();
  for (;;) {
    ZezRestart(st);
    int state = 0;
    if (!PollShared(kZezState, kBooted, kLoopBootTries, kBootPollMs, state) &&
        !StepFailed(st, "TimeOut boot " + Bin8(state)))
      return;
    if (!ZezLogin(st, true)) return;
    TgeSharedWr(kZezCommand, kCmdPerf);
    int read = 0, write = 0;
    for (int i = 0; i < kRateTries; ++i) {
      int r = 0, w = 0;
      TgeSharedRd(kZezReadRate, r);
      TgeSharedRd(kZezWriteRate, w);
      read = r * kRateUnit;
      write = w * kRateUnit;
      plat::SleepFixed(kRatePollMs);
      if (read > kReadRateMin && write > kWriteRateMin) break;
    }
    if (read < kReadRateMin && !StepFailed(st, Zones({"Read Tf Not OK", Num(read), Num(write)}))) return;
    if (write < kWriteRateMin && !StepFailed(st, Zones({"Write Tf Not OK", Num(read), Num(write)}))) return;
    PcieSay(Zones({Num(read), Num(write)}));
    TgeSharedWr(kZezCommand, kCmdStop);
    plat::SleepFixed(kStopMs);
    if (KeyEndsLoop(st)) return;
  }
}

void BootAccessLoop(TestPcieState& st) {
  LoopStart();
  for (;;) {
    ZezRestart(st);
    int value = 0;
    if (!PollShared(kZezState, kBooted, kAccessBootTries, kBootPollMs, value) && !StepFailed(st, "TimeOut boot"))
      return;
    if (!ZezLogin(st, false)) return;
    TgeSharedWr(kZezCommand, kCmdAccess);
    if (!PollShared(kZezAccess, kAccessGood, kAccessTries, kAccessPollMs, value) &&
        !StepFailed(st, "Bad R/W @Reg 0x44"))
      return;
    if (KeyEndsLoop(st)) return;
  }
}

// ---- Interrupts and the host processor's shared memory ----

void Interrupt() {
  ClrScr();
  WrQmm16(kIrqReg, kIrqValue);
  PcieSay("Done");
  WaitAnyKey();
}

void InterruptLoop() {
  ClrScr();
  PcieSay("Generate IRQ in loop...");
  do WrQmm16(kIrqReg, kIrqValue);
  while (plat::Inkey().empty());
  PcieSay("Done");
  WaitAnyKey();
}

int RdWord(uint32_t address) {
  int v = 0;
  RdQmm16(address, v);
  return v;
}

void SharedWithHost() {
  ClrScr();
  const int address = kTestPage * kPageShift + kTestOffset + kAddrEnable;
  WrQmm16(kAddrReg, address);
  WrQmm32(kDataLong, kTestLong);
  do {
    WrQmm16(kAddrReg, address);
    uint32_t dw = 0;
    RdQmm32(kDataLong, dw);
    PrintAt(1, 1, 7, "Read DW: " + Hex(dw, 8));
    WrQmm16(kAddrReg, address);
    PrintAt(2, 1, 7, "Read word1: " + Hex(uint32_t(RdWord(kDataWord2)), 4));
    PrintAt(3, 1, 7, "Read word2: " + Hex(uint32_t(RdWord(kDataLong)), 4));
    WrQmm16(kPageReg, kTestPage);
    PrintAt(4, 1, 7, "Read word1 (pg access): " + Hex(uint32_t(RdWord(kPagedWindow + kTestOffset)), 4));
    PrintAt(5, 1, 7, "Read word2 (pg access): " + Hex(uint32_t(RdWord(kPagedWindow + 2 + kTestOffset)), 4));
  } while (plat::Inkey().empty());
}

void SharedCheckToggle() {
  ClrScr();
  int zeros = 0, ones = 0;
  do {
    WrQmm16(kPageReg, 0);
    const int v = RdWord(kToggleWord);
    if (v == 0xFFFF) {
      ++ones;
    } else if (v == 0) {
      ++zeros;
    } else {
      PrintAt(2, 2, 7, "Error! Read value (hex) = " + Hex(uint32_t(v), 4));
      PcieScr().Locate(3, 1);
      PressAnyKey();
      return;
    }
    PrintAt(1, 1, 7, "Nbr of 0x0000 = " + StrT(zeros) + " Nbr of 0xFFFF = " + StrT(ones));
  } while (plat::Inkey().empty());
}

void SharedCheckCount(TestPcieState& st) {
  ClrScr();
  WrQmm16(kPageReg, 0);
  WrQmm16(kCountWord, kCountStart);
  for (int round = 1;; ++round) {
    const int v = (RdWord(kCountWord) & 0xFF00) | (st.sharedCounter & 0xFF);
    ++st.sharedCounter;
    WrQmm16(kCountWord, v);
    if (round % kCountCheckRounds != 0) continue;
    if (!plat::Inkey().empty()) return;
    PrintAt(1, 1, 7, Hex(uint32_t(v), 4));
  }
}

// Mailbox command 7, which only the older host board's processor knows, with its
// status left unexamined.
void SharedCheckMailbox() {
  ClrScr();
  for (int n = 1;; ++n) {
    DprWr8(kDprParam, 0);
    DprWr8(kDprParam + 1, kMcfParam);
    DprIssue(uint8_t(kMcfCommand));
    int ms = 0;
    WaitDprAck(ms, 0);
    if (n % kMcfDotEvery != 0) continue;
    PcieScr().Print(".");
    if (!plat::Inkey().empty()) break;
  }
  WaitAnyKey();
}

// ---- The screen ----

void RereadType(TestPcieState& st) {
  if (!st.rereadType) return;
  WrZezReset(kRunOpenDrain);
  st.zezType = RdZezReset();
  st.rereadType = false;
}

void ShowType(TestPcieState& st) {
  if (st.zezType == 0) PrintAt(1, kTypeCol, 12, "W/O Reset");
  else PrintAt(1, kTypeCol, 10, "With Reset");
  PcieScr().SetFg(10);
}

void ShowShared(TestPcieState&) {
  int state = 0, read = 0, write = 0;
  TgeSharedRd(kZezState, state);
  TgeSharedRd(kZezReadRate, read);
  TgeSharedRd(kZezWriteRate, write);
  plat::Screen& s = PcieScr();
  s.Locate(kLiveRow, kLiveStateCol);
  s.Print(Bin8(state));
  s.Locate(kLiveRow, kLiveReadCol);
  s.Print(StrZ(read * kRateUnit, 4));
  s.Locate(kLiveRow, kLiveWriteCol);
  s.Print(StrZ(write * kRateUnit, 4));
}

void BlankActionRow() {
  plat::Screen& s = PcieScr();
  s.Locate(kActionRow, 1);
  s.Print(std::string(kActionBlanks, ' '));
}

// Letters upper-cased; an extended key as it is.
std::string UpperKey(const std::string& key) { return key.size() == 1 ? UCase(key) : key; }

void KeyRead(TestPcieState& st) {
  PcieScr().SetFg(7);
  *st.key = UpperKey(MenuKeyPressed());
  BlankActionRow();
}

constexpr MenuRow kPcieRows[] = {
    {1, 1, "Test PciE Q4M:             < > ZEZ Type:"},
    {0, 1, "---------------"},
    {4, 1, " <R> ResPls ZEZ (ODrain)   <G> Run ZEZ (ODrain)      <0> ResStay ZEZ (ODrain)"},
    {0, 1, " <Z> ResPls ZEZ (DrvHi)    <H> Run ZEZ (DrvHi)       <1> ResStay ZEZ (DrvHi)"},
    {7, 1, " <S> Arria PCIe Status     <P> Arria PCIe Reset      <L> Loop ZEZ start"},
    {9, 1, " <?> Wr/Rd in shared memory with mcf                <F5> Simple PCIe Access"},
    {0, 1, " </> Check shared memory   (PC Prg running)         <F6> Linux Login"},
    {0, 1, " <\\> Check shared memory 2 (PC Prg running)         <F7> Start Tst Perf"},
    {0, 1, " <T> Check shared memory 3 (PC Prg running)         <F8> Ctrl-C TgeTerm"},
    {0, 1, " <I> Generate Q3M->Pcie Interrupt"},
    {0, 1, " <J> Generate Q3M->Pcie Interrupt in loop"},
    {16, 1, " <Q> quit"},
};

constexpr MenuKey<TestPcieState> kPcieKeys[] = {
    {{"l", "L"}, MENU_CALL(BootTransferLoop, st)},
    {{"x", "X"}, MENU_CALL(BootAccessLoop, st)},
    {{KeyF5}, MENU_CALL(TgeSharedWr, kZezCommand, kCmdAccess)},
    {{KeyF6}, MENU_CALL(TgeSharedWr, kZezCommand, kCmdLogin)},
    {{KeyF7}, MENU_CALL(TgeSharedWr, kZezCommand, kCmdPerf)},
    {{KeyF8}, MENU_CALL(TgeSharedWr, kZezCommand, kCmdStop)},
    {{" "}, "RereadType", [](TestPcieState& st) { st.rereadType = true; }},
    {{"r", "R"}, MENU_CALL(ResetPulseOpenDrain)},
    {{"z", "Z"}, MENU_CALL(ResetPulseDriveHigh)},
    {{"g", "G"}, MENU_CALL(ResetLineStays, "ZEZ Run Mode (Open Drain mode)", kRunOpenDrain)},
    {{"h", "H"}, MENU_CALL(ResetLineStays, "ZEZ Run Mode (Drive on High Level mode)", kRunDriveHigh)},
    {{"0"}, MENU_CALL(ResetLineStays, "ZEZ Stay in Reset (Open Drain Mode)", kResetOpenDrain)},
    {{"1"}, MENU_CALL(ResetLineStays, "ZEZ Stay in Reset (Drive on High Level mode)", kResetDriveHigh)},
    {{"s", "S"}, MENU_CALL(ArriaStatus)},
    {{"p", "P"}, MENU_CALL(ArriaReset)},
    {{"i", "I"}, MENU_CALL(Interrupt)},
    {{"j", "J"}, MENU_CALL(InterruptLoop)},
    {{"?"}, MENU_CALL(SharedWithHost)},
    {{"/"}, MENU_CALL(SharedCheckToggle)},
    {{"\\"}, MENU_CALL(SharedCheckCount, st)},
    {{"t", "T"}, MENU_CALL(SharedCheckMailbox)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<TestPcieState> kPcieMenu{
    .rows = kPcieRows,
    .keys = kPcieKeys,
    .head = RereadType,
    .tail = ShowType,
    .afterKey = KeyRead,
    .refresh = ShowShared,
    .refreshMs = kIdlePollMs,
};

void SharedAddress(int port, int k) {
  PortIdxWr8(port, kShAddrLow);
  PortWr8(port, uint8_t(k));
  PortIdxWr8(port, kShAddrHigh);
  PortWr8(port, kSharedPage);
  PortIdxWr8(port, kShData);
}

}  // namespace

void TgeSharedRd(int k, int& value) {
  const int port = G.gQ4mIoBase + kSharedPair;
  SharedAddress(port, k);
  value = PortRd8(port);
}

void TgeSharedWr(int k, int value) {
  const int port = G.gQ4mIoBase + kSharedPair;
  SharedAddress(port, k);
  PortWr8(port, uint8_t(value));
}

void TestPcie(std::string& key) {
  TestPcieState st;
  st.key = &key;
  if (!key.empty()) {
    // One action without the menu.
    key = UpperKey(key);
    BlankActionRow();
    if (const MenuKey<TestPcieState>* entry = MenuFind<TestPcieState>(kPcieKeys, key); entry && entry->run)
      entry->run(st);
    return;
  }
  RunMenu(kPcieMenu, st);
}

std::span<const MenuKey<TestPcieState>> TestPcieKeys() { return kPcieKeys; }
