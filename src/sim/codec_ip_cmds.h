// The IP commands a codec module's firmware takes (on the host board's multi-module
// road, command 0x72, and through the codec tunnel): byte 0 the opcode, byte 2 the
// subcode, the payload from byte 3; the stream commands name their stream in byte 4
// bits 3-0. Each command has its size:
//
//   opcode subcode size            opcode subcode size
//     48     3     56 addresses      57     1     24 audio in (stream)
//     49     0     32 video in (s)   57     2      4 audio in off
//     50     0     32 video out (s)  58     0     16 PTP
//     50     1      8 video out      59     0      8 ancillary out
//     56     0      8 audio out      59     1     40 ancillary out (stream)
//     56     1     24 audio out (s)  60     1     40 ancillary in (stream)
//     56     2      4 audio out off  60     2      4 ancillary in off
//
// A command at least as long as its size is taken (longer is fine); a shorter one, or an
// unknown subcode, is refused. Opcode 50 subcode 0 in exactly 8 bytes is the LR target
// size of the low-resolution proxies (bytes 3 index, 4-5 typical and 6-7 largest size),
// and opcode 0x37 in 16 bytes or more (any subcode) is taken too. Each module keeps the
// last command it took per opcode, subcode and stream.
#pragma once
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace sim {

class CodecIpCommands {
 public:
  static constexpr uint8_t kCmd37 = 0x37;
  static constexpr int kNoStream = -1;

  // Whether the opcode is one of the IP commands (known subcode or not).
  static bool IsIpOpcode(uint8_t opcode);
  // Takes a command whose opcode is an IP one: true when it was taken, false when refused.
  bool Take(const std::vector<uint8_t>& command);

  // The last command taken with that opcode, subcode and stream (kNoStream for commands
  // without one); null when none came.
  const std::vector<uint8_t>* Last(int opcode, int subcode, int stream = kNoStream) const;
  // The last LR target size command; null when none came.
  const std::vector<uint8_t>* LrTargetSize() const { return lrTarget_.empty() ? nullptr : &lrTarget_; }
  // Commands taken since the unit was built.
  long Taken() const { return taken_; }

  // A command's stream as the store keys it (kNoStream for commands without one).
  static int StreamOf(const std::vector<uint8_t>& command);

 private:
  std::map<std::tuple<int, int, int>, std::vector<uint8_t>> last_;
  std::vector<uint8_t> lrTarget_;
  long taken_ = 0;
};

}  // namespace sim
