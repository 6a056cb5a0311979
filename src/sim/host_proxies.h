// The low-resolution proxies of the codec channels as the host processor keeps them: per
// channel index a table of LR pictures (a JPEG picture a field) and one of MP2 audio
// frames, 1024 entries each, every entry 0 until written, and their data in picture
// memory. Host mailbox command 0xB5 reads a page of 64 entries: byte 2 the channel
// index, byte 3 the table (0 LR, 1 MP2), bytes 4-5 the first entry (low byte first);
// the page stands from byte 256, entries past the table's end as zeros:
//   LR   8 bytes an entry: time stamp (2 bytes, high first), id, 0, size in units of
//        128 bytes (2 bytes, high first), audio word (2 bytes, high first).
//   MP2  4 bytes an entry: time stamp (2 bytes, high first), id, size.
//
// A recording start on a fitted module m (HostChannels tells it) writes, for each field
// f it names (the first 1024), entry f of the tables of channel index m: the time stamp
// the low 16 bits of the time code that field gets in channel 0's table (the count of
// the fields recorded, continued past the channel table's 256 entries), the id f, the LR
// size the f-th of codec.lr.sizes taken in turn (decimal, in 128-byte units, "20" by
// default), the audio word (f AND 31) << 11 OR f, and the MP2 size codec.mp2.size. The
// LR picture of field f (size x 128 bytes: FF D8, LrByte, FF D9) goes to picture-memory
// burst 0x1800000 + m x 0x40000 + f x 512; the MP2 frame of field f from 1 on (960
// bytes, Mp2Byte; none when the size is 0) to burst 0x1980000 + (f - 1) x 128. A start writes them once; later
// fields of the same recording change nothing.
//
// Protocol faults: a table other than 0 or 1 (answered as an unknown command).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "sim/unit.h"

namespace sim {

class PictureMemory;

class HostProxies final : public Model {
 public:
  static constexpr uint8_t kCommand = 0xB5;
  static constexpr int kEntries = 1024, kPageEntries = 64;
  static constexpr uint32_t kLrBase = 0x1800000, kLrModuleStep = 0x40000, kLrFieldStep = 512;
  static constexpr uint32_t kMp2Base = 0x1980000, kMp2FieldStep = 128;
  static constexpr uint32_t kLrUnit = 128, kMp2Bytes = 960;

  struct LrEntry {
    uint16_t stamp = 0;
    uint8_t id = 0;
    uint16_t size = 0, audio = 0;
  };
  struct Mp2Entry {
    uint16_t stamp = 0;
    uint8_t id = 0, size = 0;
  };

  explicit HostProxies(const Scenario& scenario);
  const char* Name() const override { return "host proxies"; }
  void Attach(Unit& unit) override;

  // A recording start on module m of fields fields whose first field gets the time code
  // firstTc: the entries and data above.
  void Record(PictureMemory& hbuf, int module, uint32_t fields, uint32_t firstTc);

  // The tables of a channel index (tests may plant entries).
  std::array<LrEntry, kEntries>& Lr(int index) { return lr_[index & 0xFF]; }
  std::array<Mp2Entry, kEntries>& Mp2(int index) { return mp2_[index & 0xFF]; }
  // Byte k of the LR picture of field f (between the markers) and of its MP2 frame.
  static uint8_t LrByte(uint32_t f, uint32_t k) { return uint8_t(k * 5 + f); }
  static uint8_t Mp2Byte(uint32_t f, uint32_t k) { return uint8_t(k * 3 + f * 7 + 1); }
  // Pages read so far.
  int PagesRead() const { return pagesRead_; }
  // The command's work on the mailbox; the host processor's status.
  uint8_t Page(Unit& u);

 private:

  std::vector<int> sizes_;
  uint8_t mp2Size_;
  std::map<int, std::array<LrEntry, kEntries>> lr_;
  std::map<int, std::array<Mp2Entry, kEntries>> mp2_;
  int pagesRead_ = 0;
};

}  // namespace sim
