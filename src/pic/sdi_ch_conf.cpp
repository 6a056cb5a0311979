/*
 * Turns channel masks into the per-channel arrays that Zulp_RCmd_ChConf takes, repeats that
 * configuration on each codec module that is active, present and enabled, and turns the status
 * bytes of Zulp_RCmd_ChStatus into short coloured texts. Module selectors are derived from the
 * caller's Sx, which is never written back. ChStatusCode is the shared lookup for status bits 0 to
 * 5, while Zulp_ChStatusTxt adds the texts for bits 6 and 7.
 */
#include "pic/sdi_ch_conf.h"

#include <array>
#include <vector>

#include "pic/settings.h"
#include "base/numtext.h"
#include "pic/sdi_app_cmds.h"

namespace {

struct CodeText {
  int code;
  const char* text;
};
// Searched in order by ChStatusCode; a code missing from this table is shown as two hexadecimal
// digits instead.
constexpr CodeText kStatusCodes[] = {{0, "--"},    {1, "3B"},    {2, "GU"},    {3, "TU"},
                                     {0x20, "SF"}, {0x21, "21"}, {0x22, "22"}, {0x23, "23"}};

// An index outside 0 to 31 gives 0 rather than an undefined shift, so channels past bit 31 of a
// mask always get flag 0.
int Bit(int mask, int i) { return i >= 0 && i < 32 ? mask >> i & 1 : 0; }

// Every module the loop configures, with the selector of each.
template <class Configure>
void EachEnabledModule(int Sx, int modEnMask, Configure configure) {
  for (int m = 0; m <= G.gModMax; ++m) {
    if (!Bit(G.gModAct, m) || !Bit(G.gTulpPresence, m) || !Bit(modEnMask, m)) continue;
    // Sx AND 0xF2 keeps bits 1 and 4 to 7 and clears bits 0, 2, 3 and 8 upward before the module
    // goes into bits 8 and up: Sx 0x0103 with m 2 becomes 0x02 | 0x200 = 0x202.
    configure((Sx & 0xF2) | m << 8, m);
  }
}

}  // namespace

void Zulp_ChConfN(int Sx, int nbrCh, int ch0, int force, int rate, int rxPatOffMask, int txPatOffMask, int playMask) {
  // A negative count is clamped here only so that the vectors are sized empty.
  const int n = nbrCh < 0 ? 0 : nbrCh;
  // One vector of the common rate serves as both the receive and the transmit rates.
  std::vector<int32_t> rates(size_t(n), rate), rxOff(size_t(n), 0), txOff(size_t(n), 0), play(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    rxOff[size_t(i)] = Bit(rxPatOffMask, i);
    txOff[size_t(i)] = Bit(txPatOffMask, i);
    play[size_t(i)] = Bit(playMask, i);
  }
  Zulp_RCmd_ChConf(Sx, nbrCh, ch0, force, rates, rates, rxOff, txOff, play, 1);
}

void Zulp_ChConfN2(int Sx, int nbrCh, int ch0, int force, int rate, int rxPatOffMask, int txPatOffMask,
                   int playMask) {
  Zulp_ChConfN(Sx, nbrCh, ch0, force, rate, rxPatOffMask, txPatOffMask, playMask);
}

void Zulp_ChConf4(int Sx, int force, int rate, int rxPatOffMask, int txPatOffMask, int playMask) {
  Zulp_ChConfN(Sx, 4, 0, force, rate, rxPatOffMask, txPatOffMask, playMask);
}

void Zulp_ChConf1(int Sx, int ch0, int rxRate, int txRate, int rxPatOff, int txPatOff, int playOut) {
  const std::array<int32_t, 1> rx = {rxRate}, tx = {txRate}, rxOff = {rxPatOff}, txOff = {txPatOff}, play = {playOut};
  Zulp_RCmd_ChConf(Sx, 1, ch0, 0, rx, tx, rxOff, txOff, play, 1);
}

void Zulp_ChConfAllMod(int& Sx, int nbrCh, int ch0, int force, int modEnMask, int rate, int modPlayMask) {
  EachEnabledModule(Sx, modEnMask, [&](int sx, int m) {
    // The play mask is inverted per module: bit m set gives play-out 0, clear gives 0xF on all
    // four flag bits.
    Zulp_ChConfN(sx, nbrCh, ch0, force, rate, 0, 0, Bit(modPlayMask, m) ? 0 : 0xF);
  });
}

void Zulp_ChConfAllMod2(int& Sx, int nbrCh, int ch0, int force, int modEnMask, int rate, int modPlayMask1,
                        int modPlayMask2) {
  EachEnabledModule(Sx, modEnMask, [&](int sx, int m) {
    // For example, bit m set in the first mask and clear in the second gives 0 + 8 = 8.
    const int play = (Bit(modPlayMask1, m) ? 0 : 4) + (Bit(modPlayMask2, m) ? 0 : 8);
    Zulp_ChConfN(sx, nbrCh, ch0, force, rate, 0, 0, play);
  });
}

void ChStatusCode(int status, std::string& code, int& notRecognised) {
  // Only bits 0 to 5 form the code; bits 6 and 7 are the T and R flags that Zulp_ChStatusTxt
  // reads.
  const int c = status & 0x3F;
  for (const CodeText& t : kStatusCodes)
    if (t.code == c) {
      code = t.text;
      notRecognised = 0;
      return;
    }
  // A status of 0x05, for example, gives "05" with notRecognised 1.
  code = Hex(uint32_t(c), 2);
  notRecognised = 1;
}

void Zulp_ChStatusTxt(int Sx, int brdType, int nbrCh, int ch0, int, std::span<int> colours,
                      std::span<std::string> texts) {
  const int n = nbrCh < 0 ? 0 : nbrCh;
  auto put = [&](int i, int colour, const std::string& text) {
    // Entries past the end of either span are dropped, so short spans never overrun.
    if (size_t(i) < colours.size()) colours[size_t(i)] = colour;
    if (size_t(i) < texts.size()) texts[size_t(i)] = text;
  };
  if (brdType != 5 && brdType != 64 && brdType != 128) {
    for (int i = 0; i < n; ++i) put(i, 10, ".....");
    return;
  }
  // Zeroed first: an entry left 0 reads as "--.--" in colour 14.
  std::vector<int32_t> status(size_t(n), 0);
  Zulp_RCmd_ChStatus(Sx, nbrCh, ch0, status);
  for (int i = 0; i < n; ++i) {
    const int s = status[size_t(i)];
    int colour = 10;
    std::string text = "R";
    // The flag texts come first: 0xC1 gives "R" + "T." + "3B" = "RT.3B" in colour 10.
    if (!(s & 0x80)) {
      text = "-";
      colour = 14;
    }
    if (s & 0x40) {
      text += "T.";
    } else {
      text += "-.";
      colour = 14;
    }
    std::string code;
    int unknown = 0;
    ChStatusCode(s, code, unknown);
    text += code;
    // Set after the flag checks, so an unknown code shows in 12 even with flags clear: 0x85 gives
    // "R-.05" in colour 12.
    if (unknown) colour = 12;
    if (code == "--") colour = 14;
    put(i, colour, text);
  }
}
