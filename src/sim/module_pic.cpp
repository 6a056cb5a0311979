/*
 * Models a module's PIC and its 9600-baud UART line in simulated time. PicUart holds the bytes in
 * flight in a time-ordered queue: Send schedules each byte behind the previous one, and Sync, run
 * at every access, hands due bytes to ModulePic::Take. Sync queues the PIC's answer bytes back and
 * stores PIC-sent bytes in the receive FIFO. ModulePic routes each byte to the triple-copy
 * application commands or the ESC-led bootloader commands, and makes its flash copy only at the
 * first change.
 */
#include "sim/module_pic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/io.h"
#include "sim/pic_serial.h"
#include "sim/scenario_lists.h"
#include "sim/trace.h"

namespace sim {

namespace {

constexpr int64_t kCopyGapNs = 20 * kMs;  // copies further apart start a new count
constexpr uint8_t kStagePsu = 0x02, kStageDdr = 0x04, kStageHps = 0x08, kStageRest = 0x10;

// The ten-bit reading of a rail, as the PIC's converter gives it (5 V full scale).
int Code(double volts) { return std::clamp(int(std::lround(volts * 1024.0 / 5.0)), 0, 1023); }

}  // namespace

PicSetup PicSetupFrom(const Scenario& scenario, PicKind kind, bool present) {
  const std::string key = kind == PicKind::TQ27Q ? "pic.tq27q" : kind == PicKind::TQ27L ? "pic.tq27l" : "pic.tq27n";
  PicSetup s;
  s.kind = kind;
  s.present = present;
  s.poweredAtStart = scenario.Is(key + ".power", "on");
  const std::vector<uint8_t> v = scenario.Bytes(key + ".version");
  for (size_t i = 0; i < s.version.size() && i < v.size(); ++i) s.version[i] = v[i];
  // The scenario refused entries that are no rail, so every entry reads.
  const std::vector<std::string> rails = ListEntries(scenario.Value(key + ".rails"));
  for (size_t i = 0; i < rails.size() && i < s.rails.size(); ++i) ParseRail(rails[i], s.rails[i]);
  return s;
}

int64_t SimNowNs() {
  plat::Clock& clock = *plat::TheIo().clock;
  if (plat::VirtualClock* v = clock.AsVirtual()) return v->NowUs() * 1000;
  return std::llround(clock.Seconds() * 1e9);
}

// ---------------------------------------------------------------------------------------
// The PIC.

ModulePic::ModulePic(const PicSetup& setup) : setup_(setup) { StartApplication(); }

// Bootloader words are 0x3000 plus the low byte of the address, e.g. word 0x105 reads 0x3005. Word
// 0x200 reads 0x200*7+0x123 = 0xF23, not the erased 0x3FFF, so ESC "G" starts the factory
// application.
uint16_t ModulePic::FactoryWord(int word) {
  // A bootloader below the application area and a factory application above it.
  return word < kAppStart ? uint16_t(0x3000 | (word & 0xFF)) : uint16_t((word * 7 + 0x123) & 0x3FFF);
}

std::vector<uint16_t>& ModulePic::FlashWords() {
  if (flash_.empty()) {
    flash_.resize(kFlashWords);
    for (int w = 0; w < kFlashWords; ++w) flash_[size_t(w)] = FactoryWord(w);
  }
  return flash_;
}

// Also run by ESC "G". It drops any half-counted copy, so bytes taken in the bootloader never join
// a command.
void ModulePic::StartApplication() {
  boot_ = false;
  core095_ = true;
  stages_ = setup_.poweredAtStart ? uint8_t(kStagePsu | kStageDdr | kStageHps | kStageRest) : 0;
  cyRun_ = setup_.poweredAtStart;
  lastByte_ = -1;
  copies_ = 0;
}

// With every stage on, cyRun_ set and the 0.95 V core, all eight bits come out as 0xFF; RunCY
// counts only while the rest stage is on.
uint8_t ModulePic::State() const {
  uint8_t s = 0;
  if (stages_ & kStageRest) s |= 0x80 | 0x10;
  if (stages_ & kStagePsu) s |= 0x40 | 0x02;
  if (cyRun_ && (stages_ & kStageRest)) s |= 0x20;
  if (stages_ & kStageHps) s |= 0x08;
  if (stages_ & kStageDdr) s |= 0x04;
  if (core095_) s |= 0x01;
  return s;
}

// Each rail is a 10-bit code sent as its top eight bits, then its low two in bits 7-6: 5.0 V
// clamps to 1023 and sends FF C0. The 14 rail bytes, the state byte and 4 version bytes make 19.
std::vector<uint8_t> ModulePic::StatusRecord() const {
  const bool psu = stages_ & kStagePsu, ddr = stages_ & kStageDdr, rest = stages_ & kStageRest;
  const double second = setup_.kind == PicKind::TQ27N ? 0.95 : setup_.kind == PicKind::TQ27Q ? 3.3 : 0.9;
  const double nominal[7] = {core095_ ? 0.95 : 0.90, second, 1.03, 1.35, 1.8, 3.0, 5.0};
  const bool on[7] = {psu, psu, rest, ddr, psu, psu, true};
  std::vector<uint8_t> r;
  for (size_t i = 0; i < 7; ++i) {
    const double volts = setup_.rails[i] >= 0 ? setup_.rails[i] : nominal[i];
    const int code = on[i] ? Code(volts) : 0;
    r.push_back(uint8_t(code >> 2));
    r.push_back(uint8_t((code & 3) << 6));
  }
  r.push_back(State());
  for (uint8_t b : setup_.version) r.push_back(b);
  return r;
}

void ModulePic::SetPower(uint8_t cmd) {
  const uint8_t before = stages_;
  // Power commands run 0x20 to 0x3F, so the mask drops bit 5: 0x3F switches all four stages on
  // with the 0.95 V core, and 0x20 switches them all off with the 0.90 V core.
  stages_ = cmd & 0x1E;
  core095_ = cmd & 1;
  cyRun_ = (stages_ & kStageRest) != 0;
  const uint8_t base = kStagePsu | kStageDdr;
  // Counts only a rising HPS bit in a command that also has PSU and DDR on: 0x26 followed by 0x2E
  // counts once, while 0x28 alone never counts.
  if ((stages_ & kStageHps) && !(before & kStageHps) && (stages_ & base) == base) ++hpsStarts_;
}

void ModulePic::AppCommand(uint8_t cmd, Answer& out) {
  if (cmd >= 0x20 && cmd <= 0x3F) {
    // With the supplies held, the whole command is taken and ignored: the stages, the core choice
    // and RunCY all stay as they are.
    if (!suppliesHeld_) SetPower(cmd);
  } else if (cmd == 0x40) {
    out.delayNs = kMs;
    out.bytes = StatusRecord();
    out.bytes.resize(size_t(std::clamp(statusBytes_, 0, 19)));
  } else if (cmd == 0x41) {
    cyRun_ = true;
  } else if (cmd == 0x42) {
    cyRun_ = false;
  } else if (cmd == 0x43) {
    out.delayNs = kMs;
    out.bytes = {uint8_t(errStatus_ >= 0 ? errStatus_ : (stages_ & kStagePsu) ? 0x80 : 0x00)};  // Pon, no fault
  } else if (cmd == 0x50) {
    boot_ = true;
    stages_ = 0;
    cyRun_ = false;
    cmd_.clear();
  } else if (cmd != kEsc) {  // (an ESC of bootloader commands, three of them in a row)
    faults_("unknown application command " + Hex2(cmd));
  }
}

bool ModulePic::PageInApp(const char* what, int a) {
  // Page starts run 0x200, 0x220, up to 0xFE0; 0x210 or 0x1E0 is refused.
  if (a >= kAppStart && a < kFlashWords && a % kPageWords == 0) return true;
  faults_(std::string(what) + " of word " + std::to_string(a) +
          ": not a page start of the application area (words 0x200 to 0xFFF)");
  return false;
}

ModulePic::Answer ModulePic::Take(uint8_t byte, int64_t ns) {
  Answer out;
  if (!setup_.present) return out;
  received_.push_back(byte);
  if (boot_) {
    BootByte(byte, ns, out);
    return out;
  }
  // Example: 0x40 at 0, 15 and 30 ms is one command. Were the third copy at 40 ms, 40 - 15 = 25 ms
  // > 20 ms would restart the count at 1.
  if (byte == lastByte_ && ns - lastNs_ <= kCopyGapNs) {
    ++copies_;
  } else {
    lastByte_ = byte;
    copies_ = 1;
  }
  lastNs_ = ns;
  if (copies_ == 3) {
    lastByte_ = -1;
    copies_ = 0;
    AppCommand(byte, out);
  }
  return out;
}

void ModulePic::BootByte(uint8_t byte, int64_t ns, Answer& out) {
  // The stall is noticed only when the next byte arrives. That byte is then judged afresh and
  // starts a command only if it is ESC.
  if (!cmd_.empty() && ns - cmdNs_ > kPicStallNs) {
    faults_("command ESC " + Hex2(cmd_.size() > 1 ? cmd_[1] : 0) + " left unfinished after " +
            std::to_string(cmd_.size()) + " bytes");
    cmd_.clear();
  }
  if (cmd_.empty()) {
    if (byte == kEsc) {
      cmd_.push_back(byte);
      cmdNs_ = ns;
    }
    return;
  }
  cmd_.push_back(byte);
  BootCommand(out);
}

void ModulePic::BootCommand(Answer& out) {
  // cmd_ holds ESC and what followed so far; a command that cannot be one is dropped.
  auto keyword = [this](const char* word) {
    const size_t n = std::strlen(word);
    for (size_t i = 1; i < cmd_.size() && i <= n; ++i)
      if (cmd_[i] != uint8_t(word[i - 1])) {
        faults_(std::string("command ESC \"") + word + "\" broken off by " + Hex2(cmd_[i]));
        return false;
      }
    return true;
  };
  auto address = [this](size_t at) { return cmd_[at] * 256 + cmd_[at + 1]; };

  const uint8_t c = cmd_[1];
  if (c == 'G') {
    cmd_.clear();
    if (Flash(kAppStart) != kErased) StartApplication();
  } else if (c == 'V') {
    cmd_.clear();
    out.delayNs = kMs / 2;
    out.bytes.assign(setup_.version.begin(), setup_.version.end());
  } else if (c == 'R') {
    // ESC R hi lo is four bytes. The address is not checked: words outside 0 to 0xFFF read 0x3FFF.
    if (cmd_.size() < 4) return;
    const int a = address(2);
    cmd_.clear();
    out.delayNs = kMs;
    for (int w = 0; w < kPageWords; ++w) {
      const uint16_t v = Flash(a + w);
      out.bytes.push_back(uint8_t(v >> 8));
      out.bytes.push_back(uint8_t(v));
    }
  } else if (c == 'E') {
    if (!keyword("ERASE")) {
      cmd_.clear();
      return;
    }
    if (cmd_.size() < 8) return;
    const int a = address(6);
    cmd_.clear();
    out.delayNs = 2 * kMs;
    if (!PageInApp("erase", a)) {
      out.bytes = {0x01};
      return;
    }
    std::fill_n(FlashWords().begin() + a, kPageWords, kErased);
    ++erased_;
    out.bytes = {0x00};
  } else if (c == 'W') {
    if (!keyword("WRITE")) {
      cmd_.clear();
      return;
    }
    if (cmd_.size() < 8 + 2 * kPageWords) return;
    const int a = address(6);
    out.delayNs = 3 * kMs;
    if (PageInApp("write", a)) {
      std::vector<uint16_t>& flash = FlashWords();
      for (int w = 0; w < kPageWords; ++w)
        flash[size_t(a + w)] = uint16_t((cmd_[size_t(8 + 2 * w)] << 8 | cmd_[size_t(9 + 2 * w)]) & 0x3FFF);
      ++written_;
      out.bytes = {0x00};
    } else {
      out.bytes = {0x01};
    }
    cmd_.clear();
  } else {
    faults_("bootloader command ESC " + Hex2(c) + ", which it does not know");
    cmd_.clear();
  }
}

void ModulePic::SetRail(int rail, double volts) {
  if (rail >= 0 && rail < int(setup_.rails.size())) setup_.rails[size_t(rail)] = volts;
}

uint16_t ModulePic::Flash(int word) const {
  if (word < 0 || word >= kFlashWords) return kErased;
  return flash_.empty() ? FactoryWord(word) : flash_[size_t(word)];
}

void ModulePic::SetFlash(int word, uint16_t value) {
  if (word >= 0 && word < kFlashWords) FlashWords()[size_t(word)] = value & 0x3FFF;
}

// ---------------------------------------------------------------------------------------
// The UART and its line.

void PicUart::Sync() {
  const int64_t now = SimNowNs();
  while (!events_.empty() && events_.begin()->first <= now) {
    const int64_t t = events_.begin()->first;
    const Event e = events_.begin()->second;
    events_.erase(events_.begin());
    if (!e.toPic && tap_) tap_(e.byte);
    // With the line down, due bytes are discarded: the PIC never sees them and nothing is
    // received.
    if (!lineUp_) continue;
    if (e.toPic) {
      // The PIC gets the arrival time of the byte, so copy gaps and stalls are measured in line
      // time rather than in access time.
      ModulePic::Answer a = pic_.Take(e.byte, t);
      for (uint8_t b : a.bytes) {
        // Answer bytes go back to back, starting at the delay or after the PIC's last byte. A
        // status request arriving at t puts its first byte at t + 1 ms + 1.0417 ms and each next
        // one 1.0417 ms later.
        const int64_t end = std::max(t + a.delayNs, picFreeNs_) + kByteNs;
        picFreeNs_ = end;
        events_.emplace(end, Event{false, b});
      }
    } else if (int(rx_.size()) >= kRxFifo) {
      overflow_ = true;
    } else {
      rx_.push_back(e.byte);
      if (framingNext_) {
        framing_ = true;
        framingNext_ = false;
      }
    }
  }
}

void PicUart::Send(uint8_t byte) {
  Sync();
  if (held_) return;
  // Two sends at time 0 arrive at 1041667 and 2083334 ns.
  const int64_t end = std::max(SimNowNs(), txFreeNs_) + kByteNs;
  txFreeNs_ = end;
  events_.emplace(end, Event{true, byte});
}

bool PicUart::TxBusy() {
  Sync();
  return held_ || txFreeNs_ > SimNowNs();
}

int PicUart::RxCount() {
  Sync();
  return int(rx_.size());
}

uint8_t PicUart::RxTake() {
  Sync();
  // A 0 can also arrive as data, so callers tell the two apart by RxCount.
  if (rx_.empty()) return 0;
  uint8_t b = rx_.front();
  rx_.pop_front();
  return b;
}

bool PicUart::Overflow() {
  Sync();
  return overflow_;
}

bool PicUart::Framing() {
  Sync();
  return framing_;
}

void PicUart::FlushRx() {
  Sync();
  rx_.clear();
}

}  // namespace sim
