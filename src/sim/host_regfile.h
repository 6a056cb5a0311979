// The gen-4 host board's FPGA register file behind the legacy port pair at 0x350: the
// index is written to window byte 0x1B351, the register is read or written at 0x1B350.
//   0     board ID (q4m.id, 0xD0 on the Q4M)          read-only
//   1     PCB revision (q4m.pcb)                      read-only
//   2     component revision in bits 3-0, ST1 in bits 7-4 (q4m.comp)   read-only
//   3     "Cit" byte (q4m.cit)                        read-only
//   32-38 UART to the TQ27Q module's PIC, 40-46 UART to the TQ27L module's PIC:
//         +0, +1 divisor low and high byte (write), +2 write: byte to send, read: bit 1
//         transmitter busy, +3 write 1: the UART runs, +4 read: next received byte,
//         +5 read: bits 0-6 bytes waiting, bit 7 an error is flagged, +6 read: bit 0
//         framing error, bit 7 overflow; write: bit 0 clears the framing error, bit 7
//         the overflow, bit 6 empties the receive FIFO (0xC1 does all three)
//   16, 17 the configuration port of the board's CDL (q4m_cdl.h)
//   8     PLL phase control: a byte written holds the counter CX in bits 2-0 and a
//         command in bits 7-3: 0x80 resets counter CX's phase, 0x30 steps it up, 0x20
//         down, anything else does nothing; each counter's steps since its reset are
//         kept (reads give what was written)
//   0x30-0x32 the 8 KB DPRAM's address and data registers (host_dpr8k.h)
//   56-59 the serial line logger (serial_logger.h)
//   28    the ZEZ's reset line (zez.h, with the PCIe core register of the host module)
//   other control registers: read back what was written (0 at first)
// The pairs 0x354/0x355 and 0x356/0x357 answer the DPRAM's registers 0x30 to 0x32 too,
// each pair with its own address counter; their other registers keep what was written.
// The index bytes (0x1B351, 0x1B355, 0x1B357) read back the index last written.
// A UART carries bytes only once it runs with the divisor of 9600 baud from the
// 125 MHz clock (13021, within 2 %); until then its line is silent. A board that is not
// fitted (q4m = absent) leaves the port floating: reads give 0xFF, writes go nowhere.
// Every read of the data byte costs the bus time of one read, so a program polling a
// UART under the virtual clock sees time pass.
//
// Protocol faults (protocol_faults.h): a write to the read-only identification
// registers 0 to 3; the PICs' own (module_pic.h) and the logger's (serial_logger.h).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/host_dpr8k.h"
#include "sim/module_pic.h"
#include "sim/q4m_cdl.h"
#include "sim/serial_logger.h"
#include "sim/unit.h"
#include "sim/unit_control.h"
#include "sim/zez.h"

namespace sim {

class HostRegFile final : public Model {
 public:
  static constexpr int kPort = 0x350;
  // The further pairs of the DPRAM's registers.
  static constexpr int kDprPort2 = 0x354, kDprPort3 = 0x356;
  static constexpr int kUartQ = 32;  // TQ27Q, host board
  static constexpr int kUartL = 40;  // TQ27L, storage board
  static constexpr int kClockHz = 125000000;

  explicit HostRegFile(const Scenario& scenario);
  const char* Name() const override { return "host register file"; }
  // The ports, and the CDL's registers in the host processor's space.
  void Attach(Unit& unit) override;
  uint32_t Read(Unit& unit, uint32_t off, int width) override;
  void Write(Unit& unit, uint32_t off, int width, uint32_t value) override;

  bool Present() const { return present_; }
  // A register as the program would read it (UART registers excluded: no side effect).
  uint8_t Reg(int index) const { return regs_[size_t(index) & 0xFF]; }
  // The PIC and UART behind UART base 32 or 40; the PIC as it stands now on the clock.
  ModulePic& Pic(int base) {
    Link(base).uart.Sync();
    return Link(base).pic;
  }
  PicUart& Uart(int base) { return Link(base).uart; }
  int Divisor(int base) { return Link(base).divisor; }
  Cdl& TheCdl() { return *cdl_; }
  Dpr8k& TheDpr8k() { return *dpr8k_; }
  SerialLogger& Logger() { return *logger_; }
  Zez& TheZez() { return *zez_; }
  // The phase steps of PLL counter 0 to 7 since its reset, and every byte written to
  // the PLL phase control.
  int PllSteps(int counter) const { return pllSteps_.at(size_t(counter)); }
  const std::vector<uint8_t>& PllWrites() const { return pllWrites_; }

 private:
  struct PicLink {
    explicit PicLink(const PicSetup& s) : pic(s), uart(pic) {}
    ModulePic pic;
    PicUart uart;
    int divisor = 0;
    bool running = false;
  };
  PicLink& Link(int base) { return base == kUartL ? *l_ : *q_; }
  uint8_t ReadRegister(int index);
  void WriteRegister(Unit& unit, int index, uint8_t value);
  // The pair of a data byte: 0 (0x350), 1 (0x354), 2 (0x356), -1 for other bytes.
  static int PairOf(uint32_t off);
  static void SetLine(PicLink& link);

  bool present_;
  const UnitControl* ctl_ = nullptr;  // the ID reads 0xFF while the board boots
  static constexpr int kPllPhase = 8;
  std::array<uint8_t, 256> regs_{};
  std::array<int, 8> pllSteps_{};
  std::vector<uint8_t> pllWrites_;
  std::unique_ptr<PicLink> q_, l_;
  std::unique_ptr<Cdl> cdl_;
  std::unique_ptr<Dpr8k> dpr8k_;
  std::unique_ptr<SerialLogger> logger_;
  std::unique_ptr<Zez> zez_;  // after dpr8k_: it watches the DPRAM
  std::array<std::array<uint8_t, 256>, 2> pairRegs_{};  // 0x354 and 0x356
};

}  // namespace sim
