// Control of the host board's NIOS II audio processors: their run bits, the test point
// register and the loading of a processor program through the paged 16 KiB window; the
// addresses of the audio player's registers and of its area in the window.
#pragma once
#include <cstdint>
#include <string>

inline constexpr uint32_t kNiosRunCtl = 0xFF201680;   // bit k: processor k runs
inline constexpr uint32_t kNiosWinSel = 0xFF201684;   // bits 3-0 target, 31-4 page
inline constexpr uint32_t kNiosTestPoint = 0xFF201004;
inline constexpr uint32_t kNiosWindow = 0xFF204000;   // the selected page
inline constexpr int kNiosPageBytes = 16384;
// The player's area: page 7 of a target (0x70 + target selects it).
inline constexpr int kNiosPlayerPage = 0x70;
inline constexpr uint32_t kNiosCmd = 0xFF205B00;       // command byte
inline constexpr uint32_t kNiosCmdSts = 0xFF205B01;    // 0xFF while pending
inline constexpr uint32_t kNiosCmdData = 0xFF205B02;   // parameter or reply
inline constexpr uint32_t kNiosPosted = 0xFF205BA2;    // index of the mailbox posted
inline constexpr uint32_t kNiosOption = 0xFF205BA3;
inline constexpr uint32_t kNiosProcCnt = 0xFF205BA4;   // processed mailboxes
inline constexpr uint32_t kNiosDropped = 0xFF205BA8;   // four 32-bit counters
inline constexpr uint32_t kNiosMbx0 = 0xFF205BF8;
inline constexpr uint32_t kNiosMbx1 = 0xFF206DFC;

// The program's copy of the run control word (never read back from the board).
uint32_t NiosRunCtl();
// Sets or clears the processors of the mask and writes the whole word.
void NiosStart(uint32_t mask);
void NiosStop(uint32_t mask);
void NiosSetTestPoint(uint32_t value);

// Loads the file into pages 0, 1, 2... of the target's memory, 16 KiB a page. A file
// whose length is a multiple of 16 KiB ends with the next page selected and an empty
// block. The file is only read: a missing one prints "Cannot open file " and its name
// at the cursor and nothing is sent.
void NiosLoadBin(int target, const std::string& file);
