#include "sim/codec_regs.h"

#include <cctype>

namespace sim {

CodecRegs::CodecRegs(const Scenario& scenario)
    : badAck_(int(scenario.Number("codec.bad_ack"))), badAckCode_(uint8_t(scenario.Number("codec.bad_ack.code"))) {
  // "<module>:<bus>:<address>": the module's digit, then a bus entry as the host
  // processor's buses take it.
  for (const std::string& entry : ListEntries(scenario.Value("codec.i2c"))) {
    bool placed = entry.size() > 2 && entry[1] == ':' && entry[0] >= '0' && entry[0] <= '7' &&
                  files_[size_t(entry[0] - '0')].i2c.Place(entry.substr(2)).empty();
    if (!placed) refusedI2c_.push_back(entry);
  }
}

void CodecRegs::Attach(Unit& unit) {
  for (const std::string& entry : refusedI2c_)
    unit.Event("CODEC I2C device \"" + entry + "\" left out: not module:bus:address");
}

uint32_t CodecRegs::Reg(int module, uint32_t address, int width) const {
  return files_[size_t(module)].regs.Read(address, width);
}

void CodecRegs::SetReg(int module, uint32_t address, int width, uint32_t value) {
  files_[size_t(module)].regs.Write(address, width, value);
}

uint8_t CodecRegs::I2cTransfer(int module, int bus, int address, std::span<const uint8_t> write,
                               std::span<uint8_t> read) {
  return files_[size_t(module)].i2c.Transfer(bus, address, write, read) == I2cBus::kDone ? 0 : kI2cNoDevice;
}

}  // namespace sim
