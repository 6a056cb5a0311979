/*
 * Keeps the first kKept faults in the order they came and counts all of them; each fault also goes
 * to the trace when one is set and on.
 */
#include "sim/protocol_faults.h"

#include "sim/trace.h"

namespace sim {

void ProtocolFaults::Record(const std::string& model, const std::string& text) {
  ++count_;
  if (faults_.size() < kKept) faults_.push_back({model, text});
  if (trace_ && trace_->On()) trace_->Event("PROTOCOL FAULT " + model + ": " + text);
}

std::vector<std::string> ProtocolFaults::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(faults_.size() + 1);
  for (const ProtocolFault& f : faults_) lines.push_back(f.Line());
  // With 300 faults recorded, this gives 256 lines and then "(44 more)".
  if (count_ > faults_.size()) lines.push_back("(" + std::to_string(count_ - faults_.size()) + " more)");
  return lines;
}

void ProtocolFaults::Clear() {
  faults_.clear();
  count_ = 0;
}

}  // namespace sim
