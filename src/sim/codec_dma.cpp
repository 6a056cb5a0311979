/*
 * Models a module FPGA's AXI-to-Avalon bridge and its scatter-gather engines. Write decodes the
 * register offsets. Bridge data words go into the codec buffer HostSpace obtained from CodecRegs,
 * and a write to a DMA start register runs a descriptor table through RunTable on CodecRegs' bus.
 * Register writes below kIrq are also kept as plain memory so they read back. The interrupt bits
 * are held in irq_ and cleared by writing ones. Stray bridge words are reported through the
 * FaultPort.
 */
#include "sim/codec_dma.h"

#include <string>

#include "sim/codec_regs.h"

namespace sim {

CodecDma::CodecDma(HostSpace& space, uint32_t base, CodecRegs& bus, int module)
    : space_(space), base_(base), bus_(bus), module_(module), memory_(bus.CodecBuffer(module)) {
  space.Attach(base + kBridgeStart, base + kBridgeData + 3, *this);
  space.Attach(base + kReadStart, base + kWriteStart + 3, *this);
  space.Attach(base + kIrq, base + kIrq + 3, *this);
}

uint32_t CodecDma::Read(uint32_t address, int width) {
  const uint32_t off = address - base_;
  if (off >= kIrq) {
    const uint32_t shift = 8 * (off - kIrq);
    // Byte lanes of irq_: an 8-bit read at kIrq + 1 gives bits 15-8. The full mask for width 4
    // avoids shifting by 32.
    return (irq_ >> shift) & (width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u);
  }
  return space_.Plain(address, width);
}

void CodecDma::Write(uint32_t address, int width, uint32_t value) {
  const uint32_t off = address - base_;
  if (off == kIrq && width == 4) {
    // Only a 32-bit write at kIrq clears bits. Other writes in that range are ignored.
    irq_ &= ~value;
    return;
  }
  if (off >= kIrq) return;
  space_.SetPlain(address, width, value);
  if (width != 4) return;
  switch (off) {
    case kBridgeCommand:
      // Example: 0x800003FF allows (0x3FF + 1) / 4 = 256 words. A command without bit 31 cancels
      // the words still left.
      bridgeLeft_ = (value & 0x80000000u) ? long(((value & 0xFFFFFF) + 1) / 4) : 0;
      bridgeAt_ = space_.Plain(base_ + kBridgeStart, 4);
      break;
    case kBridgeStart:
      bridgeAt_ = value;
      break;
    case kBridgeData:
      if (bridgeLeft_ <= 0) {
        ++bridgeDropped_;
        // The message depends on whether any bridge word was ever accepted, not only under the
        // current command.
        faults_(std::string("bridge data word ") +
                (bridgeWords_ > 0 ? "beyond its command's count" : "without a command"));
        break;
      }
      memory_.Write(bridgeAt_, 4, value);
      bridgeAt_ += 4;
      --bridgeLeft_;
      ++bridgeWords_;
      break;
    case kWriteStart:
    case kReadStart: {
      // All five enable bits must be set; otherwise the start address is only stored.
      if ((space_.Plain(base_ + kControl, 4) & kEnable) != kEnable) break;
      const bool toFpga = off == kWriteStart;
      const long blocks = RunTable(value, toFpga);
      (toFpga ? writeBlocks_ : readBlocks_) += blocks;
      // The done bit is set even when no descriptor ran.
      irq_ |= toFpga ? kWriteDone : kReadDone;
      break;
    }
    default:
      break;
  }
}

long CodecDma::RunTable(uint32_t table, bool toFpga) {
  long n = 0;
  uint64_t moved = 0;
  for (uint32_t at = table; n < kMostDescriptors; at += 16) {
    const uint32_t fpga = bus_.BusRead(module_, at), control = bus_.BusRead(module_, at + 4),
                   cpu = bus_.BusRead(module_, at + 8);
    // Example: control 0x800000FF gives a 256-byte block that ends the table.
    const uint32_t length = (control & 0xFFFFFF) + 1;
    // The running total is checked before copying, so a descriptor that would take the run past 16
    // MB is not carried out.
    if ((moved += length) > kMostBytes) break;
    // Moves whole words: a 6-byte length copies 8 bytes.
    for (uint32_t k = 0; k < length; k += 4) {
      if (toFpga)
        memory_.Write(fpga + k, 4, bus_.BusRead(module_, cpu + k));
      else
        bus_.BusWrite(module_, cpu + k, memory_.Read(fpga + k, 4));
    }
    ++n;
    if (control & 0x80000000u) break;
  }
  return n;
}

}  // namespace sim
