// The helpers of the move and pattern generator group that no menu reaches: the
// acquisition dump, the link rate label and the long-order swap.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "access/genlock_waits.h"
#include "access/host_qmm.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/move_gen.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr uint32_t kAcqBlock = 0xFA, kAcqData = 0xFC, kAcqIndex = 0xFE;
constexpr int kAcqBytesPerEntry = 18;
constexpr int kAcqDoneFrames = 20;
constexpr const char* kAcqFile = "Anac.tbl";

}  // namespace

// Selects the block, clears the data register, then waits for a key. For each entry index it reads
// 18 values from the data register and writes them as one text line of hex bytes to Anac.tbl.
void AcqDumpToFile(int entries) {
  plat::Screen& s = plat::Scr();
  s.PrintLine("Analyse Q3m");
  s.PrintLine("------------");
  const int block = int(ValLng(plat::Input("Select Bn (ACQ will start after the <ENTER>):")));
  WrQmm16(kAcqBlock, block);
  WrQmm16(kAcqData, 0);
  s.PrintLine(std::string("If Acq done, press any key to save data to File: ") + kAcqFile);
  WaitKey();
  std::vector<std::string> lines;
  // A negative count reserves nothing and writes an empty file.
  lines.reserve(size_t(std::max(entries, 0)));
  for (int index = 0; index < entries; ++index) {
    s.Locate(1, 60);
    s.Print(StrS(index));
    WrQmm16(kAcqIndex, index);
    std::string line;
    for (int k = 0; k < kAcqBytesPerEntry; ++k) {
      int value = 0;
      RdQmm16(kAcqData, value);
      if (k > 0) line += ' ';
      line += HexByte(value);
    }
    lines.push_back(std::move(line));
  }
  if (!plat::WriteLines(kAcqFile, lines)) ErrMsg(std::string("AcqDumpToFile - Cannot write file: ") + kAcqFile);
  s.Locate(8, 1);
  s.Print("Done");
  Glk_WaitNFrm(kAcqDoneFrames);
}

std::string RateLabel(int rate, int input) {
  static constexpr std::array<const char*, 5> kRates = {" 270", " 540", " 742", "1485", "2970"};
  const std::string label = rate >= 0 && rate < int(kRates.size()) ? kRates[size_t(rate)] : "????";
  return label + (input == 0 ? "/IN270-540" : "/IN270-1485");
}

// Reverses each whole group of four elements, counting count as the last index, capped at the
// span's last element. With count 10, elements 0 to 3 and 4 to 7 are reversed and 8 to 10 are left
// alone. An empty span gives no swaps.
void SwapLongOrder(std::span<int32_t> longs, int count) {
  const int64_t upper = int64_t(longs.size()) - 1;
  const int64_t last = (std::min<int64_t>(count, upper) + 1) / 4 * 4 - 1;
  for (int64_t g = 0; g + 3 <= last; g += 4) {
    std::swap(longs[size_t(g)], longs[size_t(g + 3)]);
    std::swap(longs[size_t(g + 1)], longs[size_t(g + 2)]);
  }
}
