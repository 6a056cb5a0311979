// The audio FPGA's window onto the audio board (J3M), and the board behind it: its 4 KB
// DPRAM, its processor running the command mailbox, and its 8 MB boot flash (as shipped,
// every slot holding an image behind a valid descriptor, sim/audio_flash_images.h; or
// erased: audio.flash).
//
// Window, in the host processor's space from 0xFF230100 (256 bytes):
//   0..127    one 128-byte page of the DPRAM: byte page x 128 + offset
//   128..251  nothing: an access there is a fault, counted and traced (reads give 0xFF,
//             writes are dropped)
//   252..255  control bytes (252 processor reset, 253 page register, 254 board reset,
//             255 processor run). Every write is recorded; a 0 followed by another value
//             is a pulse, and a pulse of 252 or 254 restarts the processor (the flash
//             locked again, a running command dropped). The page register takes the low
//             5 bits (32 pages). Writes do not change what the four bytes read: the
//             FPGA's revision bytes at 254, 253 and 252 (audio.fpga.revision), what
//             the space holds at 255.
// The audio registers that the host commands 0x92 and 0x9B write are DPRAM bytes 1024 +
// register (Register); registers beyond the DPRAM are kept apart.
//
// The link to the codec boards: registers 48 to 53 hold the six link phases the board
// measures, entry k of audio.link_phases from the k-th write of register 45 on (the
// program's phase screen writes it once a pass; the list over and over, entry 0 before
// the first write). Writes of the PLL and phase controls, registers 42 to 45, are
// recorded in order (the oldest dropped past kPllHistory).
//
// DPRAM bits stuck at 0 or 1 (audio.dpram.stuck0, audio.dpram.stuck1, masks) show in
// every read of the DPRAM through the window and by command 0x93; the board's own
// processor is not affected.
//
// Mailbox (DPRAM 0 to 255; parameters big-endian): the program writes the block with
// 0x80 + code at byte 0 and 0xFF at byte 1, then the code alone at byte 0, which starts
// the command (a 0 byte starts nothing: it is the cleared area). The command stays
// running for audio.busy_reads reads of byte 0 through the window (an erase for
// audio.erase_reads), then the board does its work, leaves the status at byte 1 and sets
// bit 7 of byte 0. A silent board (audio = silent) never does. Command 15, sub-command at
// byte 2, address at 3 to 6, length at 7 and 8, data from 16:
//   0 version block to DPRAM 3..255 (firmware numbers, flash IDs and status, the six
//     slot descriptors as raw flash bytes, remote-update cause and mode, states C, B
//     and A, the watchdog words; audio.ru.*)
//   1 reconfigure the FPGA from the address (recorded): from 0 the bootloader runs
//     (remote-update mode 0), from a slot's image address (0x180020, 0x380020,
//     0x580020) the application with its watchdog (mode 3), both with cause 1 (a user
//     reset); from any other address the configuration fails and the bootloader runs
//     with cause 8 (CRC error). The processor then restarts: for audio.restart_ms of
//     the clock it starts no command (one started meanwhile is dropped).
//   3 map select (byte 3, recorded)
//   4 read 1 to 240 flash bytes to DPRAM 16
//   5 erase the 64 KB sector holding the address: every byte 0xFF
//   6 write 1 to 240 bytes from DPRAM 16: a flash byte keeps only the bits both it and
//     the data have set; a byte that does not read back as written counts a write error
//   7 the write-error count (at most 255) to DPRAM 16, and the count back to 0
//   8 unlock: byte 34 = 1 with bytes 16 to 33 the expected sequence (audio.unlock)
//     unlocks the flash; 0 locks it; 1 with another sequence locks it and is refused
// Writes and erases of a locked flash are refused (kLocked). The sub-command
// audio.fault_sub answers audio.status without doing its work. Commands 1 and 2 are
// counted and answered 0; unknown codes get kUnknown.
//
// Protocol faults (protocol_faults.h): a write of window offsets 128 to 251 (the DPRAM
// page viewer reads them, as its control rows), a command
// started while another runs, an unknown code or sub-command, a flash read or write of
// a length outside 1 to 240 or past the flash, a write or erase of the locked flash, and
// an unlock with another sequence.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sim/host_space.h"
#include "sim/unit.h"

namespace sim {

class AudioBoard final : public Model {
 public:
  static constexpr uint32_t kWindow = 0xFF230100u;
  static constexpr int kPageBytes = 128, kPages = 32, kDprBytes = kPages * kPageBytes;
  static constexpr int kRegisterBase = 1024;
  static constexpr uint32_t kFlashBytes = 0x800000, kSector = 0x10000;
  static constexpr int kMaxData = 240;
  static constexpr int kNiosReset = 252, kPageReg = 253, kBoardReset = 254, kNiosRun = 255;
  // Statuses.
  static constexpr uint8_t kBadLength = 0x02, kBadAddress = 0x03, kLocked = 0x04, kBadKey = 0x05;
  static constexpr uint8_t kUnknown = 0x0E;

  struct ControlWrite {
    int offset;
    uint8_t value;
  };
  // An access of the DPRAM through the window (by DPRAM address), or a write of the page
  // register (address -1, the value written): each block transfer starts with one.
  struct Access {
    bool write;
    int address;
    uint8_t value;
  };
  // An erase or a write the board carried out.
  struct FlashOp {
    int sub;
    uint32_t address;
    int length;
  };

  explicit AudioBoard(const Scenario& scenario);
  const char* Name() const override { return "audio board"; }
  void Attach(Unit& unit) override;

  // An audio register as stored (for tests and the audio path's routing).
  uint8_t& Register(int address);
  // An audio register as the host commands write and read it.
  void WriteRegister(int address, uint8_t value);
  uint8_t ReadRegister(int address);

  // The link: registers 42 to 45 written, in order, and the writes of register 45.
  static constexpr int kPllFirst = 42, kPllPass = 45, kLinkPhaseFirst = 48, kLinkPhases = 6;
  static constexpr size_t kPllHistory = 65536;
  struct RegWrite {
    int reg;
    uint8_t value;
    bool operator==(const RegWrite&) const = default;
  };
  const std::vector<RegWrite>& PllWrites() const { return pllWrites_; }
  void ClearPllWrites() { pllWrites_.clear(); }
  long LinkPasses() const { return linkPasses_; }
  uint8_t& Dpram(int address) { return dpram_[size_t(address) % kDprBytes]; }
  int Page() const { return page_; }

  // The flash as stored (bit-reversed images included).
  uint8_t Flash(uint32_t address) const;
  void SetFlash(uint32_t address, uint8_t value);
  // The bytes from address on, as SetFlash of each would set them (an image put in at
  // once, a sector at a time).
  void SetFlashBytes(uint32_t address, std::span<const uint8_t> bytes);
  // The whole flash as stored, 8 MB.
  std::vector<uint8_t> FlashImage() const;
  bool Unlocked() const { return unlocked_; }
  int WriteErrors() const { return writeErrors_; }

  // What the program did: reads of the command byte, commands run (by sub-command for
  // command 15, else by code + 256), window faults, control writes and pulses.
  long CommandByteReads() const { return cmdReads_; }
  int Runs(int sub) const;
  int WindowFaults() const { return faults_; }
  const std::vector<ControlWrite>& ControlWrites() const { return controls_; }
  int Pulses(int offset) const;
  // The DPRAM accesses through the window, while kept.
  void KeepLog(bool on) { logging_ = on; }
  const std::vector<Access>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  const std::vector<FlashOp>& FlashOps() const { return flashOps_; }
  // FPGA loads (command 15 sub-command 1) and map choices, in order.
  const std::vector<uint32_t>& Loads() const { return loads_; }
  const std::vector<int>& Maps() const { return maps_; }
  // The remote-update mode the version block shows; whether the processor is restarting.
  int RuMode() const { return ruMode_; }
  bool Restarting() const;

 private:
  // The window in the host processor's space.
  class Window final : public SpaceDevice {
   public:
    explicit Window(AudioBoard& board) : board_(board) {}
    uint32_t Read(uint32_t address, int width) override;
    void Write(uint32_t address, int width, uint32_t value) override;

   private:
    AudioBoard& board_;
  };
  using Sector = std::array<uint8_t, kSector>;
  using Sectors = std::array<std::unique_ptr<Sector>, kFlashBytes / kSector>;  // null: erased
  // The sector of sectors that holds address, made (erased) on its first write.
  static Sector& WrittenSector(Sectors& sectors, uint32_t address);
  static void Put(Sectors& sectors, uint32_t address, std::span<const uint8_t> bytes);
  // The sectors, with the shipped contents put in at the first look: a unit built for a
  // run that never reads the flash does not make the images.
  Sectors& Stored() const;

  uint8_t ReadByte(int offset);
  void WriteByte(int offset, uint8_t value);
  void Control(int offset, uint8_t value);
  void Start(uint8_t code);
  void Finish();
  uint8_t Run(uint8_t code);
  uint8_t Epcs(int sub);
  uint8_t ReadFlash(uint32_t address, int length);
  uint8_t WriteFlash(uint32_t address, int length);
  uint8_t Erase(uint32_t address);
  void Load(uint32_t address);
  uint8_t Unlock();
  void VersionBlock();
  uint32_t Address() const;
  int Length() const;
  void Trace(const std::string& text);
  void Fault(const std::string& text);
  // Whether a flash read or write of length bytes at address is one the board takes.
  bool FlashRange(const char* what, uint32_t address, int length);
  // A DPRAM byte as the PC side reads it.
  uint8_t Stuck(uint8_t value) const { return uint8_t((value & ~stuck0_) | stuck1_); }
  void PlaceLinkPhases();

  Unit* unit_ = nullptr;
  HostSpace* space_ = nullptr;
  std::unique_ptr<Window> window_;
  std::array<uint8_t, kDprBytes> dpram_{};
  std::map<int, uint8_t> farRegs_;  // registers beyond the DPRAM
  mutable Sectors sectors_;
  mutable bool shippedHeld_ = false;  // the shipped contents not yet put in
  int page_ = 0;

  bool silent_;
  int faultSub_;
  uint8_t faultStatus_;
  long busyReads_, eraseReads_;
  std::vector<uint8_t> firmware_, fpgaRevision_, flashId_, unlockSeq_;

  bool unlocked_ = false;
  int writeErrors_ = 0;
  int pending_ = -1;  // the code of the command running, -1 none
  long busyLeft_ = 0;
  uint8_t ruCause_, ruMode_;
  std::array<uint8_t, 3> ruCond_{};  // states C, B, A
  std::array<uint32_t, 3> ruValue_{};
  std::array<uint16_t, 4> watchdog_{};
  double restartSeconds_;
  double restartUntil_ = -1;  // Timer() at which a restart ends
  long cmdReads_ = 0;
  std::map<int, int> runs_;
  int faults_ = 0;
  std::vector<ControlWrite> controls_;
  std::array<uint8_t, 4> lastControl_{};
  std::map<int, int> pulses_;
  std::vector<uint32_t> loads_;
  std::vector<int> maps_;
  bool logging_ = false;
  std::vector<Access> log_;
  std::vector<FlashOp> flashOps_;
  std::vector<std::array<uint8_t, kLinkPhases>> linkPhases_;
  long linkPasses_ = 0;
  std::vector<RegWrite> pllWrites_;
  uint8_t stuck0_, stuck1_;
};

}  // namespace sim
