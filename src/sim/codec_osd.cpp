/*
 * Decodes the bytes written to the codec and GPIO FPGAs' legacy I/O ports into per-FPGA OSD state.
 * Write and the host's error-acknowledge hook both pass each byte to PortByte, which fans it out
 * to every fitted FPGA the port reaches. Index bytes select a register and open a load-log entry;
 * data bytes are stored and drive the bank, text and font side effects. Read starts from the last
 * written value and lets DataRead replace the data bytes of codec ports selected on the port
 * check.
 */
#include "sim/codec_osd.h"

#include <string>

#include "sim/codec_modules.h"
#include "sim/host_cpu.h"

namespace sim {

namespace {

constexpr int kCgData = 0x60, kCgAddr = 0x61, kCgCtl = 0x62;
constexpr uint8_t kCgLoading = 1;

// The bank of a register, -1 outside the channel banks.
int BankOf(int reg) {
  // The bank is bits 7-5 of the register; 0x60 (character generator), 0xC0 and 0xE0 fall outside
  // and give -1.
  switch (reg & 0xE0) {
    case 0x00: return 0;
    case 0x20: return 1;
    case 0x40: return 2;
    case 0x80: return 3;
    case 0xA0: return 4;
    default: return -1;
  }
}

int ChannelBank(int channel) { return channel >= 1 && channel <= 4 ? channel : 0; }

std::string BankCodes(const CodecOsd::Fpga& f, int channel, int cell, int count) {
  const CodecOsd::Bank& b = f.banks[size_t(ChannelBank(channel))];
  std::string out;
  // Cells wrap at kCells, so a run from cell 4095 continues at cell 0.
  for (int i = 0; i < count; ++i) out += char(b.cells[size_t((cell + i) % CodecOsd::kCells)].code);
  return out;
}

}  // namespace

CodecOsd::CodecOsd(const Scenario& scenario) : portFlip_(int(scenario.Number("codec.port.flip"))) {}

void CodecOsd::Attach(Unit& unit) {
  mods_ = unit.Find<CodecModules>();
  unit.AttachPorts(*this, kCommonPort, 2);
  unit.AttachPorts(*this, kGpioCommonPort, 2);
  for (int port : kGpioPorts) unit.AttachPorts(*this, port, 2);
  HostCpu* host = unit.Find<HostCpu>();
  for (int port : kPorts) {
    // For the port whose data byte is the host's error acknowledge, only the index byte is
    // attached here, and the host hands its data writes and reads on.
    if (host && kLegacyIo + uint32_t(port) == HostCpu::kErrorAck) {
      unit.AttachPorts(*this, port + 1, 1);
      host->OnErrorAckByte([this, port](Unit& u, uint8_t b) { PortByte(u, port, false, b); });
      host->OnErrorAckRead([this, port](Unit& u, uint8_t b) { return DataRead(u, port, b); });
    } else {
      unit.AttachPorts(*this, port, 2);
    }
  }
}

CodecOsd::Fpga& CodecOsd::State(int module) {
  auto& f = fpgas_[size_t(module)];
  // Created on first use, so an FPGA no port has reached reads as zeros.
  if (!f) f = std::make_unique<Fpga>();
  return *f;
}

CodecOsd::Fpga& CodecOsd::GpioState(int module) {
  auto& f = gpios_[size_t(module)];
  if (!f) f = std::make_unique<Fpga>();
  return *f;
}

const CodecOsd::Fpga& CodecOsd::Of(int module) { return State(module & 7); }

std::string CodecOsd::Codes(int module, int channel, int cell, int count) {
  return BankCodes(Of(module), channel, cell, count);
}

const CodecOsd::Fpga& CodecOsd::Gpio(int module) { return GpioState(module % int(kGpioPorts.size())); }

std::string CodecOsd::GpioCodes(int module, int channel, int cell, int count) {
  return BankCodes(Gpio(module), channel, cell, count);
}

std::vector<uint8_t> CodecOsd::LastLayout(int module) {
  const Fpga& f = Of(module);
  const size_t n = f.loads.size();
  // Searches back from the newest load for 18 consecutive loads that select 0x00 to 0x11 in order
  // with one data byte each, so the latest complete run wins; a later load of anything else only
  // shifts the search back.
  for (size_t end = n; end >= size_t(kLayoutRegs); --end) {
    std::vector<uint8_t> values;
    for (size_t i = end - kLayoutRegs; i < end; ++i) {
      const size_t reg = i - (end - kLayoutRegs);
      if (f.loads[i].index != reg || f.loads[i].count != 1) break;
      values.push_back(f.loads[i].bytes[0]);
    }
    if (values.size() == size_t(kLayoutRegs)) return values;
  }
  return {};
}

uint32_t CodecOsd::Read(Unit& unit, uint32_t off, int width) {
  uint32_t v = Model::Read(unit, off, width);
  for (int i = 0; i < width; ++i) {
    const int port = int(off + uint32_t(i) - kLegacyIo);
    // Odd offsets are index bytes and keep their written value; only data bytes go to DataRead.
    if (port & 1) continue;
    const uint32_t shift = 8 * uint32_t(i);
    v = (v & ~(0xFFu << shift)) | uint32_t(DataRead(unit, port, uint8_t(v >> shift))) << shift;
  }
  return v;
}

uint8_t CodecOsd::DataRead(Unit&, int port, uint8_t written) {
  const uint8_t fitted = mods_ ? mods_->Fitted() : 0;
  for (int m = 0; m < 8; ++m) {
    if (port != kPorts[size_t(m)] || !(fitted >> m & 1)) continue;
    Fpga& f = State(m);
    if (f.index != kPortCheck) return written;
    // Example: 0x12 selected, then 0xFF: the first read gives 0x12 and later reads give
    // regs[0xFF], with bit 0 inverted for modules in codec.port.flip.
    uint8_t v = f.firstRead ? f.before : f.regs[kPortCheck];
    f.firstRead = false;
    if (portFlip_ >> m & 1) v ^= 1;
    return v;
  }
  return written;
}

void CodecOsd::Write(Unit& unit, uint32_t off, int width, uint32_t value) {
  Model::Write(unit, off, width, value);
  for (int i = 0; i < width; ++i) {
    const int port = int(off + uint32_t(i) - kLegacyIo);
    // Each byte is handled on its own, so a 16-bit write at the even address gives a data byte,
    // then an index byte.
    PortByte(unit, port & ~1, port & 1, uint8_t(value >> (8 * i)));
  }
}

void CodecOsd::PortByte(Unit& unit, int port, bool index, uint8_t value) {
  const uint8_t fitted = mods_ ? mods_->Fitted() : 0;
  auto take = [&](int who, Fpga& f) {
    if (index)
      Index(f, value);
    else
      Data(unit, who, f, value);
  };
  for (int m = 0; m < 8; ++m) {
    // Both kinds use the fitted bit of the same module number, so GPIO FPGA m takes bytes only
    // while codec module m is fitted.
    if (!(fitted >> m & 1) || (port != kCommonPort && port != kPorts[size_t(m)])) continue;
    take(m, State(m));
  }
  for (int m = 0; m < int(kGpioPorts.size()); ++m) {
    if (!(fitted >> m & 1) || (port != kGpioCommonPort && port != kGpioPorts[size_t(m)])) continue;
    take(8 + m, GpioState(m));
  }
}

void CodecOsd::Index(Fpga& f, uint8_t reg) {
  if (reg == kPortCheck) {
    f.before = f.index;
    f.firstRead = true;
  }
  f.index = reg;
  f.loads.push_back({reg, 0, {}});
  if (f.loads.size() > kLoadLog) f.loads.pop_front();
}

void CodecOsd::Data(Unit& unit, int who, Fpga& f, uint8_t v) {
  if (!f.loads.empty()) {
    Load& load = f.loads.back();
    if (load.bytes.size() < kLoadBytes) load.bytes.push_back(v);
    ++load.count;
  }
  const int reg = f.index;
  // regs keeps every data byte; regs[0xFF] is what later port-check reads return.
  f.regs[size_t(reg)] = v;
  if (reg == kCgAddr) {
    // The address register is a byte, so font loading starts within the first 256 bytes and then
    // advances one byte for each accepted data byte.
    f.fontAddress = v;
    return;
  }
  if (reg == kCgData) {
    if (f.regs[kCgCtl] == kCgLoading && f.fontAddress < kFontBytes) {
      f.font[size_t(f.fontAddress++)] = v;
      ++f.fontTaken;
    } else {
      ++f.fontDropped;
      const std::string fpga = who < 8 ? "module " + std::to_string(who) : "GPIO of module " + std::to_string(who - 8);
      unit.ProtocolFault(Name(), fpga + " font byte " +
                                     (f.fontAddress < kFontBytes ? "while the character generator control is not 1"
                                                                 : "past the font's end"));
    }
    return;
  }
  const int bank = BankOf(reg);
  if (bank < 0) return;
  Bank& b = f.banks[size_t(bank)];
  switch (reg & 0x1F) {
    case 0x0C: b.textAddress = (b.textAddress & 0xFF00) | v; break;
    case 0x0D: b.textAddress = (b.textAddress & 0x00FF) | v << 8; break;
    case 0x10:
      if (v & 0x80) {
        b.attribute = v & 0x7F;
      } else {
        // Example: text address 0x1005 writes cell 5; the address itself wraps at 16 bits.
        b.cells[size_t(b.textAddress % kCells)] = {v, b.attribute};
        b.textAddress = (b.textAddress + 1) & 0xFFFF;
      }
      break;
    case 0x18: b.luma[size_t(b.lumaAddress++ & 0xFF)] = v, ++b.lumaBytes; break;
    case 0x19: b.lumaAddress = v; break;
    case 0x1A: b.chroma[size_t(b.chromaAddress++ & 0xFF)] = v, ++b.chromaBytes; break;
    case 0x1B: b.chromaAddress = v; break;
    // The palette address is set by a byte but advances through all 512 entries before wrapping.
    case 0x1C: b.palette[size_t(b.paletteAddress++ & 0x1FF)] = v, ++b.paletteBytes; break;
    case 0x1D: b.paletteAddress = v; break;
    case 0x1E: b.enable = v; break;
    default: break;
  }
}

}  // namespace sim
