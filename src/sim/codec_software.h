// The software of each codec module as the codec tunnel reaches it (CodecTunnel hands it
// these frames): its component versions and its packed log file.
//   0x24  component versions: byte 2 the part (0 the codec, 1 the network encoder), byte
//         3 the most entries asked. Reply byte 2 the number of entries N, then N entries
//         of 23 bytes from byte 3: the name in 16 bytes padded with zeros, the major,
//         minor and patch versions, three zero bytes, the licence code. The module
//         answers every entry of its list that the reply holds, whatever the most asked:
//         the caller keeps what it has room for.
//   0x34  in a 3-byte frame (the DSP log's frames, 4 and 8 bytes long, are the DSP's,
//         codec_dsp.h): byte 2 = 0 packs the log into its archive (reply 3 bytes); byte
//         2 = 1 hands out the next piece (reply 516 bytes): bytes 2-3 its length (16 bits
//         signed, low byte first), the piece from byte 4, the rest zero. Pieces hold 512
//         bytes, the last one fewer; after a whole last piece comes an empty one; once
//         the archive is out every further piece is empty. Packing again starts over.
// Every module answers alike (its own counts of pieces).
//
// Scenario: codec.components.codec and codec.components.net, the lists of the two parts
// ("<name>:<major>.<minor>.<patch>:<licence>", decimal; a shipped module's software lists
// its codec, libavcodec and x264, and its network encoder and libsrt; empty: a software
// that lists none); codec.log.bytes, the archive's
// length (byte i is i AND 0xFF); codec.log.fail, the exchange answered with a bad
// acknowledge (0x01; 0 the pack, n the n-th piece after it, -1 none); codec.log.bad_len,
// a length that the second piece reports in place of its own (0 none).
//
// Protocol faults: a version request of a part other than 0 or 1 or shorter than 4
// bytes, a log frame of a sub-command other than 0 or 1, and a piece asked for before the
// archive was packed.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecSoftware final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr uint8_t kVersions = 0x24, kLog = 0x34;
  static constexpr size_t kLogFrameLen = 3;
  static constexpr int kNameBytes = 16, kEntryBytes = 23, kFirstEntry = 3;
  // Entries a part may list: as many as a 512-byte reply holds.
  static constexpr int kMostEntries = (512 - kFirstEntry) / kEntryBytes;
  static constexpr int kPiece = 512, kPieceData = 4, kPieceReply = kPieceData + kPiece;
  static constexpr uint8_t kBadAck = 0x01;

  struct Component {
    std::string name;
    uint8_t major = 0, minor = 0, patch = 0, licence = 0;
  };
  // A frame it took: the module and the frame's bytes.
  struct Request {
    int module;
    std::vector<uint8_t> frame;
  };

  explicit CodecSoftware(const Scenario& scenario);
  const char* Name() const override { return "codec software"; }
  // Gives the codec tunnel these frames: after CodecTunnel.
  void Attach(Unit& unit) override;

  // Whether a frame is one of these (by its code and, for 0x34, its length).
  static bool Takes(std::span<const uint8_t> in);
  // Carries out such a frame for module m: the request in, the reply (already holding
  // the request, cut to the reply length) in out; ack receives the acknowledge. Why it
  // refuses the frame (malformed or out of order), null when it answered.
  const char* Execute(int m, std::span<const uint8_t> in, std::span<uint8_t> out, uint8_t& ack);

  // The archive the log packs into.
  const std::vector<uint8_t>& Archive() const { return archive_; }
  const std::vector<Request>& Requests() const { return requests_; }

 private:
  struct LogState {
    bool packed = false;
    size_t sent = 0;  // bytes handed out
    int pieces = 0;   // pieces asked for since the pack
    bool done = false;
  };
  const char* Versions(std::span<const uint8_t> in, std::span<uint8_t> out);
  const char* Log(int m, std::span<const uint8_t> in, std::span<uint8_t> out, uint8_t& ack);

  std::array<std::vector<Component>, 2> parts_;
  std::vector<uint8_t> archive_;
  long fail_, badLen_;
  std::array<LogState, kModules> logs_;
  std::vector<Request> requests_;
};

// "<name>:<major>.<minor>.<patch>:<licence>": a name of 1 to 16 characters (no ":"),
// three versions and a licence code, each decimal 0 to 255 ("x264:1.2.3:1").
bool ParseComponent(const std::string& entry, CodecSoftware::Component& c);
// At most kMostEntries entries, each a component.
bool CheckComponents(const std::vector<std::string>& entries, std::string& bad);
// Sizes of the low-resolution pictures in units of 128 bytes, decimal 0 to 512 ("20").
bool ParseLrSize(const std::string& entry, int& size);
bool CheckLrSizes(const std::vector<std::string>& entries, std::string& bad);

}  // namespace sim
