// The codec base boards of an N4M codec board: board 1 (modules 0-3) on legacy port
// 0x310 and board 2 (modules 4-7) on 0x312. A register is chosen by writing its index to
// the port's control byte (window 0x1B001 + port) and is then read or written at the
// data byte (0x1B000 + port). The ports are shared with the codec-board mailbox, whose
// model (CodecMailbox) owns them and hands register accesses here.
//
// Registers: 0 ID, 1 IDE, 2 RBF, 3 PCB read the scenario's identification (codec.base1.*,
// codec.base2.*; an IDE of -1 follows codec.modules: bit 6 for positions 0 and 1, bit 7
// for positions 2 and 3); what is written there is kept apart (Written). Registers
// 32 + 4u to 35 + 4u are the UART of the microcontroller of module position u: unless a
// model of the microcontrollers takes them over (SetUart), a read of 32 + 4u reports the
// transmitter free and nothing received (0) and each byte written there is a character
// sent (Sent). Registers 0x30 to 0x37 are the UART of the board's Ethernet switch
// (VscSwitches takes them over). Every other register keeps what was written.
//
// A board whose ID is 0xFF is not fitted: its port floats. The common port of the
// mailbox is 0x31E, or 0x310 when board 1 is alone with an RBF version below 11.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/unit.h"
#include "sim/unit_control.h"

namespace sim {

class CodecBaseBoards final : public Model {
 public:
  static constexpr int kPort1 = 0x310;
  static constexpr int kPort2 = 0x312;
  static constexpr int kCommonPort = 0x31E;
  static constexpr int kRegId = 0, kRegIde = 1, kRegRbf = 2, kRegPcb = 3;
  static constexpr int kRegUart = 32;  // + 4 × position
  static constexpr uint8_t kNotFitted = 0xFF;
  static constexpr int kOldRbf = 11;  // below: the mailbox shares port 0x310

  explicit CodecBaseBoards(const Scenario& scenario);
  const char* Name() const override { return "codec base boards"; }
  void Attach(Unit& unit) override { ctl_ = unit.Find<UnitControl>(); }

  // Board 1 or 2.
  bool Fitted(int board) const { return id_[Idx(board)] != kNotFitted; }
  // The board carrying module 0 to 7: 1 or 2.
  static int BoardOf(int module) { return module / 4 % 2 + 1; }
  static int PortOf(int board) { return board == 2 ? kPort2 : kPort1; }
  // The port of the mailbox's address, page, board-select, command and doorbell bytes
  // (every access of the mailbox asks).
  int CommonPort() const { return !Fitted(2) && rbf_[0] < kOldRbf ? kPort1 : kCommonPort; }

  // What a read of a register gives, and a write of it.
  uint8_t Reg(int board, int index) const;
  void SetReg(int board, int index, uint8_t value);
  // The last value written to a register (identification registers included).
  uint8_t Written(int board, int index) const { return written_[Idx(board)][size_t(index & 0xFF)]; }
  // The characters sent to the microcontroller of a module position (0 to 3).
  const std::string& Sent(int board, int position) const { return sent_[Idx(board)][size_t(position & 3)]; }

  // Hands the four UART registers of a module position to another model; reg is 0 to 3
  // (register 32 + 4 × position + reg).
  using UartRead = std::function<uint8_t(int reg)>;
  using UartWrite = std::function<void(int reg, uint8_t value)>;
  void SetUart(int board, int position, UartRead read, UartWrite write);
  // Hands registers first to first + count - 1 to another model; reg counts from first.
  void SetBlock(int board, int first, int count, UartRead read, UartWrite write);

 private:
  static size_t Idx(int board) { return board == 2 ? 1 : 0; }
  const UnitControl* ctl_ = nullptr;  // an ID reads 0xFF while the boards boot
  std::array<uint8_t, 2> id_{}, ide_{}, rbf_{}, pcb_{};
  std::array<std::array<uint8_t, 256>, 2> written_{};
  std::array<std::array<std::string, 4>, 2> sent_{};
  struct Uart {
    UartRead read;
    UartWrite write;
  };
  std::array<std::array<Uart, 4>, 2> uart_{};
  struct Block {
    int first, count;
    UartRead read;
    UartWrite write;
  };
  std::array<std::vector<Block>, 2> blocks_;
  const Block* BlockOf(int board, int index) const;
};

}  // namespace sim
