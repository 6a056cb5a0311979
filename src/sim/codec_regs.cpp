/*
 * Simulates each codec module's registers, processor bus and codec buffer, plus its I2C devices,
 * indexing the per-module File by module number. The constructor takes the acknowledge, EPLD and
 * generation settings and the I2C, stuck-bit and flip lists from the scenario. Reg16 and SetReg16
 * split a generation-3 word register into a low byte in the register space and a high byte in
 * wordHigh, unless a device sits at the address. BusRead and BusWrite route between the register
 * window and the memory picked by memoryOf_. BlkRead and BlkWrite choose bus or registers by the
 * control's bus bit.
 */
#include "sim/codec_regs.h"

#include "sim/scenario_lists.h"

namespace sim {

// wordRegs_ is set only when codec.generation is exactly 3; any other value gives the
// two-consecutive-bytes rule.
CodecRegs::CodecRegs(const Scenario& scenario)
    : badAck_(int(scenario.Number("codec.bad_ack"))), badAckCode_(uint8_t(scenario.Number("codec.bad_ack.code"))),
      epld_(int(scenario.Number("codec.epld"))), wordRegs_(scenario.Number("codec.generation") == 3) {
  // Entries that fail to parse are skipped without notice, here and in the two lists below.
  for (const std::string& entry : ListEntries(scenario.Value("codec.i2c"))) {
    int module = 0, bus = 0, address = 0;
    if (ParseModuleBusAddress(entry, module, bus, address)) files_[size_t(module)].i2c.Place(bus, address);
  }
  for (const std::string& entry : ListEntries(scenario.Value("codec.reg16.stuck"))) {
    Stuck st{};
    if (ParseReg16Stuck(entry, st.module, st.reg, st.bits)) stuck_.push_back(st);
  }
  for (const std::string& entry : ListEntries(scenario.Value("codec.cbuf.flip"))) {
    Flip f{};
    if (ParseCbufFlip(entry, f.module, f.address, f.mask)) cbufFlips_.push_back(f);
  }
}

namespace {

bool InCodecBuffer(uint32_t address, size_t count) {
  // Checking the start first, then summing in 64 bits, keeps a large count from wrapping. With 512
  // MB (0x20000000), 16 bytes at 0x1FFFFFF0 end exactly at the limit and pass; 17 are refused.
  return address < CodecRegs::kCodecBufferBytes && uint64_t(address) + count <= CodecRegs::kCodecBufferBytes;
}

}  // namespace

bool CodecRegs::CbufRead(int module, uint32_t address, std::span<uint8_t> bytes) const {
  if (!InCodecBuffer(address, bytes.size())) return false;
  files_[size_t(module)].cbuf.ReadPlain(address, bytes.data(), bytes.size());
  // Flips change only the returned copy, never the store, so every read of that byte gives the
  // inverted bits again and a write cannot clear them.
  for (const Flip& f : cbufFlips_)
    if (f.module == module && f.address >= address && f.address - address < bytes.size())
      bytes[f.address - address] ^= f.mask;
  return true;
}

bool CodecRegs::CbufWrite(int module, uint32_t address, std::span<const uint8_t> bytes) {
  if (!InCodecBuffer(address, bytes.size())) return false;
  files_[size_t(module)].cbuf.WritePlain(address, bytes.data(), bytes.size());
  return true;
}

void CodecRegs::Attach(Unit& unit) {
  for (size_t m = 0; m < files_.size(); ++m) {
    // Each module's I2C fault model is named after its index, then tied to the unit's faults.
    files_[m].i2c.Faults().SetModel("codec module " + std::to_string(m) + " I2C");
    files_[m].i2c.Faults().BindTo(unit.Faults());
  }
}

uint32_t CodecRegs::Reg(int module, uint32_t address, int width) const {
  return files_[size_t(module)].regs.Read(address, width);
}

void CodecRegs::SetReg(int module, uint32_t address, int width, uint32_t value) {
  files_[size_t(module)].regs.Write(address, width, value);
}

uint32_t CodecRegs::Reg16(int module, uint32_t address) const {
  const File& f = files_[size_t(module)];
  uint32_t v = 0;
  // A device at the address gets the whole 2-byte access. Otherwise, SetReg16(m, 0x10, 0xABCD)
  // leaves 0xCD at register 0x10 and 0xAB in wordHigh, with register 0x11 untouched.
  if (!wordRegs_ || f.regs.DeviceAt(address)) v = f.regs.Read(address, 2);
  else v = f.regs.Read(address, 1) | f.wordHigh.Plain(address, 1) << 8;
  // Stuck bits are cleared on each read only; the stored value keeps them.
  for (const Stuck& st : stuck_)
    if (st.module == module && st.reg == address) v &= ~st.bits;
  return v;
}

void CodecRegs::SetReg16(int module, uint32_t address, uint32_t value) {
  File& f = files_[size_t(module)];
  if (!wordRegs_ || f.regs.DeviceAt(address)) return f.regs.Write(address, 2, value);
  f.regs.Write(address, 1, value & 0xFF);
  f.wordHigh.SetPlain(address, 1, value >> 8 & 0xFF);
}

uint32_t CodecRegs::BusRead(int module, uint32_t address) const {
  // The window uses the module's own registers; any other address goes to the memory memoryOf_
  // names, which is module 0's after ShareMemory.
  if (address >= kBusRegs && address < kBusRegsEnd) return Reg(module, address - kBusRegs, 4);
  return files_[size_t(memoryOf_[size_t(module)])].memory.Read(address, 4);
}

void CodecRegs::BusWrite(int module, uint32_t address, uint32_t value) {
  if (address >= kBusRegs && address < kBusRegsEnd) return SetReg(module, address - kBusRegs, 4, value);
  Memory(module).Write(address, 4, value);
}

namespace {

uint32_t BlkRegister(uint32_t a) {
  // Dropping the low three bits maps both 0x44000010 and 0x44000017 to register 2.
  return a >= CodecRegs::kBlkRegWindow && a < CodecRegs::kBlkRegWindowEnd ? (a - CodecRegs::kBlkRegWindow) / 8 : a;
}

}  // namespace

uint32_t CodecRegs::BlkRead(int m, int control, uint32_t a, int width) {
  if (!(control & kBlkBusWidth)) return width == 2 ? Reg16(m, BlkRegister(a)) : Reg(m, BlkRegister(a), width);
  // With a bus item, the aligned word is shifted down by the byte offset. For a & 3 == 2 and width
  // 2, the shift is 16 and the mask 0xFFFF gives the upper half.
  const uint32_t word = BusRead(m, a & ~3u) >> (8 * (a & 3));
  return width == 4 ? word : word & ((1u << (8 * width)) - 1);
}

void CodecRegs::BlkWrite(int m, int control, uint32_t a, int width, uint32_t value) {
  if (!(control & kBlkBusWidth)) {
    if (width == 2) return SetReg16(m, BlkRegister(a), value);
    return SetReg(m, BlkRegister(a), width, value);
  }
  if (width == 4 && (a & 3) == 0) return BusWrite(m, a, value);
  // Unaligned or narrow writes read, modify and write the aligned word. For a & 3 == 1 and width
  // 1, the mask is 0xFF00 and only that byte changes.
  const uint32_t shift = 8 * (a & 3), mask = (width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1) << shift;
  const uint32_t old = BusRead(m, a & ~3u);
  BusWrite(m, a & ~3u, (old & ~mask) | (value << shift & mask));
}

uint8_t CodecRegs::I2cTransfer(int module, int bus, int address, std::span<const uint8_t> write,
                               std::span<uint8_t> read) {
  // Every bus status other than kDone is reported as kI2cNoDevice.
  return files_[size_t(module)].i2c.Transfer(bus, address, write, read) == I2cBus::kDone ? 0 : kI2cNoDevice;
}

}  // namespace sim
