// Three service screens of the generation-4 codec modules: the component versions of a
// module's software (network encoder and codec) with their licences, the download of
// module 0's packed log into "n4mcodec.log.tar.gz", and a live temperature display.
#pragma once
#include <array>
#include <cstdint>
#include <span>

// One component as the module reports it (codec command 0x24, 23 bytes an entry).
struct CodModuleVersion {
  std::array<uint8_t, 17> name{};  // 16 bytes padded with zeros, then the ending 0
  int8_t major = 0, minor = 0, patch = 0;
  std::array<uint8_t, 3> spare{};
  uint8_t license = 0;  // 0 GPL, 1 LGPL, 2 the maker's own
};
static_assert(sizeof(CodModuleVersion) == 24);

// Entries the screens ask for, and the most a reply of 512 bytes holds.
inline constexpr int kCodVersionsAsked = 10;
inline constexpr int kCodVersionsMost = (512 - 3) / 23;

// Asks a module for the components of a part (0 the codec, 1 the network encoder), at
// most `maximum`; copies the entries into records and returns their count - 1. A reply
// with more entries than asked (or than records or the reply hold) gives only those. -1
// when there are none, and on a bad acknowledge, which is shown with ErrPauseF9 (F9
// goes on, F10 ends the program).
int VWrN4MCodecGetModuleVersion(int module, int part, std::span<CodModuleVersion> records, int maximum);
// The version screen: asks for a module letter A to F (anything else: A), then lists
// the network encoder's components and the codec's; waits for a key.
void ShowN4mCodecVersions();
// Packs module 0's log and fetches it piece by piece into "n4mcodec.log.tar.gz" in the
// current folder; a bad acknowledge, or a piece length outside 0 to 512, ends it with
// the pieces before it kept. Waits for a key.
void GetN4mCodecLog();
// The temperatures of modules gMod0 to gMod1 (codec register 0x1068), refreshed until
// a key (consumed).
void N4m_TempMonMenu();
// Degrees C of a sensor code: ((code x 704) >> 10) - 273, the product as 32 bits.
int32_t N4mTempOfCode(int32_t code);
