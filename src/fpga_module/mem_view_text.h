// What the memory and array viewers share: their help lines, the word as shown (bytes
// reversed while the swap flag is on) and positions that saturate instead of wrapping.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "base/numtext.h"

// The help lines of both memory viewers, rows 20 to 23.
inline constexpr const char* kMemViewHelp[] = {
    "Add1KB:                 <N> 001000H <M>     <I>Add   <Z>Clr     <Home><End>",
    "                        <O> 004000H <P>     <+>+4    <->-4      <S>Save    ",
    "<Pd>       <Pu>        <Lf> 008000H <Rg>                        <A>Swap:   ",
    "<CPd>      <CPu>      <CLf> 080000H <CRg>                                  ",
};

// A blank and the word's 8 hexadecimal digits, its bytes reversed when swap is 1.
inline std::string ViewWord(int32_t word, int swap) {
  uint32_t w = uint32_t(word);
  if (swap == 1) SwapBytes32(w);
  return " " + Hex(w, 8);
}

// A position moved by a step, kept within the 32-bit range.
inline int MovedPosition(int position, int64_t step) {
  return int(std::clamp<int64_t>(int64_t(position) + step, INT32_MIN, INT32_MAX));
}
