/*
 * Turns board information bytes into text: a type-code table in which each entry carries whether
 * the Tulp layer knows it, a two-digit hex formatter that tolerates short spans, and the key and
 * description builders. Both builders read info positions 0 to 3 and 6 to 7.
 */
#include "pic/sdi_board_info.h"

#include "base/numtext.h"

namespace {

struct TypeName {
  int code;
  const char* name;
  bool tulp;  // the Tulp layer knows it too
};

constexpr TypeName kTypeNames[] = {
    {0, "4F", true},       {2, "4F2U", true},   {4, "2S", false},       {5, "2U2S", true},     {7, "2U2B", false},
    {40, "QSDI1", false},  {64, "WOV", false},  {128, "Q4m4S", true},   {240, "Q4mST", true},
};

// A position past the span's end formats as 0, so a short reply still yields a key of full length.
std::string InfoH2(std::span<const int32_t> info, size_t i) {
  return Hex(uint32_t(i < info.size() ? info[i] & 0xFF : 0), 2);
}

}  // namespace

std::string BrdTypeName(int type, bool tulp) {
  // Layer tulp false matches any entry, tulp true only entries marked true; the first match wins.
  for (const TypeName& t : kTypeNames)
    if (t.code == type && (t.tulp || !tulp)) return t.name;
  return "T" + Hex(uint32_t(type & 0xFF), 2);
}

std::string BoardKey(std::span<const int32_t> info) {
  return "T" + InfoH2(info, 0) + "R" + InfoH2(info, 1) + "C" + InfoH2(info, 2) + "L" + InfoH2(info, 3) + "_" + InfoH2(info, 6) +
         InfoH2(info, 7);
}

std::string BoardDesc(std::span<const int32_t> info, bool tulp) {
  // The type is masked to 8 bits; an empty span names board type 255, which falls to the "T" + hex
  // form.
  const int type = info.empty() ? kNoBoard : info[0] & 0xFF;
  const int revision = info.size() > 1 ? info[1] & 0xFF : 0;
  std::string head = BrdTypeName(type, tulp) + "_A" + Hex(uint32_t(revision));
  // Padded or cut to 8 characters so the fields after it line up.
  head.resize(8, ' ');
  return head + "  Comp=" + InfoH2(info, 2) + (tulp ? "  BootLdr=" : "  BL=") + InfoH2(info, 3) +
         (tulp ? "  FWRev=" : "  FW=") + InfoH2(info, 6) + "." + InfoH2(info, 7);
}
