// EEPROM contents to and from binary files, 32 bytes at a time.
#include <algorithm>
#include <vector>

#include "base/numtext.h"
#include "console/files.h"
#include "console/msgline.h"
#include "fpga_module/i2c_eeprom.h"
#include "platform/paths.h"

namespace {

constexpr int kEprFileChunk = 32;

// The whole file; false after "File <name> Not found!".
bool ReadEprFile(const std::string& file, std::vector<uint8_t>& bytes) {
  if (FileExist(file) != 0 && plat::ReadBytes(file, bytes)) return true;
  ErrMsg("File " + file + " Not found!");
  return false;
}

// count bytes of a file from element at, as the byte buffer of a transfer.
std::vector<int32_t> EprChunk(const std::vector<uint8_t>& bytes, size_t at, int count) {
  return std::vector<int32_t>(bytes.begin() + long(at), bytes.begin() + long(at) + count);
}

}  // namespace

void TQ27m_I2cEprLoad(int Sx, int bus, int device, int size, int start, const std::string& file) {
  std::vector<uint8_t> bytes;
  if (!ReadEprFile(file, bytes)) return;
  // Past its end the device's address wraps onto offset 0, the production record of an
  // ID EEPROM: a file that does not fit is refused before anything is written.
  if (start < 0 || int64_t(start) + int64_t(bytes.size()) > int64_t(size)) {
    ErrMsg("TQ27m_I2cEprLoad - File does not fit in the EEPROM: " + file);
    return;
  }
  for (size_t at = 0; at < bytes.size(); at += kEprFileChunk) {
    const int n = int(std::min(bytes.size() - at, size_t(kEprFileChunk)));
    TQ27m_I2cEprWr(Sx, bus, device, size, start + int(at), n, EprChunk(bytes, at, n));
  }
}

void TQ27m_I2cEprSave(int Sx, int bus, int device, int size, int first, int last, const std::string& file) {
  if (plat::FileExists(file)) plat::Kill(file);
  std::vector<uint8_t> out;
  std::vector<int32_t> chunk(kEprFileChunk, 0);
  for (int64_t offset = first; int64_t(last) - offset + 1 >= 1; offset += kEprFileChunk) {
    const int n = int(std::min<int64_t>(int64_t(last) - offset + 1, kEprFileChunk));
    TQ27m_I2cEprRd(Sx, bus, device, size, int(offset), n, chunk);
    for (int i = 0; i < n; ++i) out.push_back(uint8_t(chunk[size_t(i)]));
  }
  if (!plat::WriteBytes(file, out)) ErrMsg("TQ27m_I2cEprSave - File cannot be written: " + file);
}

void TQ27m_I2cEprVerify(int Sx, int bus, int device, int size, int start, const std::string& file) {
  std::vector<uint8_t> bytes;
  int differ = 0;
  if (ReadEprFile(file, bytes)) {
    std::vector<int32_t> chunk(kEprFileChunk, 0);
    for (size_t at = 0; at < bytes.size(); at += kEprFileChunk) {
      const int n = int(std::min(bytes.size() - at, size_t(kEprFileChunk)));
      const int offset = start + int(at);
      TQ27m_I2cEprRd(Sx, bus, device, size, offset, n, chunk);
      for (int i = 0; i < n; ++i) {
        if ((chunk[size_t(i)] & 0xFF) == bytes[at + size_t(i)]) continue;
        ErrMsg("Verify failed @offset " + StrS(offset + i));
        ++differ;
      }
    }
  }
  if (differ != 0) ErrMsg("Verify EEPROM failed!");
}
