// The address space of the simulated host processor, as the host-space commands of the
// mailbox reach it: its memory from address 0, and the registers of the host FPGA module
// from 0xFF200000 on. Every byte starts at 0 and reads back what was written, except where
// a device (SpaceDevice) answers a part of the space; storage is taken only for the pages
// that are written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sim {

// A part of a space with a behaviour of its own (a register block that does more than
// keep what was written). It is given the address within the space.
class SpaceDevice {
 public:
  virtual ~SpaceDevice() = default;
  virtual uint32_t Read(uint32_t address, int width) = 0;
  virtual void Write(uint32_t address, int width, uint32_t value) = 0;
};

class HostSpace {
 public:
  static constexpr uint32_t kFpgaBase = 0xFF200000u;

  HostSpace() = default;
  // Devices hold on to their space, and it keeps pointers into its own pages: it stays
  // where it was made.
  HostSpace(const HostSpace&) = delete;
  HostSpace& operator=(const HostSpace&) = delete;

  // Little-endian accesses of 1 to 4 bytes; addresses wrap at 4 GB. An access whose
  // first byte lies in a device's range goes to that device.
  uint32_t Read(uint32_t address, int width) const;
  void Write(uint32_t address, int width, uint32_t value);

  static bool IsFpgaRegister(uint32_t address) { return address >= kFpgaBase; }

  // Lets a device answer the bytes first..last (inclusive) from now on; the device must
  // outlive the space's use. Ranges attached later take precedence.
  void Attach(uint32_t first, uint32_t last, SpaceDevice& device);
  // The device that answers an address now (null: the plain store), for a device that
  // goes over a part of another and passes on what it does not serve.
  SpaceDevice* DeviceAt(uint32_t address) const;
  // What answers the addresses first..last now (first <= last), as stretches in address
  // order that cover them, each answered by one device (null: the plain store): a device
  // that goes over a range keeps what lies below it stretch by stretch, not byte by byte.
  struct Stretch {
    uint32_t first, last;
    SpaceDevice* device;
  };
  // With attached, as the space was when it held its first attached devices (devices
  // are never taken away, so that state stays known): a device over a range can look
  // below it when first used rather than when it is attached.
  std::vector<Stretch> Beneath(uint32_t first, uint32_t last, size_t attached = SIZE_MAX) const;
  // The devices attached so far.
  size_t Attached() const { return devices_.size(); }
  // The plain store, devices aside.
  uint32_t Plain(uint32_t address, int width) const;
  void SetPlain(uint32_t address, int width, uint32_t value);
  // Bytes of the plain store from address on (wrapping at 4 GB), devices aside; what was
  // never written reads 0.
  void ReadPlain(uint32_t address, uint8_t* bytes, size_t count) const;
  void WritePlain(uint32_t address, const uint8_t* bytes, size_t count);

 private:
  // Storage is taken per 4 KB page, in 64-byte blocks while a page has few of them (the
  // unit presets a few registers in each of many spaces at start-up: a whole page each
  // would be memory touched for nothing), and as the whole page once it is mostly
  // written (a fill of hundreds of megabytes costs little more than its bytes).
  static constexpr uint32_t kPageBits = 12, kPageSize = 1u << kPageBits;
  static constexpr uint32_t kBlockBits = 6, kBlock = 1u << kBlockBits;
  static constexpr int kBlocks = int(kPageSize / kBlock);
  // The most blocks a page keeps one by one; one more makes it whole.
  static constexpr int kSparseMost = kBlocks / 2;
  struct Page {
    // Whole: bytes holds the page. Else bytes holds the blocks of the bits of present in
    // address order, with room for room of them.
    bool whole = false;
    uint8_t room = 0;
    uint64_t present = 0;
    std::unique_ptr<uint8_t[]> bytes;
    // The byte at an offset of the page; null when its block was never written.
    uint8_t* At(uint32_t offset) const;
    // The same, its block made (zero) first where it is missing.
    uint8_t* Make(uint32_t offset);
  };
  const Page* FindPage(uint32_t page) const;
  Page& MakePage(uint32_t page);
  struct Mapped {
    uint32_t first, last;
    SpaceDevice* device;
  };
  // The addresses first..last that the last look-up found answered by device (null: the
  // plain store); empty (first above last) after an attach.
  mutable Mapped span_{1, 0, nullptr};
  std::unordered_map<uint32_t, Page> pages_;  // by address >> kPageBits
  // The pages found and made last: accesses mostly stay on one page.
  mutable const Page* found_ = nullptr;
  mutable uint32_t foundNumber_ = 0;
  Page* made_ = nullptr;
  uint32_t madeNumber_ = 0;
  std::vector<Mapped> devices_;
};

}  // namespace sim
