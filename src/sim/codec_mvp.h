// The MVP block of each generation-3 codec module as the PC reaches it: a window of
// 16-bit word registers (an access at r never touches r + 1) at M = 0x1900 of the
// module's register space (CodecRegs), and, on generation 3, the encoder's statistics
// tables behind two index/data register pairs per channel.
//
// MVP window:
//   M + 8   indirect address, upper: bits 7-0 address bits 23-16, bits 15-8 the page
//           (1 or 2: the control block of channel 0 or 1; + 4 burst mode)
//   M + 9   indirect address, lower: address bits 15-0
//   M + 10  written: a 32-bit value in two halves, bits 31-16 first, stored at the
//           indirect address on the second. Read in burst mode: two zero halves, then
//           the words from the address on, bits 31-16 first; read otherwise: 0
//   M + 11  read: the word at the indirect address, bits 31-16 first, then bits 15-0
//   M + 12  read only: the interrupt levels (codec.torm.irq)
//   M + 16, M + 17  the DDR unit address (128-byte units), bits 31-16 and 15-0
//   M + 18  DDR control; a write with bit 0 set starts a read at the unit address: bit 0
//           of a read is the ready bit, 0 for the first codec.mvp.ready_reads reads
//           after the start (-1: it never comes), 1 after them
//   M + 19  DDR data: the first read after a start gives 0, each further read the next
//           two bytes of the stream from unit x 128 on, the first in bits 7-0
//   M + 0x72 + 4c  the logic analyser of channel c (0, 1): its word count, 0x4000
//   M + 0x71 + 4c  a write starts the read-out: the next read gives 0, then each read the
//           next sample (sample k is k); 0 before any write
// A write of M + 8 or M + 9 starts a new indirect access (halves and burst from the
// first again). The control block memories are 24-bit byte-addressed 32-bit words, 0
// where never written; the DDR holds 512 MB, 0 where never written, and the stream wraps
// past its end.
//
// Statistics (generation 3 only), channel c at o = c x 0x200: an index written to
// 0x1494 + o picks the word of the statistics table that 0x148B + o reads; an index
// written to 0x1492 + o picks the word of the final encoding table that 0x148A + o reads.
// The tables are keyed by the whole 16-bit index and hold 0 unless preset.
//
// Scenario: codec.torm.words "<module>:<page>:<address>:<value>" control block words;
// codec.torm.irq the value of M + 12; codec.mvp.ready_reads; codec.mvp.ddr
// "<module>:<byte address>:<hex bytes>" DDR bytes; codec.stat and codec.stat.final
// "<module>:<channel>:<index>:<value>" table words.
//
// Protocol faults: "control block access to page <p>" (a data access whose page is not 1
// or 2), "write to the read-only interrupt levels", "DDR data read before any read start".
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecMvp final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr uint32_t kBase = 0x1900;
  static constexpr uint32_t kAddrHigh = kBase + 8, kAddrLow = kBase + 9, kData = kBase + 10, kReadData = kBase + 11,
                            kIrq = kBase + 12, kDdrHigh = kBase + 16, kDdrLow = kBase + 17, kDdrCtl = kBase + 18,
                            kDdrData = kBase + 19;
  static constexpr uint32_t kStatIndex = 0x1494, kStatData = 0x148B, kFinalIndex = 0x1492, kFinalData = 0x148A;
  static constexpr uint32_t kChannelStep = 0x200;
  // The logic analyser of channel c (0 or 1): M + 0x71 + 4c data, M + 0x72 + 4c the word
  // count.
  static constexpr uint32_t kLaData = kBase + 0x71, kLaCount = kBase + 0x72, kLaStep = 4;
  static constexpr uint32_t kLaChannels = 2, kLaWords = 0x4000;
  static constexpr uint32_t kDdrBytes = 512u << 20;
  static constexpr int kUnitBytes = 128;

  // One access of the window, as the tests look at it.
  struct Access {
    bool write;
    uint32_t reg;
    uint32_t value;
    bool operator==(const Access&) const = default;
  };

  explicit CodecMvp(const Scenario& scenario);
  ~CodecMvp() override;
  const char* Name() const override { return "codec MVP blocks"; }
  // Places the registers in each module's space: after CodecRegs.
  void Attach(Unit& unit) override;

  // A control block word (page 1 or 2) and a DDR byte of a module.
  uint32_t Word(int module, int page, uint32_t address) const;
  void SetWord(int module, int page, uint32_t address, uint32_t value);
  uint8_t DdrByte(int module, uint32_t address) const;
  // The window accesses of a module since the start or the last clear (at most a
  // million are kept).
  const std::vector<Access>& Accesses(int module) const;
  void ClearAccesses();

 private:
  class Module;
  std::array<std::unique_ptr<Module>, kModules> modules_;
  std::vector<std::string> words_, ddr_, stat_, final_;
  uint32_t irq_;
  long readyReads_;
  bool gen3_;
};

// Checks of the scenario's lists (scenario_keys.cpp).
bool CheckTormWords(const std::vector<std::string>& entries, std::string& bad);
bool CheckMvpDdrBytes(const std::vector<std::string>& entries, std::string& bad);
bool CheckStatWords(const std::vector<std::string>& entries, std::string& bad);

}  // namespace sim
