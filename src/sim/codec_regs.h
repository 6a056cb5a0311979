// The register files of the codec modules, whichever road reaches them (the host board's
// codec tunnel, the codec-board mailbox): per module a register space and its I2C buses,
// and how the module acknowledges a frame.
//
// A module's register space is byte-addressed and little-endian: an 8-bit register is one
// address, a 16- or 32-bit register covers 2 or 4 consecutive ones, so a 32-bit write
// reads back as its bytes and halves. Every register starts at 0 and keeps what was
// written; storage is taken only for the pages written.
//
// On generation-3 modules (codec.generation 3) every 16-bit register is a word register:
// a 16-bit access at r reaches r alone, never r + 1. Its low byte is the byte an 8-bit
// access at r reaches; its high byte is kept beside it. A device over r (SpaceDevice) is
// given the 16-bit access whole and answers it as its word register.
//
// Each module's processor has a bus of its own (mailbox commands 28 and 29, and the
// module's DMA): the FPGA module's registers in its 2 MB window from 0xFF200000 (bus
// address 0xFF200000 + o is register o), its memory everywhere else (sparse, 0 where
// never written).
//
// Each module's codec buffer (its DDR memory, 512 MB) is a memory of its own, apart from
// the register space: the byte-block commands of both roads reach it (the mailbox's 12
// and 13, the tunnel's 0x0C and 0x0D) and the FPGA's data movers (CodecDma). It is sparse
// and starts at 0. An access that reaches past 512 MB is refused (CbufRead and
// CbufWrite give false and move nothing).
//
// Scenario: codec.i2c places I2C devices on modules ("<module>:<bus>:<address>" in
// hexadecimal); codec.bad_ack is a mask of modules that refuse every frame with the
// acknowledge codec.bad_ack.code; codec.epld the mask of modules whose code their EPLD
// loaded; codec.cbuf.flip ("<module>:<address>:<mask>" in hexadecimal) bytes of the codec
// buffers that the byte-block reads give with the bits of the mask inverted;
// codec.reg16.stuck ("<module>:<register>:<bits>" in hexadecimal) 16-bit registers whose
// bits of the mask read back 0 (Reg16).
//
// Each module's firmware also keeps the IP commands it took (codec_ip_cmds.h).
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/codec_ip_cmds.h"
#include "sim/host_space.h"
#include "sim/i2c_bus.h"
#include "sim/scenario_lists.h"
#include "sim/unit.h"

namespace sim {

class CodecRegs final : public Model {
 public:
  static constexpr int kModules = 8;
  // Acknowledges: the operation was carried out; the frame was malformed or the
  // operation unknown; no module answered (an absent module).
  static constexpr uint8_t kAckGood = 0x00;
  static constexpr uint8_t kAckRefused = 0xFE;
  static constexpr uint8_t kAckNoModule = 0xFF;
  // I2C status of a device that does not answer its address (0 when it does).
  static constexpr uint8_t kI2cNoDevice = 1;

  explicit CodecRegs(const Scenario& scenario);
  const char* Name() const override { return "codec registers"; }
  void Attach(Unit& unit) override;

  // Little-endian accesses of 1, 2 or 4 bytes to a module's registers (module 0 to 7).
  uint32_t Reg(int module, uint32_t address, int width) const;
  void SetReg(int module, uint32_t address, int width, uint32_t value);
  // The 16-bit register at address, by the generation's rule: two bytes from address on
  // (generation 4), or the word register (generation 3).
  uint32_t Reg16(int module, uint32_t address) const;
  void SetReg16(int module, uint32_t address, uint32_t value);
  bool WordRegisters() const { return wordRegs_; }
  // A module's register space itself, for the models that give parts of it behaviour.
  HostSpace& Space(int module) { return files_[size_t(module)].regs; }

  // The processor bus of a module: 32 bits at a bus address.
  static constexpr uint32_t kBusRegs = 0xFF200000u, kBusRegsEnd = 0xFF400000u;
  uint32_t BusRead(int module, uint32_t address) const;
  void BusWrite(int module, uint32_t address, uint32_t value);
  // One item of a multi-register block (operation 46 on both roads; control = its byte
  // 2: width code in bits 1-0, bit 2 the processor bus, bit 3 a write): with bit 2 the
  // processor bus (a narrower item takes its part of the bus word); else the registers,
  // those of the window from kBlkRegWindow at an eighth of the distance (0x44000000 + 8 r
  // is register r), any other address itself; a 16-bit item by the generation's rule
  // (Reg16).
  static constexpr uint32_t kBlkBusWidth = 4, kBlkRegWindow = 0x44000000u, kBlkRegWindowEnd = 0x48000000u;
  uint32_t BlkRead(int module, int control, uint32_t address, int width);
  void BlkWrite(int module, int control, uint32_t address, int width, uint32_t value);
  // The processor's memory (bus addresses outside the register window).
  HostSpace& Memory(int module) { return files_[size_t(memoryOf_[size_t(module)])].memory; }
  // Every module's processor bus leads to module 0's memory (one module answers for all).
  void ShareMemory() { memoryOf_.fill(0); }

  // The codec buffer of a module: the store itself, and the reads and writes of the
  // byte-block commands (false, nothing moved, when the bytes reach past its end). The
  // reads give the scenario's flipped bits.
  static constexpr uint32_t kCodecBufferBytes = kCbufBytes;
  HostSpace& CodecBuffer(int module) { return files_[size_t(module)].cbuf; }
  bool CbufRead(int module, uint32_t address, std::span<uint8_t> bytes) const;
  bool CbufWrite(int module, uint32_t address, std::span<const uint8_t> bytes);

  // One I2C transfer on a module's bus: 0, or kI2cNoDevice.
  uint8_t I2cTransfer(int module, int bus, int address, std::span<const uint8_t> write, std::span<uint8_t> read);
  I2cBus& I2c(int module) { return files_[size_t(module)].i2c; }

  // The I/O board management record of a module (operation 33, mode 0).
  std::array<uint8_t, 8>& IoBrdInfo(int module) { return files_[size_t(module)].ioBrd; }

  // The IP commands a module took.
  CodecIpCommands& Ip(int module) { return files_[size_t(module)].ip; }

  // The acknowledge a module gives every frame before it looks at it: kAckGood, or the
  // scenario's bad acknowledge.
  uint8_t Ack(int module) const { return (badAck_ >> module & 1) ? badAckCode_ : kAckGood; }
  void SetBadAck(int mask, uint8_t code) {
    badAck_ = mask;
    badAckCode_ = code;
  }
  // Whether the module's code was loaded by its EPLD (the download mode it reports).
  bool EpldLoaded(int module) const { return epld_ >> module & 1; }

 private:
  struct File {
    HostSpace regs;
    HostSpace wordHigh;  // the high bytes of the generation-3 word registers
    HostSpace memory;
    HostSpace cbuf;
    I2cBus i2c;
    std::array<uint8_t, 8> ioBrd{};
    CodecIpCommands ip;
  };
  std::array<File, kModules> files_;
  std::array<int, kModules> memoryOf_ = {0, 1, 2, 3, 4, 5, 6, 7};
  int badAck_ = 0;
  uint8_t badAckCode_ = 1;
  int epld_ = 0xFF;
  bool wordRegs_ = false;
  struct Flip {
    int module;
    uint32_t address;
    uint8_t mask;
  };
  std::vector<Flip> cbufFlips_;
  struct Stuck {
    int module;
    uint32_t reg, bits;
  };
  std::vector<Stuck> stuck_;
};

}  // namespace sim
