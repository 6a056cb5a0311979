/*
 * Sorts a codec module's IP commands by opcode and subcode against a fixed shape table and keeps
 * the last command taken under each opcode, subcode and stream key. Take refuses a command that is
 * too short for its shape or unknown. An exact 8-byte opcode 50 subcode 0 command is kept apart as
 * the LR target. Commands of opcode 0x37 are taken at 16 bytes or more, whatever their subcode.
 */
#include "sim/codec_ip_cmds.h"

#include <algorithm>
#include <array>

namespace sim {

namespace {

struct IpCmdShape {
  uint8_t opcode, subcode;
  int size;
  bool stream;
};

// Each entry gives the opcode, subcode, minimum size, and whether byte 4 names a stream.
constexpr std::array<IpCmdShape, 14> kIpCmdShapes = {{
    {48, 3, 56, false}, {49, 0, 32, true},  {50, 0, 32, true},  {50, 1, 8, false}, {56, 0, 8, false},
    {56, 1, 24, true},  {56, 2, 4, false},  {57, 1, 24, true},  {57, 2, 4, false}, {58, 0, 16, false},
    {59, 0, 8, false},  {59, 1, 40, true},  {60, 1, 40, true},  {60, 2, 4, false},
}};
constexpr int kCmd37Size = 16;
constexpr uint8_t kLrOpcode = 50, kLrSubcode = 0;
constexpr int kLrSize = 8;
constexpr size_t kIpStreamByte = 4;

// A linear search over the 14 shapes; null when the pair is not in the table.
const IpCmdShape* ShapeOf(uint8_t opcode, uint8_t subcode) {
  for (const IpCmdShape& s : kIpCmdShapes)
    if (s.opcode == opcode && s.subcode == subcode) return &s;
  return nullptr;
}

}  // namespace

bool CodecIpCommands::IsIpOpcode(uint8_t opcode) {
  return opcode == kCmd37 ||
         std::any_of(kIpCmdShapes.begin(), kIpCmdShapes.end(), [opcode](const IpCmdShape& s) { return s.opcode == opcode; });
}

int CodecIpCommands::StreamOf(const std::vector<uint8_t>& command) {
  if (command.size() <= kIpStreamByte) return kNoStream;
  const IpCmdShape* shape = ShapeOf(command[0], command[2]);
  // Only stream shapes give byte 4 bits 3-0, so opcode 0x37 and the short forms are keyed with
  // kNoStream.
  return shape && shape->stream ? command[kIpStreamByte] & 0x0F : kNoStream;
}

bool CodecIpCommands::Take(const std::vector<uint8_t>& command) {
  if (command.size() < 3) return false;
  const uint8_t opcode = command[0], subcode = command[2];
  const int n = int(command.size());
  if (opcode == kCmd37) {
    if (n < kCmd37Size) return false;
  } else if (opcode == kLrOpcode && subcode == kLrSubcode && n == kLrSize) {
    lrTarget_ = command;
    ++taken_;
    return true;
  } else {
    const IpCmdShape* shape = ShapeOf(opcode, subcode);
    if (!shape || n < shape->size) return false;
  }
  // A later command with the same key replaces the earlier one.
  last_[{opcode, subcode, StreamOf(command)}] = command;
  ++taken_;
  return true;
}

const std::vector<uint8_t>* CodecIpCommands::Last(int opcode, int subcode, int stream) const {
  const auto it = last_.find({opcode, subcode, stream});
  return it == last_.end() ? nullptr : &it->second;
}

}  // namespace sim
