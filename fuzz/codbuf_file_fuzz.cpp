// Burst files of the codec buffer (the viewer's "Bin" files and the picture files of
// type "cbu"), loaded into a range of bursts on either path and saved back: whatever the
// file's length, the range then holds the file's bytes, the burst the file ends in
// completed with zeros, and the bursts past its end as they were.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "access/codec_mbx.h"
#include "app/n4m_detect.h"
#include "codec_base/codbuf.h"
#include "fuzz_console.h"
#include "settings/global_vars.h"

namespace {

constexpr size_t kMostBursts = 8;

bool Detected() {
  fuzz::InstallUnit();
  N4m_Detect();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool detected = Detected();
  (void)detected;
  fuzz::Input in(data, size);
  // A byte of path, module and range, a byte of address, then the file.
  const uint8_t how = in.Byte(), where = in.Byte();
  const size_t fileSize = std::min(in.Left(), (kMostBursts + 1) * kCodBufBurst);
  fuzz::WriteFile("pic.Bin", in.Rest(), fileSize);
  const int module = how >> 4 & 7;
  const int64_t bursts = (how >> 1 & 7) + 1;
  const int64_t address = int64_t(where) * 0x100000 + (how >> 7) * 0x80;
  VSelCod(how & 1);
  VSelMod(module);

  // The range and the burst after it cleared, then the file loaded and saved back.
  const std::vector<int32_t> zeros(size_t(bursts + 1) * kCodBufBurst, 0);
  CodBuf_WrBlk(module, int(zeros.size()), uint32_t(address), zeros);
  std::FILE* f = std::fopen("pic.Bin", "rb");
  if (!f) std::abort();
  CodBufFromFile(module, f, address, bursts, false);
  std::fclose(f);
  f = std::fopen("back.Bin", "wb");
  if (!f) std::abort();
  CodBufToFile(module, f, address, bursts + 1, false);
  std::fclose(f);

  std::vector<uint8_t> want(size_t(bursts + 1) * kCodBufBurst, 0);
  std::copy_n(in.Rest(), std::min<size_t>(fileSize, size_t(bursts) * kCodBufBurst), want.begin());
  std::vector<uint8_t> got(want.size() + 1, 0xAA);
  f = std::fopen("back.Bin", "rb");
  if (!f) std::abort();
  const size_t n = std::fread(got.data(), 1, got.size(), f);
  std::fclose(f);
  got.resize(n);
  if (got != want) std::abort();
  return 0;
}
