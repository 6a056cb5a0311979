// The GS chain of the boards that carry one (board types 2, 5, 7, 0x28 and 0xF0): four
// GS12141/GS12181 chips on one SPI chain behind the PIC, reached by its debug mode's ESC
// 0x0E exchange of 6-byte command words, and their eye-opening monitors, scanned by the
// PIC on ESC 0x10. ESC 0x0B resets the chips as their reset line does.
//
// A word: byte 0 bit 7 read, bit 6 broadcast, bits 3-0 unit bits 4-1; byte 1 bit 7 unit
// bit 0, bits 6-0 register bits 22-16; bytes 2, 3 register bits 15-0; bytes 4, 5 data
// (high first). The answer echoes bytes 0 to 3 and carries the register's value of a read
// in bytes 4 and 5 (0 for a write; FF FF when no chip answers to the unit). A word reaches
// the chips whose unit address is the word's unit, or every chip when broadcast.
// At power-up the chips have the unit addresses 1 to 4 along the chain, which the PIC
// gives them when it starts (GsChainSetup::numbered), or 0 when it did not.
// Registers are 16 bits, 0 at power-up and after a reset, but for the firmware version
// each chip reports, read-only, in registers 0x7381 and 0x7382 (also at 0x81 and 0x82: the
// page of the "_" registers), which no reset changes and a write leaves. A write of
// 0xAD00 to register 0x7F resets the chips it reaches: registers 0 and unit addresses 0. Unit addresses: a
// write of 0x4000 to register 0 of unit 0 (not broadcast) starts the numbering; each
// further write to register 0 of unit 0 then gives the next chip along the chain (1 to 4)
// the data's low 5 bits as its unit address, until all four have one.
//
// ESC 0x10 chip, steps, phase start, phase end, vertical start, vertical end: the
// monitor of the chip at position chip + 1 (0 to 3) counts every (phase, vertical) of the
// ranges (phase step bits 7-4 of steps, vertical step bits 3-0; a step 0 counts as 1):
// vertical by vertical, the phases of each in order. Answer: blocks of at most the
// block size counts, each a 2-byte count (high first) and the count bytes, then 00 00. An
// unlocked chip, or a position outside 0 to 3, answers FF FF alone. The counts (0 to 255)
// come from a grid by phase and vertical code (0 to 255 each), at first an open eye
// around phase 64 and vertical 124.
//
// Protocol faults: a word whose byte 0 has bit 5 clear or bit 4 set, a word to a unit
// that no chip has (the chain is numbered first, and unit 0 broadcast reaches all; unit 0
// itself, a chip's address before the numbering, goes unanswered without a fault), a
// scan of a position outside 0 to 3.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "sim/protocol_faults.h"

namespace sim {

struct GsChainSetup {
  int unlocked = 0;   // bit n: the chip at position n + 1 is not locked
  int block = 4032;   // counts per block of a scan's answer (1 to 0xFFFE)
  bool echo = true;   // false: the chips answer 00 in place of the echoed bytes
  std::array<int, 2> firmware{0x0102, 0x0304};  // registers 0x7381 and 0x7382
  // The board's PIC numbers its chain (units 1 to 4) when it starts, so the chips of a
  // sound board answer to their units from power-up; false: they still have unit 0.
  bool numbered = true;
};

// Whether a board type carries a GS chain.
bool HasGsChain(int type);

class GsChain {
 public:
  static constexpr int kChips = 4;
  static constexpr size_t kWord = 6;
  static constexpr int kCodes = 256;

  explicit GsChain(const GsChainSetup& setup);

  std::vector<uint8_t> Word(std::span<const uint8_t> word);
  // The 6 argument bytes of ESC 0x10.
  std::vector<uint8_t> Scan(std::span<const uint8_t> args);
  // The reset line of every chip (ESC 0x0B): registers 0 and unit addresses 0.
  void Reset();

  // Chip 1 to 4 along the chain.
  int Unit(int chip) const { return chips_.at(size_t(chip - 1)).unit; }
  // What a read of the register answers (the firmware version registers included).
  int Reg(int chip, int reg) const;
  void SetReg(int chip, int reg, int value) { chips_.at(size_t(chip - 1)).regs[reg] = value & 0xFFFF; }
  uint8_t Count(int chip, int phase, int vertical);
  void SetCount(int chip, int phase, int vertical, uint8_t count);
  void SetBlock(int counts) { setup_.block = counts; }
  void SetUnlocked(int mask) { setup_.unlocked = mask; }
  void SetEcho(bool on) { setup_.echo = on; }
  long Words() const { return words_; }
  FaultPort& Faults() { return faults_; }

 private:
  struct Chip {
    int unit = 0;
    std::map<int, int> regs;
    std::vector<uint8_t> grid;  // made at its first use
  };
  std::vector<uint8_t>& Grid(int chip);

  GsChainSetup setup_;
  std::array<Chip, kChips> chips_;
  int numbered_ = kChips;  // chips given a unit address since the numbering started
  long words_ = 0;
  FaultPort faults_{"GS chain"};
};

}  // namespace sim
