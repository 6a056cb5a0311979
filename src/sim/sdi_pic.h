// The microcontroller (PIC) of an SDI I/O board, as its serial line sees it. It has two
// serial ports (0 and 1: on a codec module the FPGA's PGM and MON UARTs lead to them;
// other links use port 0) and answers on the port a command came in on. A byte reaches
// it only at the rate its line runs at (115200 baud in the application), give or take
// 3 %; any other rate garbles it and it is lost.
//
// The PIC is in one of three states: its application, the debug mode, the bootloader.
// The application takes framed commands:
//   0x80, command, N, the N data bytes as 2N nibbles (high first, each 0 to 15), the
//   16-bit sum S = 0x80 + command + N + data bytes as four nibbles (bits 15-12 first),
//   then those four nibbles each XOR 0xF.
// Bytes before a 0x80 are ignored; a frame left unfinished for more than 100 ms is
// dropped. A finished frame is answered by one byte: a refusal (0 the frame's form: a
// nibble above 15 (at once) or an inverted nibble that does not match; 1 the sum; 2 an
// unknown command; 3 a data count the command does not take; 4 data it does not take),
// or 0xAA, the command's reply bytes and a check byte C with 0xAA + reply + C = 0xFF
// (mod 256). Commands (data count, reply bytes):
//   0 (0, 0)   into the bootloader, after the answer
//   1 (1, 0)   the board's output configuration byte
//   2 (0, 8)   board information: type, revision, component, bootloader version, two
//              bytes not used (0), firmware version high and low
//   3 (5, 0)   the debug mode, after the answer; the data must be "DEBUG"
//   10 (0, 16) quad board information: the link report (16 bytes as set)
//   13 (0, 4)  two 10-bit analog readings, each left-aligned in two bytes
//   14 (4, 0)  two 16-bit values, high bytes first
//   16 (2 + 2n, 0)  channel configuration: n = NbrCh, Ch0, two bytes per channel (first:
//              bits 0-3 receive rate, 4 receive pattern off, 5 zero, 6 force update, the
//              same for every channel of the command, 7 play pattern; second: bits 0-3
//              transmit rate, 4 transmit pattern off, 5-7 zero)
//   17 (2, n)  channel status: NbrCh, Ch0; one status byte per channel
//   27 (2 + 9n, 0)  channel parameters: NbrCh, Ch0, nine bytes per channel
// The channel commands cover 1 to 32 channels from Ch0 within the board's 32; others,
// and reserved bits set, are data refusals.
// Command 3 puts it into the debug mode at the same rate; command 0 into its bootloader
// (sdi_pic_boot.h). Both take effect after the answer.
//
// Debug mode: raw escape commands, ESC (0x1B), a command byte and its argument bytes, no
// frame and no acknowledge; only reads answer (one byte). Other bytes are dropped, and a
// command that stalls for more than 100 ms too.
//   ESC 0x01 v / 0x04 v / 0x07 v   direction register of port A / B / C (1 = input)
//   ESC 0x02 v / 0x05 v / 0x08 v   output latch of port A / B / C
//   ESC 0x03 / 0x06 / 0x09         read port A / B / C: latch bits of outputs, pin
//                                  levels of inputs (all inputs at the start)
//   ESC 0x0C 0x18                  the line to 320000 baud (other values are ignored)
//   ESC 0x0D                       back to the application at 115200 baud
//   ESC 0x0A bus flags W <W bytes> R [address]
//                                  one transaction on an I2C bus of the board
//                                  (sdi_i2c.h); answers R + 1 bytes: a status, then R
//                                  bytes read. Flags: bit 1 a write phase, which sends
//                                  the first of the W bytes as the device's address (bit
//                                  0 says it is there) and the others as data; bit 3 a
//                                  read phase of R bytes (none when R is 0), addressed to
//                                  the byte after R (bit 2 says it is there). Status 0
//                                  when every address sent was acknowledged, else 1: the
//                                  transaction stops there, the bytes not read are 0xFF.
//                                  A phase whose address byte is missing addresses
//                                  nothing and fails.
//   ESC 0x00 n <n bytes>, ESC 0x0E n <n bytes>
//                                  n bytes out to the board's SPI chain and n back: a
//                                  loop-back, except ESC 0x00 on the MACOM board (type
//                                  6), which reaches its chain of four MACOM chips
//                                  (macom_chain.h) with the latch of port A bit 5 as the
//                                  chip select (the firmware drives the line from it),
//                                  ESC 0x00 on the LMH board (type 3), which reaches its
//                                  chips' daisy chain (lmh_chips.h) with the latch of
//                                  port C bit 2 as the chip select, and ESC 0x0E of 6
//                                  bytes on the boards with a GS chain (types 2, 5, 7,
//                                  0x28 and 0xF0), which reaches it (gs_chain.h).
//   ESC 0x10 chip steps p0 p1 v0 v1  the GS chain's eye scan (gs_chain.h)
//   ESC 0x0B                         the reset line of the GS chain's chips
//   ESC 0x11                         LduC: taken, nothing answered
//   ESC 0x20 / 0x21 / 0x23           the LMH board's chips (lmh_chips.h)
// The chip commands of other boards are taken and not answered.
// The answer of a bridge or chip command comes as its bus delivers it: two bytes at
// once, then two more at each read of the UART's receive status; the streams of the eye
// scans (ESC 0x10, 0x23) one byte at a time, at the line's pace.
// The pins of port A tell the board type: 0x1C on the DS board (type 4), 0xAB on the LMH
// board (3), 0x38 on the GS board (2), 0 on the others; ports B and C read 0.
//
// Protocol faults (protocol_faults.h): in the application, a frame it refuses (each of
// the five refusals), a frame left unfinished, and a byte outside a frame (but for ESC
// CR, which leaves the debug mode and which detection sends whatever the state); in the
// debug mode, an escape command it does not know, a rate switch to another rate, I2C
// flags bits 4-7 set, a chip command of a board that has no such chips, a command left
// unfinished, and a stray byte right after a command (a byte that neither is an ESC nor
// follows a pause: an ESC 0x0A with R = 0 ends at R, and a read address after it is
// such a byte); the bootloader's own (sdi_pic_boot.h). Bytes at another rate than the
// line's are lost on the line, not faults: detection tries every rate.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "sim/gs_chain.h"
#include "sim/lmh_chips.h"
#include "sim/macom_chain.h"
#include "sim/protocol_faults.h"
#include "sim/sdi_i2c.h"
#include "sim/sdi_pic_boot.h"

namespace sim {

struct SdiPicSetup {
  bool present = true;
  bool silent = false;  // takes every byte, answers none
  // Board information: type, revision, component, bootloader version, 0, 0, firmware
  // version high, low.
  std::array<uint8_t, 8> info{5, 1, 0x10, 3, 0, 0, 0x01, 0x23};
  int forcedAck = -1;     // 0 to 255: every finished frame is answered by this byte alone
  bool badCheck = false;  // accepted answers carry a check byte one too high
  std::array<uint8_t, 16> quad{};  // the reply of command 10
  // The state at power-up; Debug with fastDebug at 320000 baud.
  int start = 0;  // SdiPic::State
  bool fastDebug = false;
  bool debugSilent = false;  // in the debug mode it takes every command and answers none
  // The two 10-bit analog readings of command 13: a sound board's rails, 1.80 V and 3.30 V.
  std::array<int, 2> analog{0x384, 0x339};
  // The GS chain and the LMH chips of those boards.
  GsChainSetup gs;
  LmhChipsSetup lmh;
  // The devices on its I2C buses and how its EEPROMs end their write cycles.
  std::vector<SdiI2cPlace> i2c;
  SdiEepromTiming eeprom;
  RetimerReadings retimer;
};

class SdiPic {
 public:
  enum class State { Application, Debug, Bootloader };
  static constexpr int kAppBaud = 115200;
  static constexpr int kDebugBaud = 320000;
  static constexpr int kChannels = 32;
  static constexpr uint8_t kAccept = 0xAA;
  static constexpr uint8_t kFormat = 0, kChecksum = 1, kCommand = 2, kCount = 3, kData = 4;

  explicit SdiPic(const SdiPicSetup& setup);
  ~SdiPic();

  // Where it records protocol faults (its own record until its owner binds it).
  FaultPort& Faults() { return faults_; }

  bool Present() const { return setup_.present; }
  State Mode() const { return state_; }
  // The rate of its line now (bits per second).
  int Baud() const { return state_ == State::Debug && fast_ ? kDebugBaud : kAppBaud; }

  // A byte off port 0 or 1, sent at rate bits per second, at time ns: the bytes the PIC
  // sends back on that port (at Baud()).
  std::vector<uint8_t> Take(int port, uint8_t byte, double rate, int64_t ns);

  // Every byte it heard on a port, in order.
  const std::vector<uint8_t>& Received(int port) const { return ports_[size_t(port & 1)].heard; }
  void ClearReceived();
  // The frames it accepted.
  struct Command {
    int port;
    uint8_t code;
    std::vector<uint8_t> data;
  };
  const std::vector<Command>& Accepted() const { return accepted_; }

  // The bootloader and the program memory (the same in every state).
  SdiBootloader& Boot();
  // The devices behind its debug mode's I2C bridge, and the bridge commands it ran.
  SdiI2cBuses& I2c();
  long BridgeCommands() const { return bridged_; }
  // The MACOM chain behind the SPI exchange of a board of type 6, the GS chain of a
  // board of type 2, the LMH chips of a board of type 3.
  MacomChain& Macom();
  GsChain& Gs();
  LmhChips& Lmh();
  // The next bytes of a bridge answer on their way to a port (the UART asks at each read
  // of its receive status).
  std::vector<uint8_t> Trickle(int port);
  // Debug-mode ports 0 A, 1 B, 2 C: direction and latch as set, pins as the board has them.
  int PortDir(int port) const { return io_.at(size_t(port)).dir; }
  int PortLatch(int port) const { return io_.at(size_t(port)).latch; }
  void SetPins(int port, uint8_t pins) { io_.at(size_t(port)).pins = pins; }

  // What the commands set.
  int OutputByte() const { return output_; }
  std::array<int, 2> Values() const { return values_; }
  // Channel configuration bytes (first, second) and parameters; -1 until set.
  std::array<int, 2> ChannelConfig(int ch) const;
  std::array<int, 9> ChannelParams(int ch) const;

  // What the board reports; faults.
  void SetInfo(const std::array<uint8_t, 8>& info) { setup_.info = info; }
  void SetQuadInfo(const std::array<uint8_t, 16>& bytes) { quad_ = bytes; }
  void SetAnalog(int reading1, int reading2) { analog_ = {reading1 & 0x3FF, reading2 & 0x3FF}; }
  void SetChannelStatus(int ch, uint8_t status) { status_.at(size_t(ch)) = status; }
  void SetSilent(bool on) { setup_.silent = on; }
  void SetForcedAck(int ack) { setup_.forcedAck = ack; }
  void SetBadCheck(bool on) { setup_.badCheck = on; }

 private:
  struct Port {
    std::vector<uint8_t> heard;
    std::vector<uint8_t> frame;  // the frame being taken, from its 0x80
    std::vector<uint8_t> escape;  // the debug command being taken, from its ESC
    std::deque<uint8_t> later;    // bridge answer bytes not sent yet
    size_t burst = 2;             // of them at each status read
    int64_t lastNs = 0;
    bool afterCommand = false;    // a debug command just ended: the next byte is an ESC
    bool escape1 = false;         // the application took an ESC outside a frame
    bool dropping = false;        // the rest of a refused frame is coming
    uint8_t lastCode = 0;         // of the debug command that ended last
  };
  struct IoPort {
    uint8_t dir = 0xFF, latch = 0, pins = 0;
  };
  std::vector<uint8_t> FrameByte(Port& p, int port, uint8_t byte, int64_t ns);
  std::vector<uint8_t> DebugByte(Port& p, uint8_t byte, int64_t ns);
  std::vector<uint8_t> RunDebug(const std::vector<uint8_t>& cmd);
  std::vector<uint8_t> I2cBridge(const std::vector<uint8_t>& cmd);
  std::vector<uint8_t> TakeLater(Port& p);
  std::vector<uint8_t> Finish(int port, const std::vector<uint8_t>& frame);
  // The command's reply, or a refusal code in refusal.
  std::vector<uint8_t> Run(uint8_t code, const std::vector<uint8_t>& data, int& refusal);
  int ChannelRange(const std::vector<uint8_t>& data, size_t perChannel, int& refusal) const;

  // A byte outside a frame in the application, and whether it is a fault.
  void OutsideFrame(Port& p, uint8_t byte);

  SdiPicSetup setup_;
  FaultPort faults_{"SDI PIC"};
  State state_ = State::Application;
  bool fast_ = false;  // the debug mode runs at 320000 baud
  std::array<Port, 2> ports_;
  std::array<IoPort, 3> io_;
  std::unique_ptr<SdiBootloader> boot_;
  std::unique_ptr<SdiI2cBuses> i2c_;  // made at the first bridge command
  std::unique_ptr<MacomChain> macom_;
  std::unique_ptr<GsChain> gs_;
  std::unique_ptr<LmhChips> lmh_;
  long bridged_ = 0;
  std::vector<Command> accepted_;
  int output_ = -1;
  std::array<int, 2> values_{-1, -1};
  std::array<uint8_t, 16> quad_{};
  std::array<int, 2> analog_;
  // What the channel commands set, -1 before: made at the first such command (every PIC
  // of the unit is built at start-up, few are ever asked to set channels).
  struct Channels {
    Channels();
    std::array<std::array<int, 2>, kChannels> config;
    std::array<std::array<int, 9>, kChannels> params;
  };
  Channels& SetChannels();
  std::unique_ptr<Channels> channels_;
  std::array<uint8_t, kChannels> status_{};
};

// Whether two line rates agree well enough for bytes to pass (within 3 %).
bool RatesAgree(double a, double b);

}  // namespace sim
