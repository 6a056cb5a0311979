/*
 * Models the bootloader of the SDI board PIC over one flat image of program memory. Take gathers
 * each port's bytes from an ESC until the table's command size is reached, checking the word
 * letter by letter and dropping a part that stalls. The finished command goes to Run, which
 * answers and may change flash_ through AddressOf and PageCommandAllowed. The two ports keep
 * separate partial commands but share the memory, the lock flag and the counters, and every
 * protocol fault goes to faults_.
 */
#include "sim/sdi_pic_boot.h"

#include <string>
#include <string_view>

#include "sim/pic_serial.h"
#include "sim/trace.h"

namespace sim {

namespace {

// The one-byte answers of LOCK, ERASE and WRITE; ERASE and WRITE answer kRefused when
// PageCommandAllowed says no.
constexpr uint8_t kDone = 0x00, kRefused = 0x01;

// One command: its word and the number of bytes the whole command takes on the wire.
struct BootCmd {
  std::string_view word;
  size_t size;  // ESC, the word, address and data
};

// Sizes count ESC, the letters, two address bytes and data: ERASE is 1 + 5 + 2 = 8, READ 1 + 4 + 2
// = 7, WRITE adds one 64-byte page to 72.
constexpr BootCmd kCmds[] = {
    {"V", 2}, {"S", 2}, {"LOCK", 5}, {"ERASE", 8}, {"WRITE", 8 + SdiBootloader::kPage}, {"READ", 7},
};

// The command whose word begins with the letter, or null.
const BootCmd* CmdOf(uint8_t letter) {
  // Each first letter (V, S, L, E, W, R) belongs to one command only, so this letter alone picks
  // it, as Run's switch on cmd[1] also relies on.
  for (const BootCmd& c : kCmds)
    if (uint8_t(c.word[0]) == letter) return &c;
  return nullptr;
}

}  // namespace

// Every byte starts erased; the two loops below then overwrite the bootloader's pages and the
// application's bytes.
SdiBootloader::SdiBootloader(bool byteWide) : byteWide_(byteWide), flash_(kSize) {
  for (int a = 0; a < kSize; ++a) flash_[size_t(a)] = Erased(a);
  // The bootloader: some code in its own pages, different in every word.
  for (int a = 0; a < AppStart(); a += 2) SetWord(a, 0x2800 + (a * 7 & 0x7FF));
  // The application the boards run: the bytes of the build's hex file.
  for (int i = 0; i < kAppLength; i += 2) SetWord(kAppAddress + i, AppByte(i) | AppByte(i + 1) << 8);
}

// On a word-wide PIC the high byte keeps 6 bits, so 0x3FFF is the largest word stored, matching
// Erased.
void SdiBootloader::SetWord(int address, int word) {
  flash_.at(size_t(address)) = uint8_t(word);
  flash_.at(size_t(address + 1)) = uint8_t(byteWide_ ? word >> 8 : word >> 8 & 0x3F);
}

// Answers are returned at once, whole; an empty vector means the byte was only collected or
// dropped.
std::vector<uint8_t> SdiBootloader::Take(int port, uint8_t byte, int64_t ns, const std::array<uint8_t, 8>& info) {
  Port& p = ports_[size_t(port & 1)];
  // A gap longer than kPicStallNs since this port's last byte drops the partial command; a fault
  // is raised only when its letter is already known.
  if (!p.cmd.empty() && ns - p.lastNs > kPicStallNs) {
    if (p.cmd.size() >= 2 && CmdOf(p.cmd[1]))
      faults_("command ESC \"" + std::string(CmdOf(p.cmd[1])->word) + "\" left unfinished after " +
              std::to_string(p.cmd.size()) + " bytes");
    p.cmd.clear();
  }
  p.lastNs = ns;
  if (p.cmd.empty()) {
    // Outside a command only ESC is kept; any other byte is dropped without a fault.
    if (byte == kEsc) p.cmd.push_back(byte);
    return {};
  }
  // Until a letter has been kept, the command is looked up by this byte, which is then its first
  // letter.
  const BootCmd* c = CmdOf(p.cmd.size() >= 2 ? p.cmd[1] : byte);
  // With only ESC kept, at is 0, the first letter; address and data bytes come at or after
  // word.size() and are not checked.
  const size_t at = p.cmd.size() - 1;  // position of this byte in the word
  // Example: ESC 'L' 'O' 'X' matches LOCK up to 'X' at position 2, so the fault says broken off
  // after 2 letters.
  if (!c || (at < c->word.size() && uint8_t(c->word[at]) != byte)) {
    // Not a command: start again, from this byte when it is an ESC. A word that began as
    // one of the commands and broke off is the program's fault.
    if (c && at > 0)
      faults_("command ESC \"" + std::string(c->word) + "\" broken off by " + Hex2(byte) + " after " +
              std::to_string(at) + " letters");
    p.cmd.clear();
    if (byte == kEsc) p.cmd.push_back(byte);
    return {};
  }
  p.cmd.push_back(byte);
  if (p.cmd.size() < c->size) return {};
  // The moved-from vector is cleared so the next command starts empty.
  const std::vector<uint8_t> cmd = std::move(p.cmd);
  p.cmd.clear();
  return Run(cmd, info);
}

int SdiBootloader::AddressOf(const std::vector<uint8_t>& cmd, size_t at) const {
  // The address travels high byte first; a word-wide wire address is doubled, so wire 0x0400 is
  // image byte 0x800, and wire 0x8000 or above lands at 0x10000 or beyond and gives -1.
  const int wire = cmd[at] << 8 | cmd[at + 1];
  const int address = byteWide_ ? wire : wire * 2;
  return address < kSize ? address : -1;
}

bool SdiBootloader::MayChange(int address) const {
  // A refused page fails here without any fault, which PageCommandAllowed relies on.
  return address >= AppStart() && address % kPage == 0 && !refused_.count(address);
}

bool SdiBootloader::PageCommandAllowed(const char* what, int address) {
  const std::string cmd = std::string("\"") + what + "\"";
  // Only the first matching reason is reported; a refused page is no fault of the program.
  if (address < 0) faults_(cmd + " outside the program memory");
  else if (address % kPage != 0) faults_(cmd + " of byte address " + std::to_string(address) + ": no page start");
  else if (address < AppStart())
    faults_(cmd + " of the bootloader's own page at byte address " + std::to_string(address));
  return address >= 0 && MayChange(address);
}

std::vector<uint8_t> SdiBootloader::Run(const std::vector<uint8_t>& cmd, const std::array<uint8_t, 8>& info) {
  switch (cmd[1]) {
    case 'V':
      // The board information passed in by the caller, all 8 bytes.
      return {info.begin(), info.end()};
    case 'S':
      return {uint8_t(locked_ ? 1 : 0)};
    case 'L':
      locked_ = true;
      return {kDone};
    case 'E': {
      // The address follows ESC and the 5 letters of ERASE, at bytes 6 and 7.
      const int a = AddressOf(cmd, 6);
      if (!PageCommandAllowed("ERASE", a)) return {kRefused};
      for (int i = 0; i < kPage; ++i) flash_[size_t(a + i)] = Erased(a + i);
      ++erased_;
      return {kDone};
    }
    case 'W': {
      const int a = AddressOf(cmd, 6);
      if (!PageCommandAllowed("WRITE", a)) return {kRefused};
      // Programming ANDs the new bits in, so a 0 is never raised back to 1; on a word-wide PIC
      // each word arrives high byte first, hence low is the second byte.
      for (int k = 0; k < kPage / 2; ++k) {
        const uint8_t first = cmd[8 + 2 * size_t(k)], second = cmd[9 + 2 * size_t(k)];
        const uint8_t low = byteWide_ ? first : second, high = byteWide_ ? second : first;
        flash_[size_t(a + 2 * k)] &= low;
        flash_[size_t(a + 2 * k + 1)] &= byteWide_ ? high : high & 0x3F;
      }
      ++written_;
      return {kDone};
    }
    default: {  // READ
      std::vector<uint8_t> out;
      // READ needs no page start; its address follows the 4 letters, at bytes 5 and 6, and a word
      // at or beyond kSize reads as 0.
      const int a = AddressOf(cmd, 5);
      for (int k = 0; k < kPage / 2; ++k) {
        const int at = a + 2 * k;
        const int word = a >= 0 && at + 1 < kSize ? Word(at) : 0;
        const uint8_t low = uint8_t(word), high = uint8_t(word >> 8);
        out.push_back(byteWide_ ? low : high);
        out.push_back(byteWide_ ? high : low);
      }
      return out;
    }
  }
}

}  // namespace sim
