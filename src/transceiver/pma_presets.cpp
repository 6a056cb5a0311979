/*
 * Writes a lane's PMA emphasis parameters, either from a table of numbered modes or from a set the
 * caller gives. TQ27m_IniPMA looks the mode up and, as its flags ask, writes the transmit group,
 * the receive group or both through TQ27m_Wr_Emphasis. An unknown mode is reported and zeros are
 * written. TQ27m_WrPmaSet writes each entry of a set, indexed by parameter number, that is above
 * kPmaSkip.
 */
#include "transceiver/pma_presets.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "access/tq27m_pma.h"
#include "console/msgline.h"

namespace {

struct PmaPreset {
  int mode;
  // Only mode 6 writes HiR (as 0); every other mode leaves it as it is.
  int po1, po2, pr1, pr2, vod, hir;  // transmit; HiR -1: not written
  int dcg, acg, vga;                 // receive
};

// Mode numbers are 0 to 21, 32 to 37 and 64 to 72; any number between those ranges is undefined.
constexpr PmaPreset kPresets[] = {
    {0, 0, 0, 0, 0, 30, -1, 21, 14, 1},      {1, 1, 0, 0, 0, 30, -1, 21, 14, 1},
    {2, -9, 0, -5, 0, 29, -1, 21, 28, 3},    {3, 0, 0, 0, 0, 29, -1, 5, 11, 2},
    {4, 0, 0, 0, 0, 27, -1, 22, 17, 3},      {5, -5, 0, -1, 0, 27, -1, 8, 16, 2},
    {6, 0, 0, 0, 0, 30, 0, 0, 0, 0},         {7, 0, 0, 0, 0, 20, -1, 1, 7, 2},
    {8, 0, 0, 0, 0, 27, -1, 0, 7, 2},        {9, -15, 0, -3, 0, 29, -1, 0, 12, 2},
    {10, 0, 0, -3, 0, 20, -1, 1, 15, 3},     {11, -10, 0, -2, 0, 22, -1, 1, 15, 3},
    {12, 2, 0, 0, 0, 20, -1, 1, 15, 3},      {13, 0, 0, 0, 0, 20, -1, 1, 7, 1},
    {14, -13, 0, -4, 0, 31, -1, 28, 26, 4},  {15, 0, 0, 0, 0, 22, -1, 0, 9, 4},
    {16, 0, 0, 0, 0, 25, -1, 0, 0, 1},       {17, -8, 0, 0, 0, 30, -1, 21, 28, 1},
    {18, 0, 0, 0, 0, 27, -1, 21, 28, 3},     {19, 0, 0, 0, 0, 27, -1, 21, 28, 3},
    {20, 0, 0, 0, 0, 27, -1, 21, 28, 3},     {21, -8, 0, 0, 0, 31, -1, 5, 11, 2},
    {32, 0, 0, 0, 0, 25, -1, 0, 0, 1},       {33, -8, 0, 0, 0, 30, -1, 21, 14, 1},
    {34, 0, 0, 0, 0, 27, -1, 21, 14, 1},     {35, 0, 0, 0, 0, 27, -1, 21, 14, 1},
    {36, 0, 0, 0, 0, 27, -1, 21, 14, 1},     {37, -8, 0, 0, 0, 31, -1, 5, 11, 2},
    {64, -8, 4, -7, 0, 31, -1, 20, 25, 3},   {65, -8, 0, -3, 0, 30, -1, 13, 14, 2},
    {66, -10, -6, 0, 0, 30, -1, 12, 27, 2},  {67, -6, 5, -3, 0, 27, -1, 12, 27, 2},
    {68, -3, 6, -5, 0, 27, -1, 11, 25, 2},   {69, 0, 0, 0, 0, 27, -1, 14, 28, 1},
    {70, -6, 3, -6, 0, 29, -1, 6, 28, 2},    {71, -4, 6, -8, 2, 30, -1, 5, 28, 2},
    {72, -10, -8, -4, 0, 27, -1, 12, 27, 2},
};

// What an undefined mode writes.
constexpr PmaPreset kZeros{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

void TQ27m_IniPMA(int Sx, int lane, int flags, int mode) {
  const auto* found = std::find_if(std::begin(kPresets), std::end(kPresets),
                                   [mode](const PmaPreset& p) { return p.mode == mode; });
  const bool defined = found != std::end(kPresets);
  // After the error the zero entry is still written, including HiR 0, because its hir is not -1.
  if (!defined) ErrMsg("TQ27m_IniPMA error -> undefined mode:" + std::to_string(mode));
  const PmaPreset& p = defined ? *found : kZeros;
  using namespace PmaParamNo;
  if (flags & kPmaTx) {
    // Example: mode 2 writes PO1 -9, PO2 0, PR1 -5, PR2 0 and VOD 29, skips HiR, then writes DCG
    // 21, ACG 28 and VGA 3.
    for (auto [number, value] : {std::pair{PO1, p.po1}, {PO2, p.po2}, {PR1, p.pr1}, {PR2, p.pr2}, {VOD, p.vod}})
      TQ27m_Wr_Emphasis(Sx, lane, number, value);
    if (p.hir != -1) TQ27m_Wr_Emphasis(Sx, lane, HiR, p.hir);
  }
  if (flags & kPmaRx) {
    for (auto [number, value] : {std::pair{DCG, p.dcg}, {ACG, p.acg}, {VGA, p.vga}})
      TQ27m_Wr_Emphasis(Sx, lane, number, value);
  }
}

// The index is the parameter number. Entries at or below kPmaSkip are left unwritten, so a set can
// change just a few parameters.
void TQ27m_WrPmaSet(int Sx, int lane, const PmaSet& values) {
  for (int number = 0; number < int(values.size()); ++number)
    if (values[size_t(number)] > kPmaSkip) TQ27m_Wr_Emphasis(Sx, lane, number, values[size_t(number)]);
}
