/*
 * Simulates the device at the far end of the PCIe link by scheduling its answers as clock times in
 * nanoseconds, which CatchUp turns into stores in the shared DPRAM bytes once the clock has passed
 * them. Runs combines presence, bit 0 of the reset register (only with a reset line) and the held
 * core. WriteReset and Write catch up first, change that state and pass the earlier run condition
 * to RunChanged, which drops pending answers or starts a boot. Written turns the PC's command byte
 * into new answer times, and Read gives the link word only once training is over.
 */
#include "sim/zez.h"

#include <string>

#include "sim/module_pic.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"
#include "sim/trace.h"
#include "sim/unit.h"

namespace sim {

namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr uint8_t kResetBits = 0x03, kHasResetLine = 0x10;
// Each command is a single bit, and Written compares for equality, so a byte with several bits
// set, such as 3, does nothing.
constexpr int kLoginCmd = 1, kTestCmd = 2, kStopCmd = 4, kAccessCmd = 8;

}  // namespace

Zez::Zez(const Scenario& scenario, Dpr8k& dpr)
    : dpr_(dpr),
      present_(scenario.Is("zez", "present")),
      hasResetLine_(scenario.Is("zez.type", "with_reset")),
      loginFails_(scenario.Is("zez.login", "fail")),
      accessBad_(scenario.Is("zez.access", "bad")),
      linkWord_(uint32_t(scenario.Number("host.tge1"))),
      trainNs_(scenario.Number("host.tge1.train_ms") < 0 ? -1 : scenario.Number("host.tge1.train_ms") * kNsPerMs),
      bootNs_(scenario.Number("zez.boot_ms") * kNsPerMs) {
  // Every entry that parses overwrites both rates, so the last readable entry wins; with none,
  // both rates stay 0.
  for (const std::string& e : ListEntries(scenario.Value("zez.rates"))) {
    int r = 0, w = 0;
    if (ParseZezRates(e, r, w)) {
      readRate_ = uint8_t(r);
      writeRate_ = uint8_t(w);
    }
  }
  // The boot is timed only when the ZEZ already runs; linkUpAt_ starts at 0, so a core that was
  // never written reads as trained.
  if (Runs()) bootAt_ = SimNowNs() + bootNs_;
  dpr_.Watch(this);
}

void Zez::Bind(Unit& unit) {
  unit_ = &unit;
  faults_.BindTo(unit.Faults());
}

void Zez::Event(const char* text, int value) {
  if (!unit_ || !unit_->Tracing()) return;
  unit_->Event(std::string("ZEZ ") + text + (value >= 0 ? " " + Hex2(uint32_t(value)) : std::string()));
}

// Bit 0 of the reset register counts only when a reset line exists; without one it is stored and
// read back but holds nothing.
bool Zez::Runs() const { return present_ && !(hasResetLine_ && (resetReg_ & 1)) && !coreHeld_; }

void Zez::RunChanged(bool before) {
  const bool now = Runs();
  if (before && !now) {
    booted_ = false;
    bootAt_ = loginAt_ = testAt_ = accessAt_ = -1;
    // Only bytes 0, 1 and 2 are cleared; byte 5 keeps the last access result.
    for (int k : {kState, kReadRate, kWriteRate}) Store(k, 0);
  } else if (!before && now) {
    bootAt_ = SimNowNs() + bootNs_;
  }
}

void Zez::CatchUp() {
  const int64_t now = SimNowNs();
  // A due time fires once: it is set back to -1, so later catch-ups do not store it again.
  auto due = [now](int64_t& at) {
    if (at < 0 || now < at) return false;
    at = -1;
    return true;
  };
  if (due(bootAt_)) {
    booted_ = true;
    Store(kState, kBooted);
    Event("booted");
  }
  if (due(loginAt_)) Store(kState, kLoggedIn);
  if (due(testAt_)) {
    Store(kReadRate, readRate_);
    Store(kWriteRate, writeRate_);
  }
  if (due(accessAt_)) Store(kAccessResult, accessBad_ ? 0 : kAccessGood);
}

void Zez::Written(int offset, uint8_t value) {
  if (offset >= kShared && offset <= kShared + kAccessResult && unit_ && unit_->Tracing())
    unit_->Event("ZEZ shared " + Hex2(uint32_t(offset - kShared)) + " = " + Hex2(value));
  // Writing 0 to the command byte is never a command.
  if (offset != kShared + kCommand || value == 0) return;
  const int64_t now = SimNowNs();
  // The byte is plain memory to the PC's DPRAM tests too: anything else is no command.
  if (value != kLoginCmd && value != kTestCmd && value != kStopCmd && value != kAccessCmd) return;
  if (!booted_) return;  // nobody is there to read it
  // What the PC asks of the test program is typed into the logged-in shell.
  const bool loggedIn = dpr_.Stored(kShared + kState) == kLoggedIn;
  // Being logged in is read back from DPRAM byte 0, so if the PC overwrote that byte, every
  // command except the login is refused.
  if (value != kLoginCmd && !loggedIn) return;
  switch (value) {
    case kLoginCmd:
      // A failing login schedules nothing, so byte 0 stays 0x1F; otherwise a login written at 5000
      // ms gives 0x3F at 5800 ms.
      if (!loginFails_) loginAt_ = now + kLoginMs * kNsPerMs;
      break;
    case kTestCmd:
      testAt_ = now + kTestMs * kNsPerMs;
      break;
    case kStopCmd:
      // Stop also cancels a test answer that is still pending.
      testAt_ = -1;
      Store(kReadRate, 0);
      Store(kWriteRate, 0);
      break;
    default:
      accessAt_ = now + kAccessMs * kNsPerMs;
      break;
  }
}

uint8_t Zez::ReadReset() {
  return uint8_t((resetReg_ & kResetBits) | (present_ && hasResetLine_ ? kHasResetLine : 0));
}

void Zez::WriteReset(uint8_t value) {
  // Catching up before the change lets answers already due land under the old run condition.
  CatchUp();
  const bool before = Runs();
  resetReg_ = value & kResetBits;
  Event("reset line", resetReg_);
  RunChanged(before);
}

uint32_t Zez::Read(uint32_t address, int width) {
  const bool trained = linkUpAt_ >= 0 && SimNowNs() >= linkUpAt_;
  const uint32_t word = coreHeld_ || !trained ? 0 : linkWord_;
  // The address offset picks the starting byte: a byte read at kCoreReg + 2 gives bits 23-16 of
  // the word.
  const uint32_t v = word >> (8 * (address - kCoreReg));
  // A width of 4 or more returns the shifted value unmasked, which also avoids shifting 1u by 32.
  return width >= 4 ? v : v & ((1u << (8 * width)) - 1u);
}

void Zez::Write(uint32_t address, int width, uint32_t value) {
  if (address != kCoreReg || width != 1 || value > 1) {
    faults_("write of " + Hex2(value) + " (" + std::to_string(width) + " bytes) at " + Hex2(address - kCoreReg) +
            " of the PCIe core reset register, not a byte of 0 or 1");
    return;
  }
  CatchUp();
  const bool before = Runs();
  coreHeld_ = value == 1;
  coreWrites_.push_back({SimNowNs() / kNsPerMs, coreHeld_});
  // Each release restarts training from now; a hold leaves linkUpAt_ as it is, because coreHeld_
  // alone forces the reads to 0.
  if (!coreHeld_) linkUpAt_ = trainNs_ < 0 ? -1 : SimNowNs() + trainNs_;
  Event(coreHeld_ ? "PCIe core held" : "PCIe core released");
  RunChanged(before);
}

}  // namespace sim
