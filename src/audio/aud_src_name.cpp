/*
 * Turns a source number into a short name: a letter for the input kind and the position within its
 * range. Example: 70 gives "E" + hex(70 / 32 + 1) = "E3" followed by 70 % 32 = "06", so "E306".
 * Numbers 408 to 511, above 639 or negative give "xxxx".
 */
#include <string>

#include "audio/phase_screens.h"
#include "base/numtext.h"

namespace {

constexpr int kSrcDesLast = 191, kSrcAnaFirst = 192, kSrcAnaLast = 199, kSrcAesFirst = 200, kSrcAesLast = 215;
constexpr int kSrcHostFirst = 216, kSrcHostLast = 407, kSrcMadiFirst = 512, kSrcMadiLast = 639;
constexpr int kSrcDesGroup = 32;

}  // namespace

std::string FmtAudSrcName(int& source) {
  const int s = source;
  if (s >= 0 && s <= kSrcDesLast) return "E" + Hex(uint32_t(s / kSrcDesGroup + 1), 1) + StrZ(s % kSrcDesGroup, 2);
  if (s >= kSrcAnaFirst && s <= kSrcAnaLast) return "A" + StrZ(s - kSrcAnaFirst, 2);
  if (s >= kSrcAesFirst && s <= kSrcAesLast) return "D" + StrZ(s - kSrcAesFirst, 2);
  if (s >= kSrcHostFirst && s <= kSrcHostLast) return "H" + StrZ(s - kSrcHostFirst, 3);
  if (s >= kSrcMadiFirst && s <= kSrcMadiLast) return "M" + StrZ(s - kSrcMadiFirst, 2);
  return "xxxx";
}
