// The identity of an SDI I/O board from the 8 bytes of its board information (type
// BrdType, revision, component code, bootloader version, two bytes not used, firmware
// version high and low): the type's name, the 17-character BoardKey and the description.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// BrdType 255: no board (no information was read).
inline constexpr int kNoBoard = 255;
inline constexpr int kBrdInfoLen = 8;
inline constexpr const char* kNoBoardKey = "T**R**C**L**_****";
inline constexpr const char* kNoBoardDesc = "Unknown";

// The name of a board type ("4F", "2U2S", ...), "T" + 2 hexadecimal digits for a code
// the layer does not know; the Tulp layer knows 0, 2, 5, 128 and 240 only.
std::string BrdTypeName(int type, bool tulp);
// "T" + type + "R" + revision + "C" + component + "L" + bootloader + "_" + firmware (4
// digits), all upper-case hexadecimal: T05R01C10L03_0123.
std::string BoardKey(std::span<const int32_t> info);
// The type name + "_A" + the revision in hexadecimal, as 8 characters, then
// "  Comp=cc  BL=bb  FW=hh.ll" (Tulp: "  BootLdr=" and "  FWRev=").
std::string BoardDesc(std::span<const int32_t> info, bool tulp);
