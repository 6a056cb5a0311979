// The audio tests: their part of the shared settings (the audio work buffer, the gain
// table and the audio board's flash unlock sequence).
#pragma once
#include <array>
#include <cstdint>

#include "base/barray.h"
#include "settings/shared_vars.h"

// Bytes of the sequence the audio board's firmware checks before it takes flash writes
// and erases.
inline constexpr int kJ3mUnlockLen = 18;

// The host board's audio player: one play mailbox as the program builds it (all words
// little-endian), and the player state kept for the whole run.
inline constexpr int kNiosMbxBytes = 4612;
inline constexpr int kNiosFields = 5;
using NiosMbx = std::array<uint8_t, kNiosMbxBytes>;

struct NiosPlayVars {
  int rate = 50;   // field rate: 50 or 60
  int index = 0;   // current mailbox: 0 or 1
  int phase = 0;   // field counter of the 59.94 Hz cadence (0 to 4)
  std::array<NiosMbx, 2> img{};
  std::array<NiosMbx, kNiosFields> fields{};  // the five-field sequence
  int lastPosted = 0;
  int option = 0;
  uint32_t processed = 0;
  std::array<uint32_t, 4> dropped{};
};

struct AudioVars {
  // Gain levels 0 to 135 of the 344 audio inputs (0..343) and the 348 audio outputs
  // (344..691), kept for the whole run; 104 is the default level.
  BArr<int32_t> AudGainTbl;  // 0..691
  // The audio board's flash unlock sequence; it must match what the board's firmware
  // checks. It is a key: nothing shows or logs it.
  std::array<uint8_t, kJ3mUnlockLen> gJ3mUnlockSeq{};
  // The audio player test's state.
  NiosPlayVars gNios;

  // Work arrays.
  BArr<uint8_t> gMp2Buf;             // 0..8191
};

inline constexpr int kAudGainDefault = 104;

// The part back to its defaults, arrays allocated with all elements 0 (the gain table
// with every level at its default).
void InitAudioVars(AudioVars& g);

struct AudioView : virtual SubsystemVars, virtual AudioVars {};

namespace audio_layer {
// This subsystem's view of the one settings record.
extern AudioView& G;
}  // namespace audio_layer
