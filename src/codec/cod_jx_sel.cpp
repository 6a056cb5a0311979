#include <array>

#include "access/mdprv_queue.h"
#include "codec/codec_config.h"
#include "codec/osd.h"
#include "codec/settings.h"

namespace {

// The bit of each flag, in argument order: the dual link of J2 came after the OSD
// switches, so it sits at bit 3 between the sources and the OSD flags.
constexpr std::array<int, 9> kJxSelBits = {0, 1, 2, 4, 5, 6, 3, 7, 8};
constexpr int kJxSelLowReg = 2, kJxSelHighReg = 3;

}  // namespace

int PackCodJxSel(int j2Src, int j3Src, int j4Src, int osdJ2, int osdJ3, int osdJ4, int j2Dual, int j4Dual,
                 int j3Dual) {
  const std::array<int, 9> flags = {j2Src, j3Src, j4Src, osdJ2, osdJ3, osdJ4, j2Dual, j4Dual, j3Dual};
  int word = 0;
  for (size_t i = 0; i < flags.size(); ++i) word |= (flags[i] & 1) << kJxSelBits[i];
  return word;
}

void UnpackCodJxSel(int word, int& j2Src, int& j3Src, int& j4Src, int& osdJ2, int& osdJ3, int& osdJ4, int& j2Dual,
                    int& j4Dual, int& j3Dual) {
  int* const flags[] = {&j2Src, &j3Src, &j4Src, &osdJ2, &osdJ3, &osdJ4, &j2Dual, &j4Dual, &j3Dual};
  for (size_t i = 0; i < kJxSelBits.size(); ++i) *flags[i] = word >> kJxSelBits[i] & 1;
}

void InitCodOsd(int& j2Src, int& j3Src, int& j4Src, int& osdJ2, int& osdJ3, int& osdJ4, int& j2Dual, int& j4Dual,
                int& j3Dual) {
  G.gCodJxSel = PackCodJxSel(j2Src, j3Src, j4Src, osdJ2, osdJ3, osdJ4, j2Dual, j4Dual, j3Dual);
  WrMDprv8(0, -1, -1, kJxSelLowReg, G.gCodJxSel & 0xFF);
  WrMDprv8(0, -1, -1, kJxSelHighReg, G.gCodJxSel >> 8 & 0xFF);
  Osd_Init(G.gNmmFwOpMode == 0 ? "/T" : "/T2");
}
