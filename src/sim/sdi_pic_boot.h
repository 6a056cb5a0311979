// The bootloader of an SDI I/O board PIC and the program memory it looks after.
//
// Program memory is held by image byte address 0 to 0xFFFF, as a HEX file places it: on
// the word-wide PICs word w is bytes 2w (low) and 2w + 1 (high, 6 bits: words hold 14
// bits and read 0x3FFF erased); the byte-wide PIC (board type 64) holds bytes, 0xFF
// erased. Pages are 64 bytes (32 words). The bootloader's own pages lie below 0x400
// (word-wide) or 0x800 (byte-wide): it never erases or writes them. At start they hold
// the bootloader (a fixed pattern), the application the board runs is at 0x800 (the 16
// bytes 0x10 to 0x1F, as the hex file of its build on the desk, scripts/make_desk.py,
// places them) and the rest is erased. Writing programs bits from 1 to 0 only, so a page
// must be erased before it takes new data.
//
// Commands, at the line rate of the application, are plain bytes: ESC (0x1B), a command
// word in upper-case letters and, for page commands, the page address high byte first:
// the word address (image byte address / 2) on a word-wide PIC, the byte address on the
// byte-wide one. Words travel high byte first on a word-wide PIC, low byte first on the
// byte-wide one.
//   ESC "V"                        8 bytes: the board information (as command 2 of the
//                                  application)
//   ESC "LOCK"                     0x00; the bootloader stays until the power goes
//   ESC "ERASE" hi lo              0x00 page erased; 0x01 refused: not a page start, a
//                                  bootloader page, outside the memory, a faulty page
//   ESC "WRITE" hi lo + 64 bytes   0x00 page written; 0x01 refused as for ERASE
//   ESC "READ" hi lo               the 32 words from the address (0 beyond the memory)
//   ESC "S"                        the boot status: 0x01 locked, 0x00 not
// Bytes that do not make such a command are dropped; a command that stalls for more than
// 100 ms is dropped.
//
// Protocol faults (protocol_faults.h): a command word broken after its first letter, a
// command left unfinished, and an erase or write of an
// address that is no page start, lies in the bootloader's pages or outside the memory.
// Other bytes (detection's frames and ESC CR, which it sends whatever the state) are
// dropped quietly.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "sim/protocol_faults.h"

namespace sim {

class SdiBootloader {
 public:
  static constexpr int kSize = 0x10000;
  static constexpr int kPage = 64;
  // The application at power-up: image bytes kAppAddress + i, i below kAppLength, hold
  // AppByte(i).
  static constexpr int kAppAddress = 0x800, kAppLength = 16;
  static constexpr uint8_t AppByte(int i) { return uint8_t(0x10 + i); }

  explicit SdiBootloader(bool byteWide);

  // A byte of port 0 or 1 at time ns; info is the board information it reports. The
  // bytes it answers.
  std::vector<uint8_t> Take(int port, uint8_t byte, int64_t ns, const std::array<uint8_t, 8>& info);

  bool ByteWide() const { return byteWide_; }
  // The first image byte address above the bootloader's pages.
  int AppStart() const { return byteWide_ ? 0x800 : 0x400; }
  bool Locked() const { return locked_; }
  void Unlock() { locked_ = false; }

  // Program memory by image byte address; the word at an even address (low byte first).
  uint8_t Byte(int address) const { return flash_.at(size_t(address)); }
  int Word(int address) const { return Byte(address) | Byte(address + 1) << 8; }
  // Sets a word as a programmer would (14 bits on a word-wide PIC), whatever was there.
  void SetWord(int address, int word);
  // Fault: the page at this image byte address refuses erase and write.
  void RefusePage(int address) { refused_.insert(address & ~(kPage - 1)); }
  int PagesErased() const { return erased_; }
  int PagesWritten() const { return written_; }
  FaultPort& Faults() { return faults_; }

 private:
  struct Port {
    std::vector<uint8_t> cmd;  // from its ESC
    int64_t lastNs = 0;
  };
  std::vector<uint8_t> Run(const std::vector<uint8_t>& cmd, const std::array<uint8_t, 8>& info);
  // The image byte address of a wire address, or -1 outside the memory.
  int AddressOf(const std::vector<uint8_t>& cmd, size_t at) const;
  bool MayChange(int address) const;
  uint8_t Erased(int address) const { return !byteWide_ && (address & 1) ? 0x3F : 0xFF; }
  // Whether a page command may change the page at the address; a fault when the program
  // asked for what it must not.
  bool PageCommandAllowed(const char* what, int address);

  bool byteWide_;
  bool locked_ = false;
  std::vector<uint8_t> flash_;
  std::set<int> refused_;
  std::array<Port, 2> ports_;
  int erased_ = 0, written_ = 0;
  FaultPort faults_{"bootloader"};
};

}  // namespace sim
