// The host board's NIOS II audio player, in the host FPGA module's space:
//   0xFF201680  run control, bit k: processor k runs (32-bit, reads back)
//   0xFF201684  window select: bits 3-0 target, bits 31-4 page of 16 KiB
//   0xFF201004  test point register: a plain register of the host module (other blocks
//               read its bytes too)
//   0xFF204000  the window onto the selected page; every page of every target keeps
//               what was written (the processors' program pages among them)
// Page 7 of target 1 is the player's own area (window offsets):
//   0x1B00  command byte: a write of 1 (start) or 2 (version) runs the command, if
//           processor 0 runs; the status byte 0x1B01 then reads 0xFF (as the command
//           block wrote it) for nios.answer_reads more reads, then nios.status (0 good).
//           Start keeps the rate byte at 0x1B02 (Rate); version answers nios.version at
//           0x1B02-0x1B04 when its status is 0.
//           With processor 0 stopped nothing answers.
//   0x1BA2  a byte written here posts the mailbox of that index (0 at 0x1BF8, 1 at
//           0x2DFC), kept in Posts with the mailbox as it stood and the option byte
//           (0x1BA3) as it was written before the post. While processor 0 runs
//           the posted mailbox is processed after nios.process_reads reads of the
//           processed counter (-1: never): the counter at 0x1BA4, read as a byte or as
//           a 32-bit word, goes up by one for each processed mailbox.
//   0x1BA8  the four dropped counters, 32-bit little-endian (nios.dropped.*).
//
// Protocol faults: a command byte other than 0, 1 and 2 (and 129 and 130, which head
// the command blocks), a command while the one before
// still runs, and a mailbox index other than 0 and 1 posted.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "sim/host_space.h"
#include "sim/protocol_faults.h"
#include "sim/unit.h"

namespace sim {

class NiosPlayer final : public Model {
 public:
  static constexpr uint32_t kRunCtl = 0xFF201680, kWinSel = 0xFF201684, kTestPoint = 0xFF201004;
  static constexpr uint32_t kWindow = 0xFF204000, kPageBytes = 16384;
  static constexpr uint32_t kPlayerSelect = 0x71;
  static constexpr uint32_t kCmd = 0x1B00, kSts = 0x1B01, kData = 0x1B02;
  static constexpr uint32_t kPosted = 0x1BA2, kOption = 0x1BA3, kProcessed = 0x1BA4, kDropped = 0x1BA8;
  static constexpr uint32_t kMbx0 = 0x1BF8, kMbxBytes = 4612;

  struct Post {
    int index;
    std::vector<uint8_t> mailbox;
    uint8_t option;
  };

  explicit NiosPlayer(const Scenario& scenario);
  const char* Name() const override { return "host audio player"; }
  void Attach(Unit& unit) override;
  // The accesses of the host space that reach the player.
  uint32_t SpaceRead(uint32_t address, int width);
  void SpaceWrite(uint32_t address, int width, uint32_t value);

  uint32_t RunCtl() const { return runCtl_; }
  uint32_t TestPoint() const { return space_ ? space_->Read(kTestPoint, 4) : 0; }
  // Every value written to the window select, in order.
  const std::vector<uint32_t>& Selects() const { return selects_; }
  // A page of a target as it stands (zero where nothing was written).
  std::vector<uint8_t> Page(int target, uint32_t page) const;
  const std::vector<Post>& Posts() const { return posts_; }
  // The processed counter as the player's area holds it.
  uint32_t Processed() const;
  int Rate() const { return rate_; }
  // Commands run (start and version both), answered or not.
  int Commands() const { return commands_; }

 private:
  using Bytes = std::vector<uint8_t>;
  class Port final : public SpaceDevice {
   public:
    explicit Port(NiosPlayer& player) : player_(player) {}
    uint32_t Read(uint32_t address, int width) override { return player_.SpaceRead(address, width); }
    void Write(uint32_t address, int width, uint32_t value) override { player_.SpaceWrite(address, width, value); }

   private:
    NiosPlayer& player_;
  };
  Bytes& Selected();
  uint8_t& Byte(uint32_t offset) { return Selected()[offset]; }
  bool InPlayer() const { return select_ == kPlayerSelect; }
  bool Running() const { return runCtl_ & 1; }
  void Command(int code);
  void CounterRead();

  Port port_{*this};
  long answerReads_, processReads_;
  uint8_t status_;  // what a command ends with (nios.status)
  std::array<uint8_t, 3> version_{};
  HostSpace* space_ = nullptr;
  uint32_t runCtl_ = 0, select_ = 0;
  std::map<uint32_t, Bytes> pages_;  // by select value with the page bits
  std::vector<uint32_t> selects_;
  // The command being answered: status reads still pending (-1 none).
  long statusLeft_ = -1;
  int pendingCmd_ = 0;
  FaultPort faults_{"NIOS audio player"};
  int rate_ = 0;
  int commands_ = 0;
  std::vector<Post> posts_;
  int queued_ = 0;        // posted mailboxes not yet processed
  long counterLeft_ = 0;  // counter reads until the first of them is processed
};

}  // namespace sim
