// The codec video FPGA's window onto the codec modules' mailbox memories (the CBI
// window), in the host processor's space from 0xFF230000 (gCodVidBase):
//   0x2A            page register (the host side's own; the PC side's page register of
//                   the mailbox is another): all 8 bits are decoded
//   0x2B            DPRAM control: every write is recorded, reads give the last byte
//                   written
//   0x40 + 32 m     module m's 32 bytes, m 0 to 5
//   0x180 + 32 m    module m's 32 bytes, m 6 and 7
// Byte o of module m's window on page p is byte 32 p + o of that module's 8 KB mailbox
// memory (CodecMailbox: what the module or the PC's mailbox writes there, the window
// reads, and the other way round). Accesses of 8, 16 or 32 bits, the first byte lowest.
// The DPRAM control of the second codec video base, 0xFF23012B (gCodVidCtlBase + 0x2B),
// lies in the audio FPGA's window: its writes are recorded too and then reach that
// window as before.
//
// Faults: codec.dpram.faults, "<module>:<page>:<offset>:<bits>" entries whose bits read
// back inverted through this window (what was written is kept; the module's own reads
// are true: codec.dpr.flip is the module side's fault).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecMailbox;
class HostSpace;
class SpaceDevice;

class CodecCbi final : public Model {
 public:
  static constexpr uint32_t kBase = 0xFF230000u;
  static constexpr uint32_t kPageReg = kBase + 0x2A;
  static constexpr uint32_t kControl = kBase + 0x2B;
  static constexpr uint32_t kSecondControl = 0xFF23012Bu;
  static constexpr int kModules = 8, kWindowBytes = 32;

  struct ControlWrite {
    uint32_t address;  // kControl or kSecondControl
    uint8_t value;
  };

  explicit CodecCbi(const Scenario& scenario);
  ~CodecCbi() override;
  const char* Name() const override { return "codec CBI window"; }
  // After CodecMailbox and AudioBoard (its byte at kSecondControl is passed on).
  void Attach(Unit& unit) override;

  // Host address of byte 0 of module m's window.
  static uint32_t WindowAt(int module) { return kBase + uint32_t(module >= 6 ? 0x180 : 0x40) + 32u * uint32_t(module); }
  int Page() const { return page_; }
  const std::vector<ControlWrite>& ControlWrites() const { return controls_; }
  // Byte o of module m's window on page p, as stored.
  uint8_t Stored(int module, int page, int offset) const;

 private:
  class Window;
  class SecondControl;
  uint8_t ReadByte(uint32_t address);
  void WriteByte(uint32_t address, uint8_t value);
  // The module whose window holds the address, -1 none.
  static int ModuleAt(uint32_t address);

  CodecMailbox* mailbox_ = nullptr;
  std::unique_ptr<Window> window_;
  std::unique_ptr<SecondControl> second_;
  std::map<int, uint8_t> faults_;  // by (module × 256 + page) × 32 + offset: the bits
  std::vector<ControlWrite> controls_;
  uint8_t page_ = 0, control_ = 0;
};

}  // namespace sim
