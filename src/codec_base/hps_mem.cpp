/*
 * Moves data between a codec module's processor memory and the host. Word accesses go byte by byte
 * through Split4B and Pack4B, and block reads are cut into kVBlkMax chunks. A picture fetch fills
 * G.gLrPic0 with Y and gLrPic1 and gLrPic2 with U and V, and a save writes those same arrays to a
 * raw file. Hps_SavePict therefore writes whatever the last Hps_GetPict left there. Both call
 * HpsCut first, so sizes are cut to the arrays.
 */
#include "codec_base/hps_mem.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "access/codec_mbx_cmds.h"
#include "base/barray.h"
#include "base/bytes.h"
#include "codec_base/settings.h"
#include "console/msgline.h"
#include "platform/paths.h"

namespace {

// Block reads of the processor bus: width code 6 (bit 2 the bus, 32-bit accesses),
// the address stepping 4 per access.
constexpr int kHpsBusWidth32 = 6;
constexpr int kHpsBlkStep = 4;
// Offsets of the U and V planes from the picture's start address.
constexpr uint32_t kHpsUPlane = 0x80000, kHpsVPlane = 0xA0000;

// One chroma plane: nLines / 2 lines of nPix / 2 bytes, each line serving two picture lines.
void HpsGetChroma(BArr2<int16_t>& pic, int nPix, int nLines, uint32_t address, int interpolate) {
  std::array<int32_t, kHpsPixMax> buf{};
  const int half = nPix / 2, pairs = nLines / 2;
  for (int i = 0; i < pairs; ++i) {
    // Hps_RdBlk advances address by the bytes read, so each pass takes the next chroma line.
    Hps_RdBlk(address, half, buf);
    for (int j = 0; j < half; ++j) {
      // Stored times 4 like the luma samples; HpsPutLine divides by 4 on save.
      const auto v = int16_t((buf[size_t(j)] & 0xFF) * 4);
      pic(2 * i, j) = v;
      pic(2 * i + 1, j) = v;
    }
  }
  if (interpolate != 1) return;
  // Blends the two rows that meet at each pair boundary, 3:1 toward their own value and rounded,
  // e.g. a=100, b=200 gives 125 and 175 (stored as 500 and 700). The first and last rows stay as
  // read.
  for (int i = 0; i + 2 <= pairs; ++i) {
    for (int j = 0; j < half; ++j) {
      const int a = pic(2 * i + 1, j) / 4, b = pic(2 * i + 2, j) / 4;
      pic(2 * i + 1, j) = int16_t((3 * a + b + 2) / 4 * 4);
      pic(2 * i + 2, j) = int16_t((3 * b + a + 2) / 4 * 4);
    }
  }
}

void HpsCut(int& nPix, int& nLines) {
  // Negative sizes become 0, so the loops below do nothing.
  nPix = std::clamp(nPix, 0, kHpsPixMax);
  nLines = std::clamp(nLines, 0, kHpsLineMax);
}

bool HpsPutLine(std::FILE* f, const BArr2<int16_t>& pic, int line, int n) {
  // 1024 bytes holds the widest line of kHpsPixMax (960) samples.
  std::array<uint8_t, 1024> buf{};
  for (int j = 0; j < n; ++j) buf[size_t(j)] = uint8_t(pic(line, j) / 4);
  // A short write returns false, which stops Hps_SavePict's loops.
  return std::fwrite(buf.data(), 1, size_t(n), f) == size_t(n);
}

}  // namespace

void Hps_RdBytes(int n, uint32_t address, std::span<int32_t> bytes) {
  // Only whole words are moved, so n % 4 trailing bytes are ignored, and bytes beyond the span are
  // dropped.
  for (int w = 0; w < n / 4; ++w) {
    const auto v = int32_t(VRd32Ext(address + uint32_t(4 * w)));
    int32_t b[4];
    Split4B(v, b[0], b[1], b[2], b[3]);
    for (int k = 0; k < 4; ++k)
      if (size_t(4 * w + k) < bytes.size()) bytes[size_t(4 * w + k)] = b[k];
  }
}

void Hps_WrBytes(int n, uint32_t address, std::span<const int32_t> bytes) {
  // Positions past the span are written as 0.
  auto at = [&](int i) { return size_t(i) < bytes.size() ? bytes[size_t(i)] : 0; };
  for (int w = 0; w < n / 4; ++w) {
    int32_t v = 0;
    Pack4B(v, at(4 * w), at(4 * w + 1), at(4 * w + 2), at(4 * w + 3));
    VWr32Ext(address + uint32_t(4 * w), uint32_t(v));
  }
}

void Hps_RdBlk(uint32_t& address, int n, std::span<int32_t> buffer) {
  for (int offset = 0; offset < n;) {
    // Chunks of at most kVBlkMax, each placed in buffer at its offset, e.g. 960 entries at a 256
    // limit go as 256, 256, 256 and 192.
    const int chunk = std::min(n - offset, kVBlkMax);
    VRdBlk(address, kHpsBusWidth32, chunk, kHpsBlkStep, buffer, offset);
    offset += chunk;
    address += uint32_t(chunk);
  }
}

void Hps_GetPict(int nPix, int nLines, uint32_t address, int interpolate) {
  HpsCut(nPix, nLines);
  std::array<int32_t, kHpsPixMax> buf{};
  // at advances line by line through the Y plane, while address stays at the picture start for the
  // chroma offsets below.
  uint32_t at = address;
  for (int line = 0; line < nLines; ++line) {
    Hps_RdBlk(at, nPix, buf);
    for (int j = 0; j < nPix; ++j) G.gLrPic0(line, j) = int16_t((buf[size_t(j)] & 0xFF) * 4);
  }
  HpsGetChroma(G.gLrPic1, nPix, nLines, address + kHpsUPlane, interpolate);
  HpsGetChroma(G.gLrPic2, nPix, nLines, address + kHpsVPlane, interpolate);
}

bool Hps_SavePict(int nPix, int nLines, const std::string& fileName) {
  HpsCut(nPix, nLines);
  // The unique_ptr closes the file on every early return.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(plat::HostPath(fileName).c_str(), "wb"), std::fclose);
  bool ok = f != nullptr;
  for (int line = 0; ok && line < nLines; ++line) ok = HpsPutLine(f.get(), G.gLrPic0, line, nPix);
  for (const BArr2<int16_t>* pic : {&G.gLrPic1, &G.gLrPic2})
    for (int line = 0; ok && line < nLines; line += 2) ok = HpsPutLine(f.get(), *pic, line, nPix / 2);
  // Released before fclose so that a close failure is reported and the file is not closed twice.
  if (ok && std::fclose(f.release()) != 0) ok = false;
  if (!ok) ErrMsg("Hps_SavePict - Cannot write file: " + fileName);
  return ok;
}
