// Protocol faults: what a program did on a road that the far side does not allow. A real
// board meets a malformed frame with a refusal at best and with silence or a wrong act
// at worst, and a simulated board that quietly took it would hide a wrong program. So
// every model answers as its board does and also records, here, each byte, access,
// length or order that its board's protocol does not allow: an unknown command code, a
// count or length out of range, a bad checksum or frame byte, a write to a read-only
// place, a handshake out of order, a stray byte.
//
// The record is kept per unit (Unit::Faults); each fault is also written to the unit's
// trace as the event "PROTOCOL FAULT <model>: <text>". Tests fail when a model recorded
// a fault the test did not ask for (tests/support/fixture.h).
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class Trace;

struct ProtocolFault {
  std::string model;  // the far side: "host processor", "SDI PIC link 3", ...
  std::string text;   // what it did not allow
  // "model: text", as tests and the trace show it.
  std::string Line() const { return model + ": " + text; }
};

class ProtocolFaults {
 public:
  // Faults kept in full; a program that repeats a fault in a loop adds to the count only.
  static constexpr size_t kKept = 256;

  void Record(const std::string& model, const std::string& text);
  // The faults kept, in the order they came, and how many came in all.
  const std::vector<ProtocolFault>& All() const { return faults_; }
  size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // The faults as "model: text" lines.
  std::vector<std::string> Lines() const;
  void Clear();
  // The trace each fault is written to (null: none).
  void TraceTo(Trace* trace) { trace_ = trace; }

 private:
  std::vector<ProtocolFault> faults_;
  size_t count_ = 0;
  Trace* trace_ = nullptr;
};

// Where a part of a board that is not a model of the unit itself (a microcontroller, a
// chip, a bus) records its faults: the unit's record once the model that owns it binds
// it there (at Attach), its own record until then, so that a part built alone in a test
// keeps its faults too. A part owned by another part records through its owner's port
// (Under), whenever the owner is bound, under the owner's name and its own.
class FaultPort {
 public:
  explicit FaultPort(std::string model) : model_(std::move(model)) {}
  FaultPort(const FaultPort&) = delete;
  FaultPort& operator=(const FaultPort&) = delete;

  void BindTo(ProtocolFaults& record) { to_ = &record; }
  void Under(FaultPort& owner) { owner_ = &owner; }
  ProtocolFaults& Record() { return owner_ ? owner_->Record() : to_ ? *to_ : own_; }
  const ProtocolFaults& Record() const { return owner_ ? owner_->Record() : to_ ? *to_ : own_; }
  std::string Model() const { return owner_ ? owner_->Model() + " " + model_ : model_; }
  void SetModel(std::string model) { model_ = std::move(model); }
  // Records a fault under this part's name.
  void operator()(const std::string& text) { Record().Record(Model(), text); }

 private:
  std::string model_;
  FaultPort* owner_ = nullptr;
  ProtocolFaults* to_ = nullptr;
  ProtocolFaults own_;
};

}  // namespace sim
