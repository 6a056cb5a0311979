// The data movers of a codec module's FPGA between its own memory (the module's codec
// buffer, kept by CodecRegs) and its processor's (module register offsets):
//  - the AXI to Avalon bridge: 0x1084 takes a command (bit 31 start, bits 30-24 burst
//    length, bits 23-0 byte count - 1), 0x1080 the start address in the FPGA memory;
//    then each word written to the data port 0x1088 goes to the next address, for the
//    command's count of words. Words beyond it, or without a command, are dropped (and
//    counted; a protocol fault). The three registers read back what was written.
//  - the scatter-gather DMA: 0x101C holds the cache attributes and the enable bits 4-0
//    (the engines run only while all five are set); a write of a descriptor table
//    address (a processor bus address) to 0x10A4 starts the write DMA, which moves each
//    descriptor's block from the processor's memory into the FPGA memory, to 0x10A0 the
//    read DMA, which moves them back. A descriptor is four words: the FPGA address, bit
//    31 last descriptor with bits 30-24 burst length and bits 23-0 length - 1, the
//    processor address, 0. The tables are read, and the processor's memory reached, on
//    the processor's bus (CodecRegs); a table without a last descriptor ends after 1024, and a run after 16 MB.
//    At the end the write DMA sets bit 1 of 0x1140, the read DMA bit 0; writing a bit
//    there clears it.
#pragma once
#include <cstdint>

#include "sim/host_space.h"
#include "sim/protocol_faults.h"

namespace sim {

class CodecRegs;

class CodecDma final : public SpaceDevice {
 public:
  static constexpr uint32_t kBridgeStart = 0x1080, kBridgeCommand = 0x1084, kBridgeData = 0x1088;
  static constexpr uint32_t kControl = 0x101C, kReadStart = 0x10A0, kWriteStart = 0x10A4, kIrq = 0x1140;
  static constexpr uint32_t kReadDone = 0x01, kWriteDone = 0x02;
  static constexpr uint32_t kEnable = 0x1F;
  static constexpr int kMostDescriptors = 1024;
  static constexpr uint64_t kMostBytes = 16u << 20;

  CodecDma(HostSpace& space, uint32_t base, CodecRegs& bus, int module);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // The FPGA memory, 32 bits at an address.
  uint32_t FpgaWord(uint32_t address) const { return memory_.Read(address, 4); }
  void SetFpgaWord(uint32_t address, uint32_t value) { memory_.Write(address, 4, value); }
  long BridgeWords() const { return bridgeWords_; }
  long BridgeDropped() const { return bridgeDropped_; }
  // Descriptors carried out by each engine.
  long ReadBlocks() const { return readBlocks_; }
  long WriteBlocks() const { return writeBlocks_; }
  FaultPort& Faults() { return faults_; }

 private:
  // Runs the descriptors of a table; toFpga: from the processor's memory into the FPGA's.
  long RunTable(uint32_t table, bool toFpga);

  HostSpace& space_;
  uint32_t base_;
  CodecRegs& bus_;
  int module_;
  HostSpace& memory_;  // the codec buffer
  uint32_t irq_ = 0;
  long bridgeLeft_ = 0;  // words the command still takes
  uint32_t bridgeAt_ = 0;
  long bridgeWords_ = 0, bridgeDropped_ = 0;
  long readBlocks_ = 0, writeBlocks_ = 0;
  FaultPort faults_{"DMA"};
};

}  // namespace sim
