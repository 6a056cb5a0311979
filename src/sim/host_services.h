// What the simulated host processor does with its service commands: playback and
// recording starts on the codec channels (0xA1, 0xA0), the codec transfer table (0x98),
// picture memory moves (0xA5, 0xA6), the download of a file to its Linux with the update
// script it carries (0xA2, host form), shell lines (0xA1, host form) and the UDP service
// (0x91).
//
// - Playback and recording starts and the transfer table are taken (status 0) and kept
//   as they came, for tests and for the codec models (each start is also handed to the
//   model taught with OnCodecStart); a start form other than 0 to 2 is an unknown
//   command. 0x98 also loads the audio generator: its bytes are kept raw as well, for
//   the audio path, which reads them as its own entries (host_audio.h); the generator's
//   recording goes on in the picture memory as fields pass, brought up to date before
//   each move and each table load (OnPictureAccess).
// - Picture memory (HBUF) is a memory of its own, addressed in bursts of 128 bytes up to
//   PictureMemory::kBursts (of which it decodes the fitted size); a move copies bytes 1:1 between it and the mailbox from byte
//   256 (so the mailbox's big-endian words are its byte order). Every byte starts at 0; a
//   move past the last burst is answered kBadRequest and moves nothing.
// - Shell lines are recorded, never run.
// - A download collects the blocks of each stream (mode 1 starts a new one) at their
//   offsets; the end step closes the stream and reads the target path (byte 308) and
//   the script name (byte 564) from its header; the script is not run, but its run
//   takes host.linux.script_ms before the end step is acknowledged. The check step is
//   counted as a reboot of the host.
// - The UDP service hands each request to the UDP peer (udp_peer.h) and puts its reply,
//   cut to the reply limit, back from byte 32 with its count at 16; nothing received
//   costs the whole time-out on the platform clock and gives the count 0, with the
//   status 1 for a request that sent nothing; a peer's negative code is passed on. The
//   last kUdpHistory requests are kept (a unit that runs for hours serves millions).
// Blocks that would run past the bulk area (into the reset byte at 0x7FFD) are answered
// with the status kBadRequest and nothing is moved. Those, a start form other than 0 to
// 2 and an end step without a download are protocol faults.
//
// The codes 0xA1, 0xA2 and 0x91 carry two forms each, told apart by the bytes the request
// wrote (HostCpu::Wrote), never by what earlier commands left in the mailbox:
// - 0xA1 is a shell line when its request wrote bytes 2 and 3 as 0 and a text from byte
//   4 up to its closing 0 (by byte 253) and nothing after that 0; a playback start when
//   it wrote every byte of its form (2 to 12, 17 or 22 for forms 0 to 2). Anything else
//   is an unknown command.
// - 0xA2 is a download step when its request wrote bytes 2 to 5 as 0 and the step at 6
//   (1 end, 10 check, or 0 with bytes 7 to 15 written too); the channel table read,
//   which never writes byte 6, is the channel model's form (host_channels.h).
// - 0x91 is the UDP service when its request wrote every byte from 2 to 15; the old form
//   (byte 2 and perhaps 4 to 63) is unknown to this processor.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/host_cpu.h"
#include "sim/udp_peer.h"
#include "sim/unit.h"

namespace sim {

// The host board's picture memory, addressed in bursts of 128 bytes; storage is taken
// only for the bursts written. Its fitted size (host.hbuf.size) ends the addresses it
// decodes: a burst address is taken modulo the fitted bursts, so higher address bits
// reach the same memory. Faulty words (host.hbuf.faults) read with their given bits
// inverted, a data bit of every word (host.hbuf.stuck_bit, word bits as moved: the first
// byte the most significant) reads at host.hbuf.stuck_level, and a byte-address bit
// (host.hbuf.address_line) is not decoded: the addresses with it set reach the cells of
// those without it. What was written is kept as written. The mailbox moves and the
// storage transfer engine meet the same memory. The bursts are kept in pages of
// kPageBursts, taken when a burst of theirs is first written: the transfer tests move
// hundreds of megabytes, a few blocks of it at a time.
class PictureMemory {
 public:
  static constexpr uint32_t kBurst = 128;
  // Bursts 0 to kBursts - 1: every 32-bit burst address.
  static constexpr uint64_t kBursts = uint64_t(1) << 32;
  using Burst = std::array<uint8_t, kBurst>;
  struct Fault {
    uint32_t burst;  // as fitted (below Fitted())
    int word;        // 0 to 31; word 0 is bytes 0 to 3, the first the most significant
    uint32_t bits;
  };

  PictureMemory() = default;
  explicit PictureMemory(const Scenario& scenario);

  Burst Read(uint32_t burst) const;
  void Write(uint32_t burst, const Burst& bytes);
  // One byte at burst × 128 + offset.
  uint8_t Byte(uint32_t burst, uint32_t offset) const;
  // Bursts written so far.
  size_t BurstsWritten() const { return written_; }
  // The bursts fitted.
  uint64_t Fitted() const { return fitted_; }

 private:
  static constexpr uint32_t kPageBursts = 128;
  struct Page {
    std::array<Burst, kPageBursts> bursts{};
    std::bitset<kPageBursts> written;
  };
  uint32_t Decoded(uint32_t burst) const { return uint32_t((burst & ~burstLine_) % fitted_); }
  // The cells of a decoded burst: null when no burst of its page was written.
  const Burst* Cells(uint32_t at) const;
  std::unordered_map<uint32_t, std::unique_ptr<Page>> pages_;  // by decoded burst / kPageBursts
  size_t written_ = 0;
  uint64_t fitted_ = kBursts;
  std::multimap<uint32_t, Fault> faults_;  // by burst
  int stuckBit_ = -1, stuckLevel_ = 0;
  // The address bit not decoded: a bit of the burst address, or of the byte in a burst.
  uint32_t burstLine_ = 0, byteLine_ = 0;
};

class HostServices final : public Model {
 public:
  static constexpr uint8_t kBadRequest = 0x0D;
  static constexpr uint8_t kNothingReceived = 0x01;
  // UDP requests kept, the latest last.
  static constexpr size_t kUdpHistory = 4096;

  // A playback (code 0xA1) or recording (0xA0) start: the mailbox bytes 2 to 22.
  struct CodecStart {
    uint8_t code;
    std::array<uint8_t, 21> bytes;
    uint8_t At(int offset) const { return bytes[size_t(offset - 2)]; }
  };
  // The transfer table as loaded: rows × columns entries of five bytes, row by row; and
  // the mailbox bytes from 4 as they came, room for rows × columns entries of
  // kDirRawEntry bytes (cut at the bulk area's end).
  static constexpr uint32_t kDirRawEntry = 8;
  struct DirTable {
    int rows = 0, columns = 0;
    std::vector<std::array<uint8_t, 5>> entries;
    std::vector<uint8_t> raw;
  };
  struct Block {
    int mode;
    uint32_t count, offset;
  };
  struct Download {
    std::vector<uint8_t> stream;
    std::vector<Block> blocks;  // as they came
    bool ended = false;
    std::string path, script;  // from the header, at the end step
  };

  explicit HostServices(const Scenario& scenario)
      : hbuf_(scenario), scriptMs_(scenario.Number("host.linux.script_ms")), peer_(std::make_unique<UdpPeer>()) {}
  const char* Name() const override { return "host services"; }
  // Teaches the host processor its service commands (nothing without one).
  void Attach(Unit& unit) override;

  PictureMemory& Hbuf() { return hbuf_; }
  const std::vector<CodecStart>& CodecStarts() const { return starts_; }
  const DirTable& CodecDirTable() const { return dir_; }
  const std::vector<std::string>& ShellLines() const { return shell_; }
  const std::vector<Download>& Downloads() const { return downloads_; }
  int Reboots() const { return reboots_; }
  // The last kUdpHistory UDP requests, oldest first, and how many came in all.
  const std::deque<UdpRequest>& UdpRequests() const { return udp_; }
  long UdpRequestCount() const { return udpCount_; }

  UdpPeer& Peer() { return *peer_; }
  void SetUdpPeer(std::unique_ptr<UdpPeer> peer) { peer_ = std::move(peer); }
  // Whoever models the channels hears of each start taken.
  using StartListener = std::function<void(Unit&, const CodecStart&)>;
  void OnCodecStart(StartListener listener) { startListener_ = std::move(listener); }
  // Whoever records into the picture memory as time passes hears of every command that
  // moves picture memory or loads the table, before it is carried out (every listener,
  // in the order they came); a model that compares picture memory tells them too.
  using PictureListener = std::function<void(Unit&)>;
  void OnPictureAccess(PictureListener listener) { pictureListeners_.push_back(std::move(listener)); }
  void PictureAccess(Unit& u) {
    for (PictureListener& l : pictureListeners_) l(u);
  }

 private:
  uint8_t Start(Unit& u, uint8_t code);
  uint8_t Shell(Unit& u);
  uint8_t DirTableLoad(Unit& u);
  bool MoveFits(Unit& u, const char* what, uint32_t count, uint32_t burst);
  uint8_t HbufWrite(Unit& u);
  uint8_t HbufRead(Unit& u);
  uint8_t DownloadStep(Unit& u);
  uint8_t Udp(Unit& u);

  PictureMemory hbuf_;
  std::vector<CodecStart> starts_;
  DirTable dir_;
  std::vector<std::string> shell_;
  std::vector<Download> downloads_;
  int reboots_ = 0;
  long scriptMs_;
  std::deque<UdpRequest> udp_;
  long udpCount_ = 0;
  std::vector<uint8_t> udpReply_;  // kept: its room serves every request
  std::unique_ptr<UdpPeer> peer_;
  StartListener startListener_;
  std::vector<PictureListener> pictureListeners_;
};

}  // namespace sim
