// "Codec UnCompress" (Tq27n_LowResMenu, tq27n_menus.h): the low-resolution (proxy)
// picture path of a codec module. The module scales a channel's video down and writes
// the pictures by DMA into 32 buffers of its processor memory (0x1C000000 + n x
// 0x100000) with two stamp words each (+ 0x7FF00, + 0x7FF04); the menu starts and stops
// that DMA, chooses size, format word and interlaced mode, fetches, shows and saves
// pictures, grabs and checks audio, checks the stamps and captures them to "LRsync.txt".
//
// Module registers: the low-resolution block of all channels at 0x1B80, of channel c at
// 0x2380 + 0x800 c (+ 0 video mode, + 4 format word, + 0x3C test point); the audio
// control, capture counter and sample count at 0x23A0, 0x23A4, 0x23A8.
#pragma once
#include <cstdint>
#include <span>

#include "console/menu_kit.h"

inline constexpr int32_t kLrBlockAll = 0x1B80, kLrBlockStep = 0x800;
inline constexpr int32_t kLrAudioCtl = 0x23A0, kLrAudioCapture = 0x23A4, kLrAudioSamples = 0x23A8;
inline constexpr uint32_t kLrPictBase = 0x1C000000, kLrPictStep = 0x100000, kLrAudioBase = 0x1E000000;
inline constexpr uint32_t kLrStampS = 0x7FF00, kLrStampC = 0x7FF04;
inline constexpr int32_t kLrInterlaced = 0x1000000;

// The format words of the four picture sizes (352 x 288, 480 x 270, 640 x 360,
// 960 x 540) for an input standard family (gOutNewStd AND 6: 2 1080i, 4 720p, 6 1080p;
// 0 for any other family).
struct LrFmtRow {
  int family;
  int32_t word[4];
};
inline constexpr LrFmtRow LrFmtTable[] = {
    {2, {0x410220, 0x530221, 0x650220, 0x770220}},
    {4, {0x2E0, 0x1202E0, 0x2402E0, 0x2402E0}},
    {6, {0xC10440, 0xD30440, 0xE50440, 0xF70440}},
};

// What the menu keeps for one visit.
struct LowResState;
std::span<const MenuKey<LowResState>> LowResMenuKeys();

// The checks of the menu's keys "K", "G" / "g", "N", "*", "L" and ".".
// K: writes a pattern to the four channels' video mode registers and prints them read back.
void LrCheckRegs();
// G (16-bit samples) and g (32-bit): starts a capture, follows the sample count, stops it,
// checks the captured words' steps (at most nine mismatches printed); the audio mode
// becomes 0 or 2 and the picture address the audio buffer.
void LrGrabAudio(bool bits32, int& audioMode, uint32_t& pictAddr);
// N: follows the stamp words of buffer 0 until a key, one line per change.
void LrStampMonitor(int audioMode);
// *: runs the DMA for 10 (bit 2 of the mode clear) or 18 fields' steps, stops it, and
// writes the stamps of buffers 0 to 7 at each step to "LRsync.txt"; mode loses bit 0.
void LrSyncCapture(int& mode, int32_t base, int audioMode);
// L: prints each change of the sample count until a key.
void LrLoopSamples();
// .: restarts the capture every 50 ms until a key.
void LrLoopRestart();
