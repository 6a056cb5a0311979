/*
 * Drives a serial-line logger in the host board's register file: its mode, its write counter, and
 * an 8192-byte log that can be saved to SerLog.txt and viewed. The menu's head reads the mode and
 * counter into RxLogMenuState before each drawing, and the tail prints them. Latching uses the
 * stored mode: bit 4 is set, the latch command is given, and the stored mode is then written back
 * by the caller.
 */
#include "host_storage/serial_log_menu.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "access/window.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/text_viewer.h"
#include "host_storage/host_files.h"
#include "host_storage/settings.h"
#include "platform/io.h"
#include "platform/paths.h"

// What the menu read at its last drawing: the mode, put back after a latch, and the write
// counter.
struct RxLogMenuState {
  int mode = 0, counter = 0;
};

namespace {

// Indices 56 and 57 give the counter's low and high byte when read, and take the baud divisor's
// bytes when written.
constexpr int kLogCountLow = 56, kLogCountHigh = 57, kLogMode = 58, kLogCommand = 59;
constexpr int kLogLatchEnable = 0x10;
constexpr int kLogLatch = 1, kLogReset = 2;
constexpr int kLogBytes = 8192;
constexpr double kLogClockHz = 125000000.0;
constexpr const char* kLogFile = "SerLog.txt";
constexpr int kLogValueCol = 29;

uint8_t LogRd(int index) {
  PortIdxWr8(G.gQ4mIoBase, uint8_t(index));
  return PortRd8(G.gQ4mIoBase);
}

void LogWr(int index, int value) {
  PortIdxWr8(G.gQ4mIoBase, uint8_t(index));
  PortWr8(G.gQ4mIoBase, uint8_t(value));
}

int LogCounter() {
  const int low = LogRd(kLogCountLow);
  // Low byte, then high byte: 0x10 and 0x80 give 0x8010, which CounterText shows as "1/00016".
  return low | LogRd(kLogCountHigh) << 8;
}

// The flag bit as a digit, "/", the count in five digits.
std::string CounterText(int counter) { return Hex(uint32_t(counter >> 15) & 1) + "/" + StrZ(counter & 0x7FFF, 5); }

constexpr MenuRow kRxLogRows[] = {
    {1, 1, "Rx Logging Menu"},
    {0, 1, "----------------"},
    {0, 1, ""},
    {0, 1, " <B> Select Baud Rate.....: ???"},
    {0, 1, " <M> Mode Register........: "},
    {0, 1, " <R> WrCnt -> RdCnt.......: "},
    {0, 1, ""},
    {0, 1, " <Z> Reset Write Counter"},
    {0, 1, " <S> Save Log"},
    {0, 1, " <V> View Log"},
    {0, 1, ""},
};

void ReadLogState(RxLogMenuState& m) {
  m.counter = LogCounter();
  m.mode = LogRd(kLogMode);
}

void ShowLogValues(const RxLogMenuState& m) {
  plat::Screen& s = plat::Scr();
  s.Locate(5, kLogValueCol);
  s.Print(Hex(uint32_t(m.mode)));
  s.Locate(6, kLogValueCol);
  s.Print(CounterText(m.counter));
}

// The rate typed gives the divisor; a rate of 0 or below (an empty answer among them)
// leaves the divisor as it was.
void SelectBaudRate() {
  const int32_t rate = InputNum("Select Baud Rate");
  if (rate <= 0) return;
  // Rounded to the nearest whole divisor. 115200 baud gives 1085.07 + 0.5, floored to 1085 =
  // 0x43D, so 0x3D goes to index 56 and 0x04 to index 57.
  const long divisor = std::lround(std::floor(kLogClockHz / rate + 0.5));
  LogWr(kLogCountLow, int(divisor & 0xFF));
  LogWr(kLogCountHigh, int((divisor >> 8) & 0xFF));
}

void SetLogMode() {
  int32_t value = 0;
  int empty = 0;
  InputHex("Mode Register (hexa 0=Jp 1=TQ27Q 2=J27 3=TQ27L 4=VSC 5=UA352)", value, empty);
  // An empty answer leaves the mode register as it was.
  if (!empty) LogWr(kLogMode, value);
}

void Latch(const RxLogMenuState& m) {
  // The latch command is given with bit 4 of the mode set, and the mode stays that way until the
  // caller writes m.mode back.
  LogWr(kLogMode, m.mode | kLogLatchEnable);
  LogWr(kLogCommand, kLogLatch);
}

void LatchCounter(const RxLogMenuState& m) {
  Latch(m);
  LogWr(kLogMode, m.mode);
}

// Only the command is written; the mode register is left alone.
void ResetCounter() { LogWr(kLogCommand, kLogReset); }

void SaveLog(const RxLogMenuState& m) {
  Latch(m);
  // The counter is read after the latch, so the file header carries the latched value.
  const std::string counter = CounterText(LogCounter());
  // The index is left on the command register for the 8192 data-port reads below.
  PortIdxWr8(G.gQ4mIoBase, kLogCommand);
  const std::string path = ProgramFile(kLogFile);
  std::FILE* f = std::fopen(plat::HostPath(path).c_str(), "wb");
  if (f) {
    const std::string header =
        "Serial Line Log " + plat::DateText() + " " + plat::TimeText() + " RdCnt=" + counter + "\r\n";
    bool good = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    // good stays false once any write fails, but all 8192 bytes are still read from the port.
    for (int i = 0; i < kLogBytes; ++i) good = std::fputc(PortRd8(G.gQ4mIoBase), f) != EOF && good;
    good = std::fclose(f) == 0 && good;
    if (!good) ErrMsg("ShowRxLogMenu - Cannot write file: " + path);
  } else {
    ErrMsg("ShowRxLogMenu - Cannot create file: " + path);
  }
  // The stored mode is written back whether or not the file could be made.
  LogWr(kLogMode, m.mode);
}

void ViewLog() { ViewTxtFile(ProgramFile(kLogFile)); }

constexpr MenuKey<RxLogMenuState> kRxLogKeys[] = {
    {{"b", "B"}, MENU_CALL(SelectBaudRate)},
    {{"m", "M"}, MENU_CALL(SetLogMode)},
    {{"r", "R"}, MENU_CALL(LatchCounter, st)},
    {{"z", "Z"}, MENU_CALL(ResetCounter)},
    {{"s", "S"}, MENU_CALL(SaveLog, st)},
    {{"v", "V"}, MENU_CALL(ViewLog)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<RxLogMenuState> kRxLogMenu{
    .rows = kRxLogRows,
    .keys = kRxLogKeys,
    .head = ReadLogState,
    .tail = [](RxLogMenuState& m) { ShowLogValues(m); },
    .cursorRow = 22,
};

}  // namespace

// A fresh state on each call; head fills it before the first drawing.
void ShowRxLogMenu() {
  RxLogMenuState m;
  RunMenu(kRxLogMenu, m);
}

std::span<const MenuKey<RxLogMenuState>> RxLogMenuKeys() { return kRxLogKeys; }
