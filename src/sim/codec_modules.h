// The codec modules (up to eight FPGA modules on the codec boards): which are fitted
// and which have been booted, and from which code folder. The boot library boots them;
// their mailboxes and registers come with the codec-board models.
#pragma once
#include <cstdint>
#include <string>

#include "sim/unit.h"

namespace sim {

class CodecModules final : public Model {
 public:
  static constexpr int kModules = 8;  // module slots of the unit
  explicit CodecModules(const Scenario& scenario) : fitted_(uint8_t(scenario.Number("codec.modules"))) {}
  const char* Name() const override { return "codec modules"; }
  void Attach(Unit&) override {}

  uint8_t Fitted() const { return fitted_; }
  uint8_t Booted() const { return booted_; }
  const std::string& CodeFolder() const { return folder_; }

  // Boots the fitted modules of the mask from the folder. The status is 0 when every
  // module of the mask booted, else the mask of those that are not fitted.
  int Boot(uint32_t mask, const std::string& folder);

 private:
  uint8_t fitted_;
  uint8_t booted_ = 0;
  std::string folder_;
};

}  // namespace sim
