// The data every audio test shares: the numbering of the audio sources and outputs, the
// audio register space, the audio status reply of the host board, the transfer split
// between recorded and played channel groups, and the audio buffer geometry.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// --- Audio channel numbering (ZoveAudChanMap) ---
// Sources and outputs are numbered independently; numbers outside every range are not
// used.
struct AudChanRange {
  int first, last;
  const char* label;
};

struct ZoveAudChanMap {
  static constexpr std::array<AudChanRange, 5> kSources{{
      {0, 191, "DES"},        // de-embedded audio of the video inputs, six groups of 32
      {192, 199, "ANA_IN"},   // the analogue inputs
      {200, 215, "AES_IN"},   // the AES inputs
      {216, 407, "RVQ_AUD"},  // the host transfer engine's channels H0 to H191
      {512, 639, "MADI"},     // two MADI input links of 64 channels
  }};
  static constexpr std::array<AudChanRange, 5> kOutputs{{
      {0, 191, "EMB"},     // embedded into the video outputs
      {192, 203, "ANA"},   // the analogue outputs
      {204, 219, "AES"},   // the AES outputs
      {220, 283, "MADI1"},
      {284, 347, "MADI2"},
  }};
  static constexpr int kDesGroup = 32;     // de-embedded channels per video input
  static constexpr int kHostFirst = 216;   // source of host channel H0
  static constexpr int kHostChannels = 192;
};

// The range of a source or an output number; null for a number that is not used.
const AudChanRange* AudSourceRange(int source);
const AudChanRange* AudOutputRange(int output);

// --- Audio register space ---
// Registers are bytes 0 to 65535 written through the host mailbox; register N is the
// audio board's DPRAM byte kAudRegDpram + N.
inline constexpr int kAudRegDpram = 1024;
inline constexpr int kAudRegStd = 0;          // g50Hz XOR 1
inline constexpr int kAudRegZero = 1;         // 0
inline constexpr int kAudRegInphLo = 2;       // input phase, samples per frame at start
inline constexpr int kAudRegInphHi = 3;
inline constexpr int kAudRegPho = 4;          // output phase 0 to 255
inline constexpr int kAudRegTfTbl = 16;       // host transfer table, 2 bytes an entry
inline constexpr int kAudTfEntries = 192;
inline constexpr int kAudRegDebug = 20;
inline constexpr int kAudRegAsrcReset = 23;
inline constexpr int kAudRegPll = 42;         // 42 to 45: PLL and phase controls
inline constexpr int kAudRegLinkPhase = 48;   // 48 to 53: the six measured link phases
inline constexpr int kAudLinkPhases = 6;
inline constexpr int kAudRegSwoTbl = 400;     // output switch table, 2 bytes an entry
inline constexpr int kAudSwoEntries = 348;
inline constexpr int kAudRegGainTbl = 1096;   // input gains, then output gains
inline constexpr int kAudGainInputs = 344;
inline constexpr int kAudGainOutputs = 348;
inline constexpr int kAudGainEntries = kAudGainInputs + kAudGainOutputs;  // AudGainTbl
inline constexpr int kAudGainMax = 135;

// --- Audio status reply (AudStatusReply) ---
// What the host board leaves in its mailbox window once command 0x9A is acknowledged.
struct AudStatusReply {
  static constexpr uint32_t kPeaksAt = 16, kPeaks = 536;      // one byte a source channel
  static constexpr uint32_t kRxStatusAt = 552, kRxStatus = 64;  // the "8420" receiver
  static constexpr uint32_t kFillAt = 616;                      // 16-bit little-endian each
  static constexpr uint32_t kLockStaAt = 1000, kAtfgirAt = 1001, kIwphAt = 1002, kLockErrAt = 1003;

  std::array<uint8_t, kPeaks> peaks{};
  std::array<uint8_t, kRxStatus> rxStatus{};
  std::array<uint16_t, ZoveAudChanMap::kHostChannels> fill{};  // elastic buffer of each host channel
  uint8_t lockSta = 0, atfgir = 0, iwph = 0, lockErrCnt = 0;
};
// Reads the reply from the window (the command must have been acknowledged).
void RdAudStatusReply(AudStatusReply& reply);

// --- Transfer split ---
// Host transfer channels 4g to 4g + 3 form group g. Groups 0 to P - 1 are played, P to
// G - 1 recorded.
struct AudTfSplit {
  const char* letter;
  int record, play, groups, rwComBuf, contRes;
};
inline constexpr std::array<AudTfSplit, 8> kAudTfSplits{{
    {"R", 48, 0, 48, 0, 0},
    {"A", 24, 24, 48, 0, 0},
    {"B", 12, 36, 48, 1, 0},
    {"C", 36, 12, 48, 0, 0},
    {"Z", 24, 24, 48, 0, 1},
    {"M", 1, 47, 48, 1, 0},
    {"P", 0, 48, 48, 0, 0},
    {"X", 24, 24, 48, 1, 0},
}};

// The split of a transfer mode letter. An unknown letter turns the text into "?" and
// leaves the five values as they were.
void GetTfModeSplit(std::string& mode, int& record, int& play, int& groups, int& rwComBuf, int& contRes);

// --- Audio buffer geometry ---
struct AudBufGeom {
  std::array<int, 5> fieldSamples;  // samples in fields 0 to 4
  int length;                       // N: samples in the buffer
  int recordUnits;                  // U: 128-byte HBUF units of one channel record
  int packedGroups;                 // groups of four values packed into a record
};
// From g50Hz and gZove_ABuf_Nfld (5 fields, 2 fields, otherwise one).
AudBufGeom GetAudBufGeom(int is50Hz, int fields);
