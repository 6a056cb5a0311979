/*
 * Holds the identification, written bytes and UART hand-offs of the two codec base boards: index 0
 * for board 1, index 1 for board 2 or any other number. Reg answers in a fixed order:
 * identification registers, then a block from SetBlock, then a UART position's handler or its
 * default, then the last written byte. SetReg always stores the byte first, then passes it to a
 * block or UART handler, or records it as a character sent.
 */
#include "sim/codec_base_boards.h"

#include <utility>

namespace sim {

namespace {

constexpr int kIdeLowPair = 0x40;   // positions 0 and 1 fitted
constexpr int kIdeHighPair = 0x80;  // positions 2 and 3 fitted
constexpr int kUartRegs = 16;       // four positions of four registers

// The IDE that the fitted modules of a board give.
uint8_t IdeOf(long modules, int board) {
  // Board 1 takes bits 3-0 of codec.modules and board 2 takes bits 7-4. With modules 0x1F, board 1
  // gets own 0xF and an IDE of 0xC0, and board 2 gets own 1 and 0x40.
  const long own = modules >> (4 * (board - 1)) & 0x0F;
  return uint8_t(((own & 0x3) ? kIdeLowPair : 0) | ((own & 0xC) ? kIdeHighPair : 0));
}

}  // namespace

CodecBaseBoards::CodecBaseBoards(const Scenario& s) {
  const long modules = s.Number("codec.modules");
  for (int b = 1; b <= 2; ++b) {
    const std::string key = "codec.base" + std::to_string(b) + ".";
    const size_t i = Idx(b);
    id_[i] = uint8_t(s.Number(key + "id"));
    const long ide = s.Number(key + "ide");
    // A negative IDE in the scenario is derived from codec.modules instead.
    ide_[i] = ide < 0 ? IdeOf(modules, b) : uint8_t(ide);
    rbf_[i] = uint8_t(s.Number(key + "rbf"));
    pcb_[i] = uint8_t(s.Number(key + "pcb"));
  }
}

uint8_t CodecBaseBoards::Reg(int board, int index) const {
  const size_t i = Idx(board);
  index &= 0xFF;
  switch (index) {
    // While UnitControl reports the base boards booting, the ID reads 0xFF, as for a board that is
    // not fitted; without UnitControl it always reads the scenario's ID.
    case kRegId: return ctl_ && ctl_->Booting(UnitControl::Board::CodecBase) ? kNotFitted : id_[i];
    case kRegIde: return ide_[i];
    case kRegRbf: return rbf_[i];
    case kRegPcb: return pcb_[i];
    default: break;
  }
  // The first block registered that covers the index answers, before the UART range is looked at.
  if (const Block* b = BlockOf(board, index)) return b->read(index - b->first);
  if (index >= kRegUart && index < kRegUart + kUartRegs) {
    const Uart& u = uart_[i][size_t((index - kRegUart) / 4)];
    if (u.read) return u.read((index - kRegUart) % 4);
    // Without a handler, a position's first register reads 0, and its other three fall through to
    // the last written byte.
    if ((index - kRegUart) % 4 == 0) return 0;
  }
  return written_[i][size_t(index)];
}

void CodecBaseBoards::SetReg(int board, int index, uint8_t value) {
  const size_t i = Idx(board);
  index &= 0xFF;
  // The byte is stored before any hand-off, so Written reflects every write, even to
  // identification or handed-over registers.
  written_[i][size_t(index)] = value;
  if (const Block* b = BlockOf(board, index)) return b->write(index - b->first, value);
  if (index < kRegUart || index >= kRegUart + kUartRegs) return;
  const size_t position = size_t((index - kRegUart) / 4);
  if (const Uart& u = uart_[i][position]; u.write) u.write((index - kRegUart) % 4, value);
  else if ((index - kRegUart) % 4 == 0) sent_[i][position].push_back(char(value));
}

void CodecBaseBoards::SetUart(int board, int position, UartRead read, UartWrite write) {
  uart_[Idx(board)][size_t(position & 3)] = Uart{std::move(read), std::move(write)};
}

void CodecBaseBoards::SetBlock(int board, int first, int count, UartRead read, UartWrite write) {
  blocks_[Idx(board)].push_back(Block{first, count, std::move(read), std::move(write)});
}

const CodecBaseBoards::Block* CodecBaseBoards::BlockOf(int board, int index) const {
  for (const Block& b : blocks_[Idx(board)])
    if (index >= b.first && index < b.first + b.count) return &b;
  return nullptr;
}

}  // namespace sim
