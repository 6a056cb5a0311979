// SPI flash contents from and against binary files.
#include <algorithm>
#include <string>
#include <vector>

#include "access/tq27m_i2c_spi.h"
#include "base/numtext.h"
#include "console/files.h"
#include "console/msgline.h"
#include "fpga_module/spi_program.h"
#include "fpga_module/spi_tools.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// Programs binary files into a module's SPI flash and compares the flash with them. Both read the
// whole file first, show its length on row 24 and work in 128-byte chunks. SpiProgramBytes, shared
// with the dump screen's load, splits the bytes at chunk boundaries and erases each 64 KB sector
// the first time a chunk lands in it. SpiLd surrounds it with the unprotect and protect writes of
// the status register.
constexpr int kSpiUnprotected = 0;
constexpr int kSpiFlashProtected = 0x1C;
// The trailing blanks cover whatever a longer earlier text left on row 24.
const std::string kSpiLineBlanks(30, ' ');

bool ReadSpiFile(const std::string& file, std::vector<uint8_t>& bytes) {
  return FileExist(file) != 0 && plat::ReadBytes(file, bytes);
}

// " File length:" and the length on row 24, as the programming and the comparison show it.
void ShowSpiFileLength(size_t length) {
  plat::Scr().Locate(24, 2);
  plat::Scr().Print(" File length:" + StrT(int32_t(length)) + kSpiLineBlanks);
}

void ShowSpiLdErase(int32_t sector) {
  plat::Scr().Locate(24, 2);
  plat::Scr().PrintLine(" Erase sector: " + Hex(uint32_t(sector), 6) + kSpiLineBlanks);
}

}  // namespace

void SpiProgramBytes(int Sx, bool flash, int32_t address, std::span<const uint8_t> bytes,
                     void (*erased)(int32_t sector)) {
  const int chunk = flash ? kSpiFlashChunk : kSpiEeprChunk;
  int32_t lastErased = -1;
  std::vector<int32_t> data;
  for (size_t at = 0; at < bytes.size();) {
    // room is what is left up to the next chunk boundary. At 0x1F0 with chunk 128, 0x1F0 % 0x80 is
    // 0x70, so 16 bytes go first and every later chunk starts aligned at 0x200.
    const size_t room = size_t(chunk - (uint32_t(address) % uint32_t(chunk)));
    const size_t n = std::min(bytes.size() - at, room);
    // lastErased starts at -1, which no masked address equals, so the first chunk always erases
    // its sector. Bytes spanning 0x0FFF0 to 0x1000F erase sector 0x00000 and then 0x10000.
    if (flash && (address & kSpiSectorMask) != lastErased) {
      lastErased = address & kSpiSectorMask;
      SpiErase(Sx, lastErased);
      if (erased) erased(lastErased);
    }
    data.assign(bytes.begin() + long(at), bytes.begin() + long(at + n));
    if (flash) SpiWrPg_Add24(Sx, address, int(n), data);
    else SpiWrPg_Add16(Sx, address, int(n), data);
    address = int32_t(uint32_t(address) + uint32_t(n));
    at += n;
  }
}

void SpiLd(int Sx, const std::string& file, int start) {
  std::vector<uint8_t> bytes;
  if (!ReadSpiFile(file, bytes)) {
    ErrMsg("SpiLd Error - File not found: " + file);
    return;
  }
  ShowSpiFileLength(bytes.size());
  SpiWrStatus(Sx, kSpiUnprotected);
  SpiProgramBytes(Sx, true, start, bytes, ShowSpiLdErase);
  SpiWrStatus(Sx, kSpiFlashProtected);
}

void SpiVerify(int Sx, const std::string& file, int start, int quiet, int& errors) {
  std::vector<uint8_t> bytes;
  if (!ReadSpiFile(file, bytes)) {
    errors = -1;
    ErrMsg("SpiVerify Error - File not found: " + file);
    return;
  }
  errors = 0;
  ShowSpiFileLength(bytes.size());
  std::vector<int32_t> flash(kSpiFlashChunk, 0);
  for (size_t at = 0; at < bytes.size(); at += kSpiFlashChunk) {
    const int n = int(std::min(bytes.size() - at, size_t(kSpiFlashChunk)));
    // Reads follow the file offset rather than chunk boundaries. Only the first difference is
    // shown, but every difference is counted.
    const uint32_t address = uint32_t(start) + uint32_t(at);
    SpiRd_Add24(Sx, int32_t(address), n, flash);
    for (int i = 0; i < n; ++i) {
      const int read = flash[size_t(i)] & 0xFF, want = bytes[at + size_t(i)];
      if (read == want) continue;
      if (errors++ == 0 && quiet == 0)
        ErrMsg("SpiVerify Data not match: Add=0x" + Hex(address + uint32_t(i), 6) + " Dr=0x" + HexByte(read) +
               " Dw=0x" + HexByte(want) + " ");
    }
  }
  if (quiet == 0 && errors != 0) ErrMsg("SpiVerify Compare failure - Nbr of error:" + StrT(errors));
}
