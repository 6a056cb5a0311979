// The 1 KB pattern fill and check of the host module's memory, with the one pattern
// builder of the module memory routines, so that a block the host sends checks out on
// the storage side and back.
#include <array>
#include <cstdint>
#include <string>

#include "access/host_buffer.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/mod_memory.h"
#include "host_storage/l4m_tf_menu.h"

namespace {

using HbufBlock = std::array<int32_t, kModBlockWords>;

constexpr int kHbufCheckedMode = 3;
constexpr int kBurstsPer1KB = 8;
constexpr int kHbufReportWords[] = {0, 1, 2, 3, 254, 255};

uint32_t HbufBurstOf(int block1KB) { return uint32_t(block1KB) * kBurstsPer1KB; }

std::string HbufReport(const HbufBlock& words) {
  std::string text;
  for (int i : kHbufReportWords) text += Hex(uint32_t(words[size_t(i)]), 8) + " ";
  return text;
}

}  // namespace

void Q4m_FillHbuf_1KB(int block1KB, int mode, int32_t parameter, int32_t index) {
  HbufBlock words{};
  Pattern1KB(mode, parameter, index, words);
  WrHbuf(HbufBurstOf(block1KB), kBurstsPer1KB, words);
}

void Q4m_ChkHbuf_1KB(int block1KB, int mode, int32_t parameter, int32_t index, std::string& text, int& errors) {
  HbufBlock read{};
  RdHbuf(HbufBurstOf(block1KB), kBurstsPer1KB, read);
  if (mode != kHbufCheckedMode) {
    ErrMsg("ChkDDR_1KB mode not managed " + StrT(mode));
    return;
  }
  HbufBlock expected{};
  Pattern1KB(mode, parameter, index, expected);
  errors = 0;
  for (size_t i = 0; i < read.size(); ++i)
    if (read[i] != expected[i]) ++errors;
  text = HbufReport(read);
  text += errors == 0 ? "OK" : "Ner=" + Hex(uint32_t(errors)) + "  Exp:" + HbufReport(expected);
}
