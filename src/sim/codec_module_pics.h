// The PICs of the eight codec modules (TQ27N) behind the UARTs of their codec base
// boards: module m sits at position m mod 4 of board 1 (modules 0-3, port 0x310) or 2
// (modules 4-7, port 0x312), its UART at registers 32 + 4 x position to 35 + 4 x position
// of the board's port, which the base-board model hands over (CodecBaseBoards::SetUart):
//   +0  read: bit 1 transmitter busy                 write: byte to send
//   +1  read: bits 0-6 bytes waiting, bit 7 overflow  write: bit 0 empties the receive
//       FIFO, bit 7 clears the overflow (0x81 the receiver reset)
//   +2  read: 1 after a framing error, else 0         write: 1 clears it; 2 is the
//       control value of the codec-board detection (kept, see Ctl)
//   +3  read: next received byte
// The UARTs run at 9600 baud from the start. A PIC answers when its module is fitted
// (codec.modules) and listed in pic.tq27n, and has not been lost in a restart of the
// modules (UnitControl::Lost); the others take and answer nothing. PIC and
// line behave as in module_pic.h.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "sim/module_pic.h"
#include "sim/unit.h"
#include "sim/unit_control.h"

namespace sim {

class CodecModulePics final : public Model {
 public:
  static constexpr int kModules = 8;

  explicit CodecModulePics(const Scenario& scenario);
  const char* Name() const override { return "codec module PICs"; }
  // Takes the UART registers of every module position from the base boards.
  void Attach(Unit& unit) override;

  // The PIC of module m as it stands now on the clock, and its UART.
  ModulePic& Pic(int m);
  PicUart& Uart(int m) { return link(m).uart; }
  // The last control value written to the module's error register (2 by the detection).
  int Ctl(int m) { return link(m).ctl; }

 private:
  struct Link {
    explicit Link(const PicSetup& s) : pic(s), uart(pic) {}
    ModulePic pic;
    PicUart uart;
    int ctl = 0;
  };
  Link& link(int m) { return *links_[size_t(m & 7)]; }
  uint8_t UartRead(int m, int reg);
  void UartWrite(int m, int reg, uint8_t value);

  std::array<std::unique_ptr<Link>, kModules> links_;
  const UnitControl* ctl_ = nullptr;
};

}  // namespace sim
