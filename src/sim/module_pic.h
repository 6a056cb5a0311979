// The microcontroller of an FPGA module (TQ27N on the codec boards, TQ27Q on the host
// board, TQ27L on the storage board) and the FPGA UART that reaches it at 9600 baud.
//
// The PIC runs its application or its bootloader.
//   Application: a command is one byte taken three times in a row (a gap of more than
//   20 ms between copies starts the count again); six copies are two commands. 0x20 to
//   0x3F switch the supplies (bit 1 PSU, bit 2 DDR, bit 3 HPS, bit 4 the rest, bit 0 the
//   0.95 V core), 0x40 answers the 19-byte status record 1 ms later, 0x41 releases and
//   0x42 holds the module's FPGA, 0x43 answers the supply error byte, 0x50 restarts into
//   the bootloader (the supplies drop). Other bytes are ignored.
//   Bootloader: ESC "G" starts the application (only when the first word of the
//   application area, word 0x200, is programmed; else the bootloader stays), ESC "V"
//   answers four version bytes, ESC "R" hi lo the 32 words of a page (high byte first),
//   ESC "ERASE" hi lo and ESC "WRITE" hi lo + 64 bytes erase or write a page of the
//   application area (words 0x200 to 0xFFF, a page starts at a multiple of 32) and answer
//   0x00, or 0x01 for any other address. Flash words hold 14 bits; an erased word reads
//   0x3FFF. A command that stalls for more than 100 ms is dropped.
// Rails of the status record, in order Vcore, second rail (0V95 on a TQ27N, 3V3 on a
// TQ27Q, 0V9 on a TQ27L), VGX, VDDR, 1V8, 3V0, 5V0: each reads its volts while its stage
// is on (Vcore, the second rail, 1V8 and 3V0 the PSU stage, VDDR the DDR stage, VGX the
// rest) and 0 while off; 5V0 is always there. The volts are the nominal ones (Vcore
// 0.95 or 0.90 V as the core choice says, VGX 1.03, VDDR 1.35) unless the scenario or a
// test sets them. The supply error byte answers Pon (bit 7) while the PSU stage is on
// and no fault, unless a test sets the byte.
// Status state byte: bit 7 EnVIO and bit 4 RunFPGA follow the rest stage, bit 6 EnVCore
// and bit 1 RunPSU the PSU stage, bit 3 RunHPS, bit 2 RunDDR, bit 5 RunCY (the FPGA
// released: a power command with the rest stage releases it, 0x42 holds it), bit 0 the
// 0.95 V core. The application starts with everything on or everything off (scenario).
//
// The UART (FPGA side): bytes written to it go out one every 10 bit times (1.0417 ms),
// back to back; the transmitter is busy while any byte is still on the way. Answers
// come back the same way into a receive FIFO of 127 bytes; a byte arriving at a full
// FIFO is lost and flags an overflow. A line that is not set up (host board UART
// without the 9600-baud divisor and its enable) carries nothing. An absent PIC takes
// and answers nothing. Time is the platform clock: the line is brought up to date at
// every access, so under the virtual clock every exchange is exact.
//
// Protocol faults (protocol_faults.h): in the application, a command byte taken three
// times that it does not know; in the bootloader, an ESC followed by a letter that
// starts no command, a command word broken off, a command left unfinished, and an erase
// or write outside the application area or off a page start. Other bytes outside a
// command are dropped quietly: detection and the way into the bootloader send them
// whatever the PIC runs.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/byte_fifo.h"
#include "sim/protocol_faults.h"
#include "sim/scenario.h"
#include "sim/unit.h"

namespace sim {

enum class PicKind { TQ27N, TQ27Q, TQ27L };

struct PicSetup {
  PicKind kind = PicKind::TQ27N;
  bool present = true;
  bool poweredAtStart = true;
  std::array<uint8_t, 4> version{1, 0, 1, 0};  // bootloader major, minor, application major, minor
  // Volts of each rail while on; negative: the nominal value.
  std::array<double, 7> rails{-1, -1, -1, -1, -1, -1, -1};
};

class ModulePic {
 public:
  static constexpr int kFlashWords = 0x1000;
  static constexpr int kAppStart = 0x200;
  static constexpr int kPageWords = 32;
  static constexpr uint16_t kErased = 0x3FFF;

  explicit ModulePic(const PicSetup& setup);

  // Bytes the PIC sends back and how long after the byte that asked it starts sending.
  struct Answer {
    int64_t delayNs = 0;
    std::vector<uint8_t> bytes;
  };
  // The PIC takes a byte off its line at time ns.
  Answer Take(uint8_t byte, int64_t ns);

  bool Present() const { return setup_.present; }
  const PicSetup& Setup() const { return setup_; }
  PicKind Kind() const { return setup_.kind; }
  bool InBootloader() const { return boot_; }
  uint8_t State() const;
  // All seven state bits 7 to 1 set: powered and running.
  bool PoweredAndRunning() const { return (State() & 0xFE) == 0xFE; }
  bool PoweredDown() const { return (State() & 0xFE) == 0; }
  // Times the HPS was switched on while the rest of the module was powered.
  int HpsStarts() const { return hpsStarts_; }
  // Every byte the PIC took, in order.
  const std::vector<uint8_t>& Received() const { return received_; }
  void ClearReceived() { received_.clear(); }
  // The 19-byte status record as it would be sent now.
  std::vector<uint8_t> StatusRecord() const;

  // Program memory (word addresses 0 to 0xFFF).
  uint16_t Flash(int word) const;
  void SetFlash(int word, uint16_t value);
  int PagesErased() const { return erased_; }
  int PagesWritten() const { return written_; }
  FaultPort& Faults() { return faults_; }

  // Faults for tests: only the first n bytes of each status record are sent; power
  // commands are taken but the supplies stay as they are.
  void CutStatus(int n) { statusBytes_ = n; }
  void HoldSupplies(bool held) { suppliesHeld_ = held; }
  // Rail 0 to 6 reads these volts while on (negative: its nominal value again).
  void SetRail(int rail, double volts);
  // The supply error byte answered from now on (negative: as the supplies stand).
  void SetErrStatus(int byte) { errStatus_ = byte; }

 private:
  void AppCommand(uint8_t cmd, Answer& out);
  void BootByte(uint8_t byte, int64_t ns, Answer& out);
  void BootCommand(Answer& out);
  void StartApplication();
  void SetPower(uint8_t cmd);
  // Whether an erase or write of the page at word a may go ahead; a fault when not.
  bool PageInApp(const char* what, int a);

  PicSetup setup_;
  FaultPort faults_{"module PIC"};
  bool boot_ = false;
  uint8_t stages_ = 0;  // bits 1 to 4 as commanded
  bool core095_ = true;
  bool cyRun_ = false;
  int hpsStarts_ = 0;
  // Application command copies.
  int lastByte_ = -1, copies_ = 0;
  int64_t lastNs_ = 0;
  // Bootloader command being taken.
  std::vector<uint8_t> cmd_;
  int64_t cmdNs_ = 0;
  // What the flash holds as it leaves the factory.
  static uint16_t FactoryWord(int word);
  // The program memory, made at the first change: until then every word is the factory's.
  std::vector<uint16_t>& FlashWords();
  std::vector<uint16_t> flash_;  // empty: as from the factory
  int erased_ = 0, written_ = 0;
  int statusBytes_ = 19;
  bool suppliesHeld_ = false;
  int errStatus_ = -1;
  std::vector<uint8_t> received_;
};

// The FPGA UART and the line to one PIC.
class PicUart {
 public:
  static constexpr int kRxFifo = 127;
  static constexpr int64_t kByteNs = 1041667;  // 10 bits at 9600 baud

  explicit PicUart(ModulePic& pic) : pic_(pic) {}

  // Whether the line carries bytes (the UART's rate matches the PIC's).
  void SetLineUp(bool up) { lineUp_ = up; }
  bool LineUp() const { return lineUp_; }

  void Send(uint8_t byte);
  bool TxBusy();
  int RxCount();
  // The next received byte, 0 when none waits.
  uint8_t RxTake();
  bool Overflow();
  bool Framing();
  void ClearOverflow() { overflow_ = false; }
  void ClearFraming() { framing_ = false; }
  void FlushRx();

  // Faults for tests: a transmitter that never gets free (bytes written are lost), and
  // a framing error flagged at the next byte received.
  void HoldTx(bool held) { held_ = held; }
  void FramingAtNextByte() { framingNext_ = true; }

  ModulePic& Pic() { return pic_; }
  // Brings the line up to the clock: what was due has been taken and answered.
  void Sync();
  // Hears every byte the PIC sends, as it arrives on the line (a logger on the line).
  void OnSent(std::function<void(uint8_t)> tap) { tap_ = std::move(tap); }

 private:
  struct Event {
    bool toPic;
    uint8_t byte;
  };

  ModulePic& pic_;
  bool lineUp_ = true;
  bool held_ = false;
  bool framingNext_ = false;
  int64_t txFreeNs_ = 0, picFreeNs_ = 0;
  std::multimap<int64_t, Event> events_;  // equal times keep their order
  ByteFifo<kRxFifo> rx_;
  bool overflow_ = false, framing_ = false;
  std::function<void(uint8_t)> tap_;
};

// The PIC of a module as the scenario describes it: "pic.tq27q", "pic.tq27l" or
// "pic.tq27n" with ".power", ".version" and ".rails" (seven volt values separated by
// blanks or commas, "-" for a nominal one); whether it is present the caller decides.
PicSetup PicSetupFrom(const Scenario& scenario, PicKind kind, bool present);

// The platform clock in nanoseconds.
int64_t SimNowNs();

}  // namespace sim
