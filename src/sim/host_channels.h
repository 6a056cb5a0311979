// What the simulated host processor does with the codec channel commands: the channel
// data areas of the codec modules (0x52, 0x55), the channel tables (0xA4, and 0xA2 in
// its codec form), the record tables (0xB6), the output controls (0xA3), the
// interpolation mode (0xA7), the channel configuration (0xAA) and the module-DPRAM
// register queue (0xA9). Everything written reads back as it was stored; every byte
// starts at 0.
//
// - Channel data area: 256 blocks of 32 bytes per codec module. It is the module's
//   DPRAMs too: register r of DPRAM d is area byte d x 2048 + r. Bytes 976 to 991 (the
//   time code the module extracts) read as its partner's (modules 0-1, 2-3, 4-5, 6-7)
//   bytes 960 to 975 (the time code the partner inserts). On generation 3, once the
//   module's 0x1C06 was written with bit 15 set, bytes 0x300 to 0x303 read its field
//   count (CodecN3mDebug), high byte first. A module that is not
//   fitted (codec.modules) answers kNoModule; a write that would run past the area's
//   end is answered kBadRequest and nothing is written. Bit 2 of byte 5 tells the
//   module's direction: a playback start (0xA1) sets it on the module that plays (byte
//   4), a recording start (0xA0) clears it on the module that records (byte 2, its low
//   nibble); starts for modules that are not fitted change nothing.
// - Channel tables are kept per channel index (byte 2): 256 entries of 8 bytes, and a
//   second part of 4 bytes per entry that the codecs fill. A read or write from entry e
//   (bytes 4-5) covers entries e to e + 63: a read gives each entry as its 8 bytes,
//   then its 4 bytes of the second part; entries past the table's end read as zeros
//   and are not written.
// - A playback start (0xA1) makes its module (byte 4) output the fields the start names.
//   Forms 0 and 1 play one stream on channel 0: the table of the source (byte 2). The
//   dual-channel form 2 plays two streams of the source module (byte 2, low nibble):
//   stream 0, the table of its channel 0 from the start's base, goes out on the source
//   channel s (byte 2, high nibble); stream 1, the table of its channel 1 from the base
//   + the second address value (bytes 12-15), goes out on channel s + the link code
//   (byte 5, signed; 0 plays stream 0 alone). So "Ch01" (s 0, link 1) plays the tables
//   of channels 0 and 1 on channels 0 and 1, and "Ch10" (s 1, link -1) swaps them.
//   Field f of a stream is entry f mod the start's field count (bytes 6-7) of its
//   table, LC units long (64 bytes with bit 5 of the playing module's DPRAM register
//   992, else 8), read from picture memory at the stream's address + f x the field
//   slot (below). The latest start counts.
// - A recording start (0xA0) makes the module record, for channel c (channel 0; channels
//   0 and 1 in form 2): while its partner (modules 0-1, 2-3, 4-5 and 6-7 are pairs)
//   plays, the partner's output of channel c byte for byte; otherwise (every input
//   alike) the unit's test picture, a fixed field of codec.record.bytes bytes
//   (TestPicture). Field f is written to picture memory from the start's base (bytes
//   8-11) + c x its second address value (bytes 12-15, form 2 only) + f x the field
//   slot: 0x4000 bursts when bit 5 of the module's DPRAM register 992 (DPRAM 0) is set,
//   else 0x1000. Its entry becomes entry f of the table of channel index c x 16 +
//   module: TC (bytes 0-3) the unit's count of fields recorded, rising by one a field;
//   LC (bytes 4-5) the length in 64-byte units with that bit, else in 8-byte units,
//   rounded up; Fi (byte 6) the field's parity f AND 1; Sf (byte 7) kTestSf; the second
//   part the length in 32-bit words. Fields past the table's 256 entries, and those that
//   would run past picture memory, are not recorded. A module of codec.record.length
//   records fields of its length (cut, or padded with zeros), and one of
//   codec.record.flip has the byte at its offset inverted in every field (of the
//   channel codec.record.flip.channel only, when it is 0 or 1).
//   The start also writes the fields' low-resolution proxies (host_proxies.h).
//   The recording goes on: at every field time of the genlock's standard after the
//   start (Genlock::Fields) the module records its next field in turn again (field 0,
//   1, ..., the start's count, then 0 again), as above and with the input as it is
//   then, until the module's next start (playback or recording) or a codec stop (43)
//   reaches it (CodecTunnel::OnCodecStop). Each module's recording keeps its own start,
//   so modules that record at once each write their own place; where those places meet
//   (the D8-MIX check has every module record at one base), the recording started last
//   writes last, so its fields are what stays there. The fields owed are
//   written before each picture memory move, table load and compare
//   (HostServices::OnPictureAccess), each start and each channel table write: at most
//   the last count of them (the earlier ones would be written over), the TC counting
//   every one. The proxies are written once per start; the fields recorded again change
//   none. Without a running genlock the fields of the start stay as they are.
// - Record tables are kept per channel index (byte 2) and table selector (byte 4), in
//   the mailbox's order; a read of more records than were written gives zeros for the
//   rest. Byte 3 other than 0 or 1 is an unknown command.
// - The module-DPRAM queue is checked as a whole before any of it is carried out: a
//   queue that runs past the mailbox, a group whose count runs past the queue or past
//   register 2047, or a lane field of 4 to 6 is answered kBadRequest. A group with lane
//   field 7 writes every fitted module, one with lane l the module l + 4 × (bit 7 of
//   the count byte); writes to modules that are not fitted are dropped. After each
//   queue the status request (byte 2 = 2) answers "not yet" (1 at byte 2)
//   host.mdprv.busy times, then 0.
//
// - Encoder statistics: codec module 0 keeps them in its channel data area, as they
//   stand at the genlock field of each read (fields begun since the genlock started,
//   frames when progressive): the time code 0x3B4-0x3B7 (high byte first) and the
//   primary picture counter 0x302 rise by one a field; every codec.n4mstat.skip-th
//   field the time code steps by two with one picture. The primary size 0x304-0x307 is
//   codec.n4mstat.size; the secondary counter 0x303 and size 0x308-0x30B are 0; the
//   level 0x301 is 64, LCM 0x3E4-0x3E5 0x5000 and LCT 0x0C-0x0D 0x4000 (low byte
//   first). Once the module's 16-bit codec register 0x1C06 has bit 15 set, bytes 0x300
//   to 0x303 are the generation-3 field counter's, and the statistics leave them.
// 0xA2 is a channel table read when its request wrote bytes 2 to 5 and not byte 6; its
// other form, the download step, is the host services model's (host_services.h).
//
// Protocol faults: every request answered kBadRequest, and a byte 3 of 0xB6 or a byte 2
// of 0xA9 it does not know. A module that is not fitted is no fault (kNoModule).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "sim/unit.h"

namespace sim {

class HostServices;

class HostChannels final : public Model {
 public:
  static constexpr uint8_t kNoModule = 0x0C;
  static constexpr uint8_t kBadRequest = 0x0D;
  static constexpr int kAreaBytes = 256 * 32;
  static constexpr int kTableEntries = 256;
  static constexpr int kBlockEntries = 64;  // entries of one read or write
  static constexpr uint8_t kTestSf = 0x12;
  static constexpr int kDprams = 4;
  static constexpr int kDprRegs = 2048;
  static constexpr int kRecBytes = 16;
  // Where the channel data area tells the direction: bit 2 of byte 5, set while playing.
  static constexpr int kDirByte = 5;
  static constexpr uint8_t kDirPlay = 0x04;

  using Area = std::array<uint8_t, kAreaBytes>;
  struct ChannelTable {
    std::array<uint8_t, kTableEntries * 8> written{};
    std::array<uint8_t, kTableEntries * 4> second{};
  };
  // The test picture's field: length bytes, the same at every recording.
  static std::vector<uint8_t> TestPicture(size_t length);
  using Record = std::array<uint8_t, kRecBytes>;
  // One sent queue: the flag of byte 2 and its entries.
  struct Queue {
    int flag;
    std::vector<uint8_t> entries;
  };
  struct ChCfg {
    std::array<uint8_t, 12> bytes{};  // mailbox bytes 2 to 13
    bool extended = false;            // bytes 4-5 were 0x1B, 0xA5
  };

  explicit HostChannels(const Scenario& scenario);
  const char* Name() const override { return "host channels"; }
  void Attach(Unit& unit) override;

  // The channel data area of a module 0 to 7.
  Area& ChannelArea(int module) { return areas_[module & 7]; }
  ChannelTable& Table(int chanIndex16) { return tables_[chanIndex16 & 0xFF]; }
  // Fields recorded so far (the last TC given).
  uint32_t FieldsRecorded() const { return fieldCount_; }
  // Whether a module's recording is under way.
  bool RecordsOn(int module) const { return recordings_.count(module & 7) != 0; }
  // Writes the fields the recordings under way owe (the field times passed since).
  void CatchUp(Unit& u);
  // The records of a table in the mailbox's order.
  std::vector<Record>& Records(int chanIndex128, int selector) {
    return records_[{chanIndex128 & 0xFF, selector & 0xFF}];
  }
  // The output control value of a channel, -1 before any was set.
  int OutCtrl(int channel) const;
  // The interpolation mode, -1 before any was set.
  int InterpMode() const { return interp_; }
  // The last channel configuration, and how many were sent.
  const ChCfg& LastChCfg() const { return chCfg_; }
  int ChCfgCount() const { return chCfgCount_; }
  // A module-DPRAM register (module 0 to 7, DPRAM 0 to 3, register 0 to 2047).
  uint8_t DprReg(int module, int dpram, int reg) const;
  const std::vector<Queue>& Queues() const { return queues_; }
  int StatusRequests() const { return statusRequests_; }

 private:
  uint8_t WriteBlock(Unit& u);
  uint8_t ReadBlock(Unit& u);
  uint8_t WriteTable(Unit& u);
  uint8_t ReadTable(Unit& u);
  uint8_t RecordTable(Unit& u);
  uint8_t MDprv(Unit& u);
  // The latest playback start of a module.
  struct Play {
    int form = 0, source = 0, sourceChannel = 0, link = 0;
    uint32_t fields = 0, base = 0, second = 0;
  };
  // A recording under way: its start, the field time last recorded and the field it
  // records next.
  struct Rec {
    std::array<uint8_t, 21> start;
    int64_t field;
    uint32_t next;
    uint64_t order;  // of the starts: a later one writes its fields after an earlier one's
  };
  void RecordFields(Unit& u, const std::array<uint8_t, 21>& start);
  // Records field f of every channel of a start (what each receives taken first).
  void RecordField(Unit& u, HostServices& services, const std::array<uint8_t, 21>& start, uint32_t f);
  void WriteField(HostServices& services, const std::array<uint8_t, 21>& start, int c, uint32_t f,
                  const std::vector<uint8_t>& picture);
  void TakePlay(const std::array<uint8_t, 21>& start);
  // What a module records on a channel for field f.
  std::vector<uint8_t> Received(Unit& u, int module, int channel, uint32_t f);
  bool ExtUnits(int module) const;
  void EncoderStats(Unit& u);
  uint8_t RunQueue(Unit& u, const std::vector<uint8_t>& q);
  static bool Fitted(Unit& u, int module);

  std::map<int, Area> areas_;
  std::map<int, ChannelTable> tables_;
  std::map<std::pair<int, int>, std::vector<Record>> records_;
  std::map<int, int> outCtrl_;
  int interp_ = -1;
  ChCfg chCfg_;
  int chCfgCount_ = 0;
  std::vector<Queue> queues_;
  long busyAnswers_;
  long busyLeft_ = 0;
  int statusRequests_ = 0;
  size_t recordBytes_;
  int flipChannel_;  // the channel codec.record.flip spoils, -1 every channel
  uint32_t fieldCount_ = 0;
  std::map<int, Play> plays_;
  std::map<int, Rec> recordings_;  // by module
  uint64_t recStarts_ = 0;
  std::map<int, uint32_t> flips_, lengths_;  // by module
  int64_t statSkip_;
  uint32_t statSize_;
};

}  // namespace sim
