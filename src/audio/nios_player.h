// The host board's NIOS II audio player as the test menu drives it: its command block
// (start, version), the two play mailboxes, the statistics, and the presets that fill
// the mailbox images. The state (rate, images, counters) is the audio settings' gNios.
//
// A play mailbox (4612 bytes, little-endian words): play entries 0 to 127 of seven words
// from byte 0, routing entries 0 to 63 of four words from byte 3584, the count byte at
// 4608. The presets write only their own fields; every other bit keeps what the image
// held.
#pragma once
#include <cstdint>
#include <string>

#include "settings/audio_vars.h"

inline constexpr int kNiosPlayEntryBytes = 28;
inline constexpr int kNiosRouteAt = 3584;
inline constexpr int kNiosRouteBytes = 16;
inline constexpr int kNiosCountAt = 4608;
// The status NiosStartAudio gives on a timeout.
inline constexpr int kNiosTimeout = 221;

// Word w of play entry e and of routing entry r.
uint32_t NiosPlayWord(const NiosMbx& m, int e, int w);
uint32_t NiosRouteWord(const NiosMbx& m, int r, int w);

// Index and cadence 0, rate 50, the two images, the last posted index, the option byte
// and the counters cleared (the five-field images stay).
void NiosIniPlayVars();
// Start command with the field rate: 0 good, kNiosTimeout when the status took 10,000 or
// more reads, else the player's status.
int NiosStartAudio(int target);
// Version command: "ver. a.b.c", "Timeout !!!" (1,000 or more reads) or "Error, sts: "
// and the status.
void NiosGetVersion(int target, std::string& text);
// Writes the image of the current index to its mailbox and announces the index.
void NiosPostMbx(int target);
// The other post (no menu key uses it): the image of the index given (0 or 1) to that
// mailbox, then the option byte (0xFF205BA3), then the index announced (0xFF205BA2).
// The current index is left as it is.
void NiosPostMbxIndex(int target, int index);
void NiosToggleMbx();
// The processed count (its byte) and the four dropped counters; the processed count as
// a 32-bit word; the four dropped counters alone (no menu key uses it).
void NiosRdStats(int target);
void NiosRdProcCnt(int target);
void NiosRdDropped(int target);

// Keys 0 to 9: the preset into both images; its message (row 22 of the menu).
const char* NiosPresetMessage(int preset);
void NiosFillPreset(int preset);
// Keys A (mono) and B (mix): the five-field images.
void NiosFill5F(bool mix);
// The stride of one field: 23 lines at rate 50, else 19.
int NiosStride();
