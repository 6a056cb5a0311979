// The host board's processor on the far side of the host mailbox (window 0 to 0x7FFF).
// A write of 0 to the doorbell byte 0x7FFF runs the command in byte 0 before the write
// returns: the command reads its parameters and leaves its reply in the mailbox, then
// the handshake byte 1 takes the status (high nibble cleared, low nibble 0 = good). The
// reset byte 0x7FFD holds the processor while it holds 1 and lets it run otherwise (0;
// a memory test of the mailbox leaves any value there); a held processor ignores the
// doorbell and drops a running loop. After an error status the processor
// waits for the error acknowledge at 0x1B330 (0x0F, then 0).
//
// Loop commands do not finish: their access runs at the doorbell and again before each
// read the program makes of the handshake and reply bytes 1 to 15 (the processor keeps
// going between the program's reads), until the program writes 0 to byte 1.
//
// Time: under the virtual clock each read of bytes 1 to 15 costs the bus time of one
// window read (host.cpu.read_ns, by default 893 ns, so that the 560 pairs of handshake
// reads that the program counts as a millisecond take one millisecond). Everything else
// is instant, so waits on the processor are exact and repeatable.
//
// A request is what the program wrote to the mailbox bytes 2 to 0x7FFC since the previous
// doorbell (or since the processor was last released from reset). A code with two
// meanings is told apart only by that: each meaning is a form (OnForm) that recognises
// its own layout by the bytes its request wrote (Wrote), never by bytes an earlier
// command left behind.
//
// The single host-space accesses to the host FPGA's own registers (reads 0x86 to 0x88 and
// writes 0x80 to 0x82 at 0xFF200000 and up) are carried out by the host FPGA, which holds
// the mailbox: they are answered at once whatever the processor does (held in reset,
// silent, unbooted, still starting or slow), so that the FPGA's registers (its build
// stamp, the codec video block's revision) read the same with the processor down. An
// injected error status (host.cpu = error) is a fault of the mailbox's answer and holds
// for them too.
//
// The processor knows: 0x01 (version), the commands nothing calls (0x0E, 0xD0 to 0xD4,
// which do nothing), the PTP switch 0x75 (keeps bytes 2 and 3), the host-space accesses 0x80 to 0x8B (its memory,
// and the loops over the host FPGA module's registers; HostSpace), the I2C transfer 0x90
// (I2cBus: its status 0 done, 2 no acknowledge, 1 a bus held busy by host.i2c.busy; the
// board's devices on it: bus 0 the retimers of host.ve410, the 32 KB board and backup
// EEPROMs at 0xA0 and 0xA4 and the real-time clock at 0xA2 (HostRtc), bus 1 the DIMMs'
// SPD EEPROMs at 0xA4 and 0xA6 of the slots dimm.spd names; host.i2c.absent takes devices away), the board control registers 0xE1; the codec commands 0x72 and 0x74 come with
// the codec tunnel (CodecTunnel). Tests teach it more with On and OnLoop. Scenario
// faults: a silent processor, an error status, a slow answer that keeps the pending mark
// for host.cpu.busy_reads handshake reads, and a late start: for host.cpu.start_ms of the
// clock after the unit is built and after each release from reset the processor is still
// starting and leaves the doorbell unanswered. An unbooted board (host.cpu = unbooted)
// answers nothing until the host boot tool boots it (Boot). The host FPGA's codec video
// block holds the codec base ID (host.codec_base_id) at 0xFF230030.
//
// The mailbox memory itself: the PC's reads of a byte named by host.dpr.faults come back
// with the fault's bits inverted; the processor reads every byte as written.
//
// Protocol faults (protocol_faults.h): a doorbell write other than 0, a doorbell without
// the pending mark 0x80 in byte 1, a new command while a loop command runs (the program
// stops every loop before it goes on), a handshake byte written other than 0x80 (the
// pending mark) or 0 (the end of a loop) while the processor runs (held in reset it does
// not look: a memory test may write anything), a reset byte other than 0 or 1, a command
// code the processor does not know and a request that matches none of a code's forms;
// the commands record the faults of their own requests.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/barray.h"
#include "sim/host_space.h"
#include "sim/i2c_bus.h"
#include "sim/unit.h"

namespace sim {

class HostCpu final : public Model {
 public:
  static constexpr uint32_t kCommand = 0x0000;
  static constexpr uint32_t kHandshake = 0x0001;
  static constexpr uint32_t kLiveLast = 0x000F;  // bytes 1 to 15: handshake and live replies
  static constexpr uint32_t kRequestFirst = 0x0002, kRequestLast = 0x7FFC;
  static constexpr uint32_t kResetByte = 0x7FFD;
  static constexpr uint32_t kDprTable = 0x7C00;  // host.dpr_table's words
  static constexpr uint32_t kDoorbell = 0x7FFF;
  static constexpr uint32_t kErrorAck = 0x1B330;
  static constexpr uint8_t kPtpEnable = 0x75;
  // The status of a command code the processor does not know.
  static constexpr uint8_t kUnknownCommand = 0x0E;

  // A command's work: parameters and reply through unit.Peek / unit.Poke; returns the
  // status nibble.
  using Command = std::function<uint8_t(Unit&)>;
  // One pass of a loop command's access.
  using LoopStep = std::function<void(Unit&)>;

  explicit HostCpu(const Scenario& scenario);
  const char* Name() const override { return "host processor"; }
  void Attach(Unit& unit) override;
  uint32_t Read(Unit& unit, uint32_t off, int width) override;
  void Write(Unit& unit, uint32_t off, int width, uint32_t value) override;

  // Whether the request being served has a form's layout.
  using Match = std::function<bool(const HostCpu& cpu, Unit& unit)>;

  // Teaches the processor a command code (replacing an earlier one of any kind, forms
  // included).
  void On(uint8_t code, Command command);
  void OnLoop(uint8_t code, LoopStep step);
  // Called by a command while it runs: its answer keeps the pending mark for this many
  // further handshake reads (work that takes the host time).
  void AnswerAfter(long reads) { nextBusy_ = reads; }
  // Handshake reads in a millisecond of the bus: 1120 at the default read time (the 560
  // pairs the program counts as a millisecond), and as many for instant reads.
  long ReadsPerMs() const { return readNs_ > 0 ? std::max(1L, std::lround(1e6 / double(readNs_))) : 1120; }
  // The error acknowledge byte is also the data byte of legacy port 0x330 (the codec
  // FPGA of module 6); whoever models that port hears every byte written there.
  using ByteListener = std::function<void(Unit&, uint8_t)>;
  void OnErrorAckByte(ByteListener listener) { errorAckByte_ = std::move(listener); }
  // ... and answers its reads, given the byte last written there.
  using ByteSource = std::function<uint8_t(Unit&, uint8_t written)>;
  void OnErrorAckRead(ByteSource source) { errorAckRead_ = std::move(source); }

  // Teaches one form of a code with two meanings: a request that matches is served by
  // command; forms are tried in the order taught, then the code's own command, if any.
  void OnForm(uint8_t code, Match match, Command command);

  // Whether the request being served wrote the mailbox byte, every byte or any byte of
  // a range (bytes 2 to 0x7FFC; the writes since the previous doorbell).
  bool Wrote(uint32_t off) const;
  bool WroteAll(uint32_t first, uint32_t last) const;
  bool WroteAny(uint32_t first, uint32_t last) const;
  // Hears the code of every command served, as it starts (for a test that follows their
  // order without a trace).
  using ServeListener = std::function<void(Unit&, uint8_t code)>;
  void OnServe(ServeListener listener) { served_ = std::move(listener); }
  // How many commands of a code were served (every doorbell that ran it, loops included).
  long Runs(uint8_t code) const { return runsOf_[code]; }

  HostSpace& Space() { return space_; }
  // Bytes 2 and 3 of the last PTP switch (0x75) served.
  const std::array<uint8_t, 2>& PtpEnable() const { return ptpEnable_; }
  I2cBus& I2c() { return i2c_; }
  std::array<uint8_t, 256>& BoardRegs() { return boardRegs_; }

  // The host boot tool's work on the board: an unbooted processor starts answering;
  // with reset the processor restarts (a late one is late again) and drops a loop.
  void Boot(Unit& unit, bool reset);
  bool Booted() const { return !unbooted_; }

  bool HeldInReset() const { return held_; }
  int CommandsRun() const { return run_; }
  // Of those, the accesses to the host FPGA's registers that the FPGA answered itself.
  int FpgaAccesses() const { return fpgaRun_; }
  // An error status was given and not yet acknowledged.
  bool ErrorPending() const { return errorPending_; }
  int ErrorAcks() const { return acks_; }
  // The loop command running (-1 none) and the passes it has made.
  int LoopRunning() const { return loopCode_; }
  long LoopPasses() const { return loopPasses_; }

 private:
  // A write that reaches more than request bytes: the handshake, reset, doorbell and
  // error acknowledge bytes act.
  void WriteControl(Unit& unit, uint32_t off, int width, uint32_t value);
  void Ring(Unit& unit);
  void Serve(Unit& unit);
  // The command that serves a request of the code: its first matching form, else the
  // code's own command; null when neither.
  Command* CommandFor(Unit& unit, uint8_t code);
  void Finish(Unit& unit, uint8_t code, uint8_t status);
  // A single access to the host FPGA's registers, answered by the FPGA; false for any
  // other request.
  bool ServeFpgaAccess(Unit& unit, uint8_t code);
  void StopLoop(Unit& unit, const char* why);
  void TeachHostSpace();
  // The board's own devices on the module's I2C buses, and the scenario's bus faults.
  void FitBoardDevices(const Scenario& scenario);

  struct Form {
    Match match;
    Command command;
  };
  std::vector<uint32_t> dprTable_;
  std::map<uint8_t, Command> commands_;
  std::map<uint8_t, LoopStep> loops_;
  ByteListener errorAckByte_;
  ServeListener served_;
  ByteSource errorAckRead_;
  std::map<uint8_t, std::vector<Form>> forms_;
  // The request number that last wrote each mailbox byte; the request being served is
  // request_ (so a new request needs no clearing).
  ZeroedElements<uint32_t> writtenBy_;  // kRequestLast + 1
  uint32_t request_ = 1;
  std::array<long, 256> runsOf_{};
  HostSpace space_;
  I2cBus i2c_;
  std::array<uint8_t, 256> boardRegs_{};
  std::array<uint8_t, 2> ptpEnable_{};

  bool silent_ = false;
  bool unbooted_ = false;
  bool failing_ = false;
  int faultCmd_ = -1;
  uint8_t faultStatus_ = 0;
  long busyReads_ = 0;
  long readNs_ = 0;
  int64_t startNs_ = 0;
  int64_t readyAtNs_ = 0;  // the clock time from which the processor answers

  bool held_ = false;
  int run_ = 0;
  int fpgaRun_ = 0;
  bool errorPending_ = false;
  int acks_ = 0;
  uint8_t lastAck_ = 0;
  // A slow answer: reads of byte 1 still to show the pending mark, and what follows.
  long busyLeft_ = 0;
  long nextBusy_ = 0;
  uint8_t busyCode_ = 0, busyStatus_ = 0;
  int loopCode_ = -1;
  long loopPasses_ = 0;
  std::map<uint32_t, uint8_t> dprFaults_;  // mailbox byte: the bits its reads invert
};

// The bulk data area of the mailbox: from byte 256 up to the reset byte, which no block reaches.
inline constexpr uint32_t kBulk = 256;
inline constexpr uint32_t kBulkEnd = HostCpu::kResetByte;

// A mailbox byte as the processor reads it.
inline uint8_t Byte(Unit& u, uint32_t off) { return uint8_t(u.Peek(off, 1)); }

}  // namespace sim
