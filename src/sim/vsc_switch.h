// The VSC7420 Ethernet switches and the FPGA UARTs that lead to their consoles: the host
// board's behind the register pair at legacy port 0x352 (index byte 0x1B353, data byte
// 0x1B352, registers 0 to 7), and one on each fitted codec base board behind registers
// 0x30 to 0x37 of the board's port (0x310, 0x312), which CodecBaseBoards hands here.
//
// UART registers (base + k): 0, 1 divisor low and high byte; 2 read: bit 0 transmitter
// ready (every byte written has left), write: a byte to send; 3 write 1: the line runs;
// 4 read: the next received byte (0 when none); 5 read: bits 6-0 the bytes waiting (a
// FIFO of 127; a byte arriving at a full FIFO is lost); 6 keeps what is written; 7 bit 0
// the switch's reset line (1 holds it in reset). The console runs at 115200 baud: the
// line carries bytes only while the UART runs with a divisor within 2 % of 115200 from
// the 125 MHz clock; each byte takes 10 bit times either way, back to back. Time is the
// platform clock, brought up to date at every access.
//
// The switch:
//  - application (from power-up when its firmware is valid): echoes what it gets (the
//    printable bytes) and answers each line (CR; LF is ignored) 5 ms later, ending with
//    CR LF and its prompt: ">", or "DEBUG>" in the debug level. Words are compared
//    without regard to case. Lines it knows:
//      "system config": "System Name: VSC7420" and "MAC address: " with the switch's
//        address in upper case (echo and answer fit the UART's FIFO together);
//      "debug hw config" enters the debug level, where "CONFIG MAC " and six
//        hexadecimal pairs joined by "-" (either case) store a new address ("MAC
//        address stored"; anything else there gets "Invalid MAC address") and "E" or
//        "Up" leave;
//      "VLAN delete <vids>", "VLAN add <vid> <ports>", "VLAN pvid <ports> <vid|none>"
//        and "VLAN port type <ports> <unaware|c-port|s-port|s-custom-port>" fill the
//        VLAN table (vids 1 to 4094, ports 1 to 10, lists such as "2-5,7-9"; a bad one
//        gets "Invalid parameter" and changes nothing); "VLAN Configuration" lists it
//        ("VLAN <vid>: ports <list>", then "Ports <list>: PVID <vid|none> <type>" for
//        the ports set, ports set alike on one line; or "No VLAN configured"); "System
//        Restore Default" empties it;
//      any other line gets the prompt alone.
//    The address (vsc.mac) and the VLAN table are kept across resets; a reset leaves
//    the debug level.
//  - released from reset, the loader starts: it says so and waits 1 s for CR or Ctrl-C,
//    which give its prompt "boot> "; otherwise the application starts, or, without a
//    valid image, the loader stays ("No image" and its prompt).
//  - loader lines (no echo): "ERASE <area>" (areas 1 and 911) answers "Erasing area
//    <area>" and 400 ms later " Done" with the prompt; "program <area> <size> <sum>" on
//    an erased area takes the image in steps it asks for one "c" at a time (16 bytes,
//    the last the rest; a "c" goes 20 ms after the line and 1 ms after each step); with
//    all bytes in it checks the byte sum (a sum of 0 is not checked), keeps the image
//    and restarts ("OK", then the loader's start-up), or answers "Sum error" and its
//    prompt. Other lines get "?" and the prompt.
//
// Scenario: vsc = answering | silent (the consoles take everything, act on it and say
// nothing); vsc.mac, the address every switch holds at first;
// vsc.firmware = valid | missing (the switches sit in their loaders from power-up).
// Without the host board (q4m = absent) its pair floats: reads give 0xFF.
//
// Protocol faults of the loader: an erase of another area, a program line it cannot
// read or for an area not erased, image bytes before the "c" that asks for them, and an
// image whose sum is not the one its line gave.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/protocol_faults.h"
#include "sim/unit.h"

namespace sim {

class VscSwitch {
 public:
  static constexpr int64_t kByteNs = 86806;  // 10 bits at 115200 baud
  static constexpr int kRxFifo = 127;
  static constexpr int kStep = 16;

  using Mac = std::array<uint8_t, 6>;
  static constexpr int kPorts = 10;

  VscSwitch(bool answering, bool firmware, const Mac& mac = {});

  // UART register k (0 to 7) as the program reads or writes it.
  uint8_t Read(int reg);
  void Write(int reg, uint8_t value);

  // What the switch took and did.
  bool InLoader();
  int Divisor() const { return divisor_; }
  bool LineUp() const;
  // Reads of the receive count (register 5): one per receive poll of the program.
  long CountReads() const { return countReads_; }
  // Every byte the switch took by now, in order.
  const std::string& Received() {
    Sync();
    return received_;
  }
  // The command lines taken by now, without their ends.
  const std::vector<std::string>& Lines() {
    Sync();
    return lines_;
  }
  // Of the last image: the bytes taken after each "c" up to the next, and bytes that
  // came while no step was asked for.
  const std::vector<int>& Steps() const { return steps_; }
  long EarlyBytes() const { return early_; }
  // The image kept in an area (empty when none).
  std::vector<uint8_t> Image(const std::string& area) const;
  int Erases() const { return erases_; }
  int Resets() const { return resets_; }
  // How long the last reset held the switch (from the hold to the release).
  int64_t LastHoldNs() const { return lastHoldNs_; }
  long Overflows() const { return overflows_; }

  // The MAC address it holds, and as "02-9A-3E-0A-00-0A" (of the lines taken by now).
  const Mac& MacAddress() {
    Sync();
    return mac_;
  }
  std::string MacText();
  void SetMacAddress(const Mac& mac) { mac_ = mac; }
  bool InDebugLevel() {
    Sync();
    return debug_;
  }
  // The VLAN table: member ports by VLAN, and the ports' PVID (0: none) and type.
  const std::map<int, std::set<int>>& Vlans() {
    Sync();
    return vlans_;
  }
  const std::map<int, int>& Pvids() {
    Sync();
    return pvids_;
  }
  const std::map<int, std::string>& PortTypes() {
    Sync();
    return portTypes_;
  }

  // Faults for tests: the console sends the text from the given time (as any output of
  // it, also when silent); the loader asks for at most n steps of an image; bytes
  // written to the UART never leave (it stays ready until the first one).
  void SendAt(int64_t atNs, const std::string& text);
  void LimitSteps(int n) { stepsLeft_ = n; }
  void HoldTx() { txHeld_ = true; }
  FaultPort& Faults() { return faults_; }

  // Hears every byte the switch's console sends, as it arrives on the line (a logger on
  // the line), and brings the line up to the clock.
  void OnSent(std::function<void(uint8_t)> tap) { tap_ = std::move(tap); }
  void CatchUp() { Sync(); }

 private:
  enum class State { App, Held, Starting, Loader, Receiving };
  enum class Kind { ToSwitch, ToProgram, Autoboot, Ask };
  struct Event {
    Kind kind;
    uint8_t byte;
  };

  void Sync();
  void Take(uint8_t b, int64_t t);
  void Command(const std::string& line, int64_t t);
  // A line of the application; the answer without its prompt.
  std::string AppLine(const std::string& line);
  std::string DebugLine(const std::vector<std::string>& words);
  std::string VlanLine(const std::vector<std::string>& words);
  std::string VlanListing() const;
  void Boot(int64_t t);
  void Finish(int64_t t);
  void Ask(int64_t t);
  void Emit(const std::string& text, int64_t at, bool always = false);

  bool answering_, firmware_;
  std::function<void(uint8_t)> tap_;
  State state_;
  int divisor_ = 0;
  bool running_ = false;
  bool held_ = false;
  bool txHeld_ = false;
  int64_t txFreeNs_ = 0, swFreeNs_ = 0;
  std::multimap<int64_t, Event> events_;  // equal times keep their order
  std::vector<uint8_t> rx_;
  std::string line_;
  // The image being taken.
  std::string area_;
  long size_ = 0, sum_ = 0;
  std::vector<uint8_t> image_;
  int stepLeft_ = 0;
  bool askPending_ = false;
  bool lineEnd_ = false;
  int stepsLeft_ = -1;  // -1: no limit

  Mac mac_;
  bool debug_ = false;
  std::map<int, std::set<int>> vlans_;
  std::map<int, int> pvids_;
  std::map<int, std::string> portTypes_;

  std::set<std::string> erased_;
  std::map<std::string, std::vector<uint8_t>> images_;
  std::string received_;
  std::vector<std::string> lines_;
  std::vector<int> steps_;
  long early_ = 0, countReads_ = 0, overflows_ = 0;
  FaultPort faults_{"VSC7420 switch"};
  int erases_ = 0, resets_ = 0;
  int64_t heldAtNs_ = 0, lastHoldNs_ = 0;
};

class VscSwitches final : public Model {
 public:
  static constexpr int kPort = 0x352;
  static constexpr int kBaseBlock = 0x30;  // on the codec base boards

  explicit VscSwitches(const Scenario& scenario);
  const char* Name() const override { return "Ethernet switches"; }
  // Takes the host pair and the switch registers of the codec base boards.
  void Attach(Unit& unit) override;
  uint32_t Read(Unit& unit, uint32_t off, int width) override;
  void Write(Unit& unit, uint32_t off, int width, uint32_t value) override;

  // The switch behind UART 1 (host board), 2 or 3 (codec base board 1 or 2).
  VscSwitch& Switch(int uart) { return *switches_.at(size_t(uart - 1)); }

 private:
  bool hostPresent_;
  std::array<std::unique_ptr<VscSwitch>, 3> switches_;
  std::array<uint8_t, 256> other_{};  // host pair registers above 7
};

}  // namespace sim
