// The on-screen display (OSD) of the codec FPGAs, as their legacy I/O ports decode it:
// each FPGA's port (0x308, 0x30A, 0x320, 0x322, 0x328, 0x32A, 0x330, 0x332 for modules 0
// to 7) and the common port 0x306, whose writes reach every FPGA. A write to the index
// byte (window 0x1B001 + port) chooses an OSD register; each write to the data byte
// (0x1B000 + port) goes to it. Reads give what was last written there.
//
// The GPIO FPGAs of modules 0 to 5 (codec A to F) carry the same OSD on ports of their
// own, each codec FPGA's port + 4 (0x30C, 0x30E, 0x324, 0x326, 0x32C, 0x32E), with the
// common GPIO port 0x304, whose writes reach all six. They decode the registers below as
// the codec FPGAs do; their data bytes read what was last written there (no port check).
//
// Registers, in a channel bank b (0x00 common, 0x20, 0x40, 0x80, 0xA0 channels 1 to 4):
//   b + 0x0C, 0x0D  text address low and high byte
//   b + 0x10        text data: a byte with bit 7 set makes its low 7 bits the attribute
//                   of the cells that follow; any other byte is a character code written
//                   into the cell at the text address, which then advances
//   b + 0x19, 0x1B, 0x1D  address of the luma mix table, the chroma mix table, the palette
//   b + 0x18, 0x1A, 0x1C  their data ports (256, 256, 512 bytes), advancing the address
//   b + 0x1E        display switch
//   0x60, 0x61, 0x62  character generator data, address, control; the data port takes
//                   font bytes only while the control is 1, up to the 73,728 of a font
// Every other register keeps its last byte (the layout registers 0x00 to 0x11 among
// them). Each FPGA also logs its register loads: an index write and the data bytes
// that follow it, the last kLoadLog of them.
//
// Register 0xFF is each FPGA's port check: once 0xFF is chosen, the first read of the
// data byte gives the register chosen before it, each later one the byte last written
// to 0xFF. The modules of codec.port.flip read it with bit 0 inverted. The data byte of
// every other register reads what was last written at the port.
// Protocol faults: a font byte while the control is not 1 or past the font's end (either
// FPGA).
//
// FPGAs of modules that are not fitted (codec.modules), codec and GPIO, take nothing. The data byte of
// port 0x330 is also the host processor's error acknowledge byte, which that model owns
// and hands on here (its writes and reads).
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecModules;

class CodecOsd final : public Model {
 public:
  static constexpr int kCommonPort = 0x306;
  static constexpr std::array<int, 8> kPorts = {0x308, 0x30A, 0x320, 0x322, 0x328, 0x32A, 0x330, 0x332};
  static constexpr int kGpioCommonPort = 0x304;
  static constexpr std::array<int, 6> kGpioPorts = {0x30C, 0x30E, 0x324, 0x326, 0x32C, 0x32E};
  static constexpr int kFontBytes = 128 * 64 * 9;
  static constexpr int kCells = 4096;  // text memory of a bank
  static constexpr int kBanks = 5;
  static constexpr size_t kLoadLog = 4096;
  static constexpr int kLayoutRegs = 18;

  struct Cell {
    uint8_t code = 0, attribute = 0;
  };
  struct Bank {
    std::array<Cell, kCells> cells{};
    int textAddress = 0;
    uint8_t attribute = 0;
    std::array<uint8_t, 256> luma{}, chroma{};
    std::array<uint8_t, 512> palette{};
    int lumaAddress = 0, chromaAddress = 0, paletteAddress = 0;
    long lumaBytes = 0, chromaBytes = 0, paletteBytes = 0;  // data bytes taken
    uint8_t enable = 0;
  };
  // An index write and the data bytes after it.
  struct Load {
    uint8_t index;
    long count = 0;              // data bytes
    std::vector<uint8_t> bytes;  // the first kLoadBytes of them
  };
  static constexpr size_t kLoadBytes = 16;
  static constexpr uint8_t kPortCheck = 0xFF;
  struct Fpga {
    uint8_t index = 0;
    uint8_t before = 0;    // the register chosen before the port check
    bool firstRead = false;  // the port check's first read is still to come
    std::array<uint8_t, 256> regs{};
    std::vector<uint8_t> font = std::vector<uint8_t>(kFontBytes, 0);
    int fontAddress = 0;
    long fontTaken = 0, fontDropped = 0;
    std::array<Bank, kBanks> banks{};
    std::deque<Load> loads;
  };

  explicit CodecOsd(const Scenario& scenario);
  const char* Name() const override { return "codec OSD"; }
  void Attach(Unit& unit) override;
  uint32_t Read(Unit& unit, uint32_t off, int width) override;
  void Write(Unit& unit, uint32_t off, int width, uint32_t value) override;
  // One byte written at a port's data (index false) or index byte.
  void PortByte(Unit& unit, int port, bool index, uint8_t value);

  // The OSD of module 0 to 7 (all zeros before its first write).
  const Fpga& Of(int module);
  // A bank's character codes from a cell, as bytes.
  std::string Codes(int module, int channel, int cell, int count);
  // The OSD of the GPIO FPGA of module 0 to 5, and its codes as Codes gives them.
  const Fpga& Gpio(int module);
  std::string GpioCodes(int module, int channel, int cell, int count);
  // The values of the last load of the layout registers 0x00 to 0x11 in index order
  // (one byte each), empty when there was none.
  std::vector<uint8_t> LastLayout(int module);

 private:
  Fpga& State(int module);
  Fpga& GpioState(int module);
  void Index(Fpga& f, uint8_t reg);
  // who: the module for the codec FPGAs, 8 + the module for the GPIO ones.
  void Data(Unit& unit, int who, Fpga& f, uint8_t value);
  // A read of a port's data byte that last held written.
  uint8_t DataRead(Unit& unit, int port, uint8_t written);

  int portFlip_;
  const CodecModules* mods_ = nullptr;

  std::array<std::unique_ptr<Fpga>, 8> fpgas_;
  std::array<std::unique_ptr<Fpga>, 6> gpios_;
};

}  // namespace sim
