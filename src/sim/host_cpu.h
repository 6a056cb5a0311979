// The host board's processor on the far side of the host mailbox (window 0 to 0x7FFF).
// A write of 0 to the doorbell byte 0x7FFF runs the command in byte 0 before the write
// returns: the command reads its parameters and leaves its reply in the mailbox, then
// the handshake byte 1 takes the status (high nibble cleared, low nibble 0 = good). The
// reset byte 0x7FFD holds the processor (1) or lets it run (0); a held processor
// ignores the doorbell. After an error status the processor waits for the error
// acknowledge at 0x1B330 (0x0F, then 0).
#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "sim/unit.h"

namespace sim {

class HostCpu final : public Model {
 public:
  static constexpr uint32_t kCommand = 0x0000;
  static constexpr uint32_t kHandshake = 0x0001;
  static constexpr uint32_t kResetByte = 0x7FFD;
  static constexpr uint32_t kDoorbell = 0x7FFF;
  static constexpr uint32_t kErrorAck = 0x1B330;
  // The status of a command code the processor does not know.
  static constexpr uint8_t kUnknownCommand = 0x0E;

  // A command's work: parameters and reply through unit.Peek / unit.Poke; returns the
  // status nibble.
  using Command = std::function<uint8_t(Unit&)>;

  explicit HostCpu(const Scenario& scenario);
  const char* Name() const override { return "host processor"; }
  void Attach(Unit& unit) override;
  void Write(Unit& unit, uint32_t off, int width, uint32_t value) override;

  // Teaches the processor a command code (replacing an earlier one).
  void On(uint8_t code, Command command) { commands_[code] = std::move(command); }

  bool HeldInReset() const { return held_; }
  int CommandsRun() const { return run_; }
  // An error status was given and not yet acknowledged.
  bool ErrorPending() const { return errorPending_; }
  int ErrorAcks() const { return acks_; }

 private:
  void Ring(Unit& unit);

  std::map<uint8_t, Command> commands_;
  bool silent_ = false;
  bool failing_ = false;
  int faultCmd_ = -1;
  uint8_t faultStatus_ = 0;
  bool held_ = false;
  int run_ = 0;
  bool errorPending_ = false;
  int acks_ = 0;
  uint8_t lastAck_ = 0;
};

}  // namespace sim
