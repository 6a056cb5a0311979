/*
 * Drives the player through a paged window: each public operation first writes the page select for
 * its target, then reads or writes the command block, the mailboxes or the counters. Commands
 * write a block holding a pending status, then the command byte, and poll the status until it no
 * longer reads pending. Mailbox images are byte arrays edited as little-endian words under masks,
 * so a preset changes only the bits it owns. The presets fill the two images and the five field
 * images in G.gNios, and a post copies one image to its mailbox before announcing the index.
 */
#include "audio/nios_player.h"

#include <array>
#include <span>

#include "access/host_qmm.h"
#include "access/mod_blocks.h"
#include "audio/nios_ctl.h"
#include "audio/nios_hbuf.h"
#include "audio/settings.h"

namespace {

constexpr int kCmdStart = 1, kCmdVersion = 2;
// kPending (0xFF) is written into the command block as its status byte, and NiosCmdWait polls
// while that status still reads it.
constexpr int kBlockStart = 129, kBlockVersion = 130, kPending = 0xFF;
// reads caps the polling and limit sets the timeout; for example, if start finishes after 50,000
// polls the loop ends there, yet 50,000 ≥ 10,000 still reports a timeout.
constexpr int kStartReads = 100000, kStartLimit = 10000;
constexpr int kVersionReads = 10000, kVersionLimit = 1000;
// Words 2 and 3 of a two-source entry take this value instead of a block address.
constexpr uint32_t kTwoSourceFill = 0x10000000;
constexpr uint32_t kW6 = 0x01000000;
constexpr uint32_t kFullWeight = 0x01000000;
// Bits the presets own in words 4 and 5 of a play entry and in words 0 and 2 of a
// routing entry.
constexpr uint32_t kW4Bits = 0x010FFFFF, kW5Bits = 0x3F0FFFFF;
constexpr uint32_t kRoute0Bits = 0x67FFFFFF, kRoute2Bits = 0x0000FFFF;
// All 64 routing entries are written, and the count byte is set to 64.
constexpr int kRoutes = 64, kRouteCount = 64;

// One preset per digit key, laid out as entry count, source count, the w4 and w5 bits, whether it
// is a mix, and the routing weights.
struct NiosPreset {
  const char* message;
  int entries;       // 64 or 128
  int sources;       // 2 or 4: w0 steps by sources x stride
  uint32_t w4, w5;   // bits 19-0 of w4; w5 as written
  bool mix;
  uint32_t weights;  // routing word 3
};

constexpr std::array<NiosPreset, 10> kNiosPresets{{
    {"Setting Mono Play @100%...", 64, 2, 0, 0x03000000, false, 0x01000000},
    {"Setting Mono PlayVar @300%...", 128, 4, 0, 0x01000000, false, 0x01000000},
    {"Setting Mono PlayVar @50%...", 64, 2, 0x77FFF, 0x0100000A, false, 0x01000000},
    {"Setting Mono PlayVar @-200%...", 64, 4, 0, 0, false, 0x01000000},
    {"Setting Mono PlayVar @-50%...", 64, 2, 0x77FFF, 0x0000000A, false, 0x01000000},
    {"Setting MIX 100%...", 128, 2, 0, 0x03000000, true, 0x01000000},
    {"Setting MIX Playvar @300%...", 128, 4, 0, 0x01000000, true, 0x00800080},
    {"Setting MIX Playvar @50%...", 128, 2, 0x77FFF, 0x0100000A, true, 0x00800080},
    {"Setting MIX Playvar @-200%...", 128, 4, 0, 0, true, 0x00800080},
    {"Setting MIX Playvar @-50%...", 128, 2, 0x77FFF, 0x0000000A, true, 0x00800080},
}};

// Five-field presets: w5 and the mix's w6 and weights by field.
constexpr std::array<uint32_t, kNiosFields> k5FW5{0x03000000, 0x0B000000, 0x13000000, 0x03000000, 0x03000000};
// Word 6 of each mix entry by field; mono fields keep kW6 for every field.
constexpr std::array<uint32_t, kNiosFields> k5FMixW6{kW6, kW6, 0x00100000, 0x00400000, kW6};
constexpr std::array<uint32_t, kNiosFields> k5FMixWeights{0x01000000, 0x00C00040, 0x00800080, 0x004000C0,
                                                          0x00000100};

uint32_t MbxWord(const NiosMbx& m, int at) {
  // Little-endian: bytes 0x78 0x56 0x34 0x12 at at..at+3 give 0x12345678.
  return uint32_t(m[size_t(at)]) | uint32_t(m[size_t(at) + 1]) << 8 | uint32_t(m[size_t(at) + 2]) << 16 |
         uint32_t(m[size_t(at) + 3]) << 24;
}

void MbxSet(NiosMbx& m, int at, uint32_t value, uint32_t bits = 0xFFFFFFFF) {
  // Read-modify-write: only the bits in bits come from value; for example, the word 0xAABBCCDD
  // with value 0x11 and bits 0xFFFF becomes 0xAABB0011.
  const uint32_t v = (MbxWord(m, at) & ~bits) | (value & bits);
  for (int i = 0; i < 4; ++i) m[size_t(at + i)] = uint8_t(v >> (8 * i));
}

// Entry 2, word 5 is at byte 2 × 28 + 20 = 76.
int PlayAt(int e, int w) { return e * kNiosPlayEntryBytes + w * 4; }
// Routing entry 63, word 3 is at 3584 + 1008 + 12 = 4604, and its last byte, 4607, sits just
// before the count byte at 4608.
int RouteAt(int r, int w) { return kNiosRouteAt + r * kNiosRouteBytes + w * 4; }

void SelectPlayer(int target) { WrQmm32(kNiosWinSel, kNiosPlayerPage + target); }

// One play entry: the sources from w0 (two: w1 the next block, w2 and w3 the filler;
// four: the next three blocks), w4, w5 and w6.
void SetPlayEntry(NiosMbx& m, int e, uint32_t w0, int sources, uint32_t w4, uint32_t w5, uint32_t w6) {
  const uint32_t s = uint32_t(NiosStride());
  MbxSet(m, PlayAt(e, 0), w0);
  // Word 1 always takes the next block, w0 plus one stride.
  MbxSet(m, PlayAt(e, 1), w0 + s);
  MbxSet(m, PlayAt(e, 2), sources == 4 ? w0 + 2 * s : kTwoSourceFill);
  MbxSet(m, PlayAt(e, 3), sources == 4 ? w0 + 3 * s : kTwoSourceFill);
  MbxSet(m, PlayAt(e, 4), w4, kW4Bits);
  MbxSet(m, PlayAt(e, 5), w5, kW5Bits);
  MbxSet(m, PlayAt(e, 6), w6);
}

void SetRoute(NiosMbx& m, int r, uint32_t offset, uint32_t entries, uint32_t weights) {
  MbxSet(m, RouteAt(r, 0), offset, kRoute0Bits);
  MbxSet(m, RouteAt(r, 1), entries);
  // Clears the low 16 bits of word 2 and leaves the high 16 bits as the image held them.
  MbxSet(m, RouteAt(r, 2), 0, kRoute2Bits);
  MbxSet(m, RouteAt(r, 3), weights);
}

// Polls the command status while it reads pending, at most reads times; the status
// read once more, and whether the polls reached the limit.
int NiosCmdWait(int reads, int limit, bool& timeout) {
  int polls = 0;
  while (polls < reads && RdQmm8(kNiosCmdSts) == kPending) ++polls;
  timeout = polls >= limit;
  // The status is read once more after the polls, so the result is its current value, including
  // 0xFF when the polls ran out.
  return RdQmm8(kNiosCmdSts);
}

// The four dropped counters, little-endian, from the window as selected.
void ReadDropped() {
  int32_t bytes[16] = {};
  RdModBlk8(kNiosDropped, 0, 16, bytes);
  for (int c = 0; c < 4; ++c) {
    uint32_t v = 0;
    // The block read gives one byte per int32, so each is masked to 8 bits; for example, bytes 01
    // 02 00 00 give 513.
    for (int i = 0; i < 4; ++i) v |= uint32_t(bytes[c * 4 + i] & 0xFF) << (8 * i);
    G.gNios.dropped[size_t(c)] = v;
  }
}

}  // namespace

uint32_t NiosPlayWord(const NiosMbx& m, int e, int w) { return MbxWord(m, PlayAt(e, w)); }
uint32_t NiosRouteWord(const NiosMbx& m, int r, int w) { return MbxWord(m, RouteAt(r, w)); }

int NiosStride() { return NiosFieldLines(G.gNios.rate); }

void NiosIniPlayVars() {
  NiosPlayVars& p = G.gNios;
  p.index = 0;
  p.phase = 0;
  p.rate = 50;
  // Only the two play images are cleared; the five field images keep their contents.
  for (NiosMbx& m : p.img) m.fill(0);
  p.lastPosted = 0;
  p.option = 0;
  p.processed = 0;
  p.dropped.fill(0);
}

int NiosStartAudio(int target) {
  SelectPlayer(target);
  // The rate goes into the block as a byte (50 or 60) after the start block code and the pending
  // status.
  const int32_t block[] = {kBlockStart, kPending, G.gNios.rate};
  WrModBlk8(kNiosCmd, 0, 3, block);
  WrQmm8(kNiosCmd, kCmdStart);
  bool timeout = false;
  const int status = NiosCmdWait(kStartReads, kStartLimit, timeout);
  return timeout ? kNiosTimeout : status;
}

void NiosGetVersion(int target, std::string& text) {
  SelectPlayer(target);
  const int32_t block[] = {kBlockVersion, kPending};
  WrModBlk8(kNiosCmd, 0, 2, block);
  WrQmm8(kNiosCmd, kCmdVersion);
  bool timeout = false;
  const int status = NiosCmdWait(kVersionReads, kVersionLimit, timeout);
  if (timeout) {
    text = "Timeout !!!";
  } else if (status != 0) {
    text = "Error, sts: " + std::to_string(status);
  } else {
    int32_t v[3] = {};
    RdModBlk8(kNiosCmdData, 0, 3, v);
    // The three bytes from the data area are shown in order as a.b.c.
    text = "ver. " + std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
  }
}

void NiosPostMbx(int target) {
  NiosPlayVars& p = G.gNios;
  SelectPlayer(target);
  // A non-zero index sends img[index] to mailbox 1; the announcement byte is written only after
  // the whole image.
  WrModBlkT(p.index == 0 ? kNiosMbx0 : kNiosMbx1, 0, kNiosMbxBytes, p.img[size_t(p.index)]);
  p.lastPosted = p.index;
  WrQmm8(kNiosPosted, p.index);
}

void NiosPostMbxIndex(int target, int index) {
  NiosPlayVars& p = G.gNios;
  // Only the low bit of the index counts; for example, 3 posts image and mailbox 1.
  const int i = index & 1;
  SelectPlayer(target);
  WrModBlkT(i == 0 ? kNiosMbx0 : kNiosMbx1, 0, kNiosMbxBytes, p.img[size_t(i)]);
  WrQmm8(kNiosOption, p.option);
  p.lastPosted = i;
  WrQmm8(kNiosPosted, i);
}

void NiosToggleMbx() { G.gNios.index ^= 1; }

void NiosRdDropped(int target) {
  SelectPlayer(target);
  ReadDropped();
}

void NiosRdStats(int target) {
  SelectPlayer(target);
  // Only a byte is read here, so processed ranges from 0 to 255; NiosRdProcCnt reads the full
  // 32-bit word into the same field.
  G.gNios.processed = uint32_t(RdQmm8(kNiosProcCnt));
  ReadDropped();
}

void NiosRdProcCnt(int target) {
  SelectPlayer(target);
  uint32_t v = 0;
  RdQmm32(kNiosProcCnt, v);
  G.gNios.processed = v;
}

const char* NiosPresetMessage(int preset) { return kNiosPresets[size_t(preset)].message; }

void NiosFillPreset(int preset) {
  const NiosPreset& pr = kNiosPresets[size_t(preset)];
  const uint32_t s = uint32_t(NiosStride());
  for (NiosMbx& m : G.gNios.img) {
    for (int i = 0; i < pr.entries; ++i)
      SetPlayEntry(m, i, uint32_t(kNiosFirstLine) + uint32_t(pr.sources) * s * uint32_t(i), pr.sources, pr.w4,
                   pr.w5, kW6);
    for (int i = 0; i < kRoutes; ++i) {
      // Mix routes pair two entries, so for i = 5 the value is 0x000A000B; mono routes give i = 5
      // as 0x00050080.
      const uint32_t entries = pr.mix ? uint32_t(2 * i) << 16 | uint32_t(2 * i + 1) : uint32_t(i) << 16 | 128u;
      SetRoute(m, i, 0, entries, pr.weights);
    }
    m[kNiosCountAt] = kRouteCount;
  }
  // Presets 0 and 1 leave the option byte as it was; every other preset clears it.
  if (preset >= 2) G.gNios.option = 0;
}

void NiosFill5F(bool mix) {
  const uint32_t s = uint32_t(NiosStride());
  for (int f = 0; f < kNiosFields; ++f) {
    NiosMbx& m = G.gNios.fields[size_t(f)];
    const uint32_t fs = uint32_t(f) * s;
    // Mono fields fill 64 entries and mix fields fill 128, always with two sources.
    for (int i = 0; i < (mix ? 128 : 64); ++i) {
      // In a mix, odd entries read from field f + 4; for example, with a stride of 23 and f = 1,
      // even entries start at first + 23 and odd ones at first + 115.
      const uint32_t w0 = uint32_t(kNiosFirstLine) + (mix && i % 2 ? uint32_t(f + 4) * s : fs);
      SetPlayEntry(m, i, w0, 2, 0, k5FW5[size_t(f)], mix ? k5FMixW6[size_t(f)] : kW6);
    }
    for (int i = 0; i < kRoutes; ++i) {
      // A mix gives all 64 routes the same pair for the field; for example, field 2 gives
      // 0x00040005.
      const uint32_t entries = mix ? uint32_t(2 * f) << 16 | uint32_t(2 * f + 1) : uint32_t(i) << 16 | 128u;
      SetRoute(m, i, fs, entries, mix ? k5FMixWeights[size_t(f)] : kFullWeight);
    }
    m[kNiosCountAt] = kRouteCount;
  }
  G.gNios.option = 0;
}
