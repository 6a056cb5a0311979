// The SDTI network controller of the host board's FPGA: a ring of machines that sends
// commands to one machine or to all and moves picture memory between them in paks of
// 64 KB. Its registers lie in the host FPGA module's space from 0xFF201700 to 0xFF20172B
// (the FPGA answers them whatever the host processor does); an offset can mean one thing
// written and another read:
//   1700  W8 control byte; R16 NETOK: 0x0001 once 0x3C and then 0x0C were written (the
//         ring is up), 0 before and after any other control byte
//   1702  W8 own machine number
//   1704  W8 interrupt clear (the bits written); R32 bit 23: this machine is masked
//         (sdti.masked)
//   1705  R8 interrupt sources: 7 a pak moved, 6 last pak at the second receptor, 5 first
//         pak there, 4 end of a transfer of the table, 3 the machines changed (this one
//         joined the ring), 2 last pak at the first receptor, 1 first pak there, 0 a
//         command received
//   1706  R16 RDSSTS: bit 1 the command transmit FIFO is full (sdti.tx_full), bit 2 the
//         receive FIFO is empty, bit 4 toggles with every pak moved
//   1707  W8 transfer-table index: entry × 8 + word, bit 7 set while words 1 to 7 are
//         written (the control word, word 0, is written with bit 7 clear)
//   1708  W32 command transmit FIFO, 15 longs a command; R32 receive FIFO, 16 longs a
//         command (the 15 sent and the sender's machine number)
//   1710  W16 transfer-table data port, the index steps on after each word; R16 the
//         request number (word 1) of the transfer started last
//   1712  W16 own serial word; R16 the serial word of the previous machine of the ring
//         (this machine's own when it is alone; 0 while the ring is down)
//   1714  W8 TSTA index (pak); R8 or R32 the first receptor's status of that pak
//   1715  W8 TSTB index; R8 the second receptor's status of that pak
//   1716  W8 machine index 0 to 63; R8 1 when that machine is on the ring, else 0
//   1718  W8 first receptor's source machine; R8 NrPak of the entry the index selects:
//         its last pak − its first + 1 (8 bits)
//   1719  W8 0xFF clears TSTA        1721  W8 0xFF clears TSTB
//   171A  W16 first receptor's request number; 1722 W16 the second receptor's
//   171C  TIMCNT, 1724 NTRQP1-0: W32 and R32, read back
//   1720  W8 second receptor's source machine; R8 the error byte (sdti.errors)
//   1728  W8 first receptor's pak count; 1729 W8 the second receptor's
//
// The ring: this machine, once the ring is up with a machine number of 1 to 63, and the
// scenario's other machines (sdti.machines). A command to this machine (its first byte
// 0x40 + the machine number) or to all (first byte 0) lands in the receive FIFO (at most
// kRxCommands commands; more are lost) and raises source 0; commands to other machines
// leave the ring.
//
// Transfers: writing a control word with bit 15 (0x8000 + priority × 0x4000 +
// destination × 0x100 + source) starts its entry: words 1 request number, 2 first pak ×
// 0x100 + last pak. A transfer to this machine from a machine of the ring goes to the
// receptor whose source machine and request number it matches (the one whose request
// number was written last when both do); one that matches neither is refused and moves
// nothing. Started transfers move one after the other, in the order started, one pak
// per read of RDSSTS, first pak to last: each pak toggles RDSSTS bit 4, raises source 7,
// and sets the receptor's status of the pak to 0x81 (0x01 for the paks sdti.bad_paks
// names); the first pak raises source 1 or 5; the last ends the transfer with sources 4
// and 2 (first receptor) or 4 and 6 (second) (sdti.irq: no_last_db withholds 2 and 6,
// no_end_tf withholds 4). A transfer to another machine of the ring moves its paks
// without a receptor and ends with source 4 alone; one to a machine not on the ring, or
// started while the ring is down, never moves. A receptor that sdti.stall names never
// gets a pak, and the transfers after its own wait behind it. Restarting an entry drops
// the transfer it held.
//
// Protocol faults (protocol_faults.h): an access of a width or direction the block does
// not have at an offset (every offset of the range included), a table word written with
// the wrong state of index bit 7 (words 1 to 7 without it, the control word with it), a
// data-port write past word 7, a command written into a full transmit FIFO and a read of
// the empty receive FIFO.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "sim/host_space.h"
#include "sim/protocol_faults.h"
#include "sim/unit.h"

namespace sim {

class SdtiController final : public Model {
 public:
  static constexpr uint32_t kBase = 0xFF201700u, kLast = 0xFF20172Bu;
  static constexpr int kRxCommands = 16;
  static constexpr uint8_t kGoodPak = 0x81, kBadPak = 0x01;

  // One access of the block, as the program made it (offset from the host FPGA
  // module's base: 0x1700 to 0x172B).
  struct Access {
    bool write;
    uint32_t offset;
    int width;
    uint32_t value;
    bool operator==(const Access&) const = default;
  };

  explicit SdtiController(const Scenario& scenario);
  const char* Name() const override { return "SDTI controller"; }
  void Attach(Unit& unit) override;
  uint32_t SpaceRead(uint32_t address, int width);
  void SpaceWrite(uint32_t address, int width, uint32_t value);

  bool NetOk() const { return netOk_; }
  int Machine() const { return machine_; }
  uint16_t Serial() const { return serial_; }
  uint8_t Irq() const { return irq_; }
  uint32_t Timcnt() const { return timcnt_; }
  uint32_t Ntrqp() const { return ntrqp_; }
  // The words of a transfer-table entry as written.
  const std::array<uint16_t, 8>& Entry(int entry) const { return ttt_[size_t(entry & 7)]; }
  // The receptors' status of a pak (receptor 1 or 2).
  uint8_t PakStatus(int receptor, int pak) const { return (receptor == 2 ? tstB_ : tstA_)[size_t(pak & 0xFF)]; }
  // Every command the program sent (15 longs each), in order, and the longs waiting in
  // the receive FIFO.
  const std::vector<std::array<uint32_t, 15>>& Sent() const { return sent_; }
  size_t RxLongs() const { return rx_.size(); }
  // Transfers started so far, and paks moved.
  long Started() const { return started_; }
  long PaksMoved() const { return paksMoved_; }
  // The accesses, while recording is on.
  void RecordAccesses(bool on) {
    recording_ = on;
    accesses_.clear();
  }
  const std::vector<Access>& Accesses() const { return accesses_; }
  // Called after each access (for tests that act when the program reaches a step).
  void Watch(std::function<void(const Access&)> watch) { watch_ = std::move(watch); }

 private:
  class Port final : public SpaceDevice {
   public:
    explicit Port(SdtiController& c) : c_(c) {}
    uint32_t Read(uint32_t address, int width) override { return c_.SpaceRead(address, width); }
    void Write(uint32_t address, int width, uint32_t value) override { c_.SpaceWrite(address, width, value); }

   private:
    SdtiController& c_;
  };
  struct Transfer {
    int entry;
    int receptor;  // 1, 2, or 0: to another machine
    int next, last;
    bool moved = false;
  };

  uint32_t ReadRegister(uint32_t off, int width);
  void WriteRegister(uint32_t off, int width, uint32_t value);
  bool OnRing(int machine) const;
  uint16_t PreviousSerial() const;
  void DataPort(uint16_t word);
  void Start(int entry);
  void MovePak();
  void CommandWord(uint32_t word);
  void Done(bool write, uint32_t off, int width, uint32_t value);

  Port port_{*this};
  FaultPort faults_{"SDTI controller"};
  // Scenario.
  std::set<int> others_, badPaks_;
  bool stall1_, stall2_, txFull_, masked_, lastDbIrq_, endTfIrq_;
  uint8_t errors_;
  // Registers.
  uint8_t lastControl_ = 0;
  bool netOk_ = false;
  int machine_ = 0;
  uint16_t serial_ = 0;
  uint8_t irq_ = 0;
  bool toggle_ = false;
  uint8_t index_ = 0;
  std::array<std::array<uint16_t, 8>, 8> ttt_{};
  uint16_t lastIdrq_ = 0;
  std::array<uint8_t, 256> tstA_{}, tstB_{};
  uint8_t idxA_ = 0, idxB_ = 0, presenceIdx_ = 0;
  struct Receptor {
    int source = 0;
    uint16_t idrq = 0;
    long armedAt = -1;  // when its request number was written (a count of writes)
    uint8_t paks = 0;
  };
  std::array<Receptor, 2> receptors_{};
  long writes_ = 0;
  uint32_t timcnt_ = 0, ntrqp_ = 0;
  std::deque<Transfer> running_;
  std::vector<uint32_t> tx_;
  std::deque<uint32_t> rx_;
  std::vector<std::array<uint32_t, 15>> sent_;
  long started_ = 0, paksMoved_ = 0;
  bool recording_ = false;
  std::vector<Access> accesses_;
  std::function<void(const Access&)> watch_;
};

}  // namespace sim
