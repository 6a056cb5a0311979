/*
 * Builds, checks and reads the production record at offset 0 of a module's ID EEPROM. Record bytes
 * travel as an EeprImage, one byte per int32 entry, read and written through TQ27m_I2cEprRd and
 * TQ27m_I2cEprWr. EeprGetBe and EeprPutBe move big-endian fields in and out, and EeprByteSum gives
 * the checksum. The burn and the check both derive the expected product from the selector, and the
 * serial range and MAC addresses from that product's kMacAllocations entry, so a record burned by
 * TQ27m_BurnEepr passes the checks of TQ27m_ChkEeprInfo. TQ27m_GetEeprMac extracts one MAC address
 * from a sound record and falls back to a derived address otherwise.
 */
#include "fpga_module/id_eeprom.h"

#include <algorithm>

#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/i2c_eeprom.h"

namespace {

// The MAC allocation, by product ID - 1. Each suffix range starts where the previous
// product's ends: base + serial-number count x MAC count.
struct MacAllocation {
  int firstSerial, serials, macs;
  int32_t base;
};
// Product 1 covers serial numbers 90 to 90 + 0x8000 - 1 = 32857. Serial 100 gets suffixes 0x1C000
// + (100 - 90) x 8 = 0x1C050 to 0x1C057.
constexpr MacAllocation kMacAllocations[] = {
    {90, 0x8000, 8, 0x1C000},   // 1: codec module TQ27N
    {86, 0x2000, 28, 0x5C000},  // 2: host module TQ27Q
    {90, 0x2000, 6, 0x94000},   // 3: storage module TQ27L
    {90, 0x2000, 1, 0xA0000},   // 4: the host board's Ethernet switch (no record)
};

constexpr int kOffSize = 10, kOffName = 12, kNameLen = 32, kOffProduct = 44, kOffSerial = 45, kOffMacs = 60;
constexpr int kMacBytes = 6;
constexpr int kMaxRecord = 255;
constexpr int kOversizeRead = 240;

int32_t BigEndian(std::span<const int32_t> b, int at, int bytes) { return int32_t(EeprGetBe(b, at, bytes)); }

// The record size from offsets 10 and 11 of the EEPROM.
int ReadRecordSize(int Sx) {
  int32_t b[2] = {0, 0};
  TQ27m_I2cEprRd(Sx, kIdEepromBus, kIdEepromDevice, kIdEepromSize, kOffSize, 2, b);
  // Bytes 0x00 and 0x6C give a size of 108; that size decides how many bytes are read next.
  return (b[0] & 0xFF) * 256 + (b[1] & 0xFF);
}

bool Signed(std::span<const int32_t> r) { return uint32_t(BigEndian(r, 4, 4)) == kEeprSignature; }

bool SumRight(std::span<const int32_t> r, int size) { return uint32_t(BigEndian(r, 0, 4)) == EeprByteSum(r, 4, size); }

std::string NameText(const EeprImage& r) {
  std::string s;
  // Stops at the first 0 byte or after 32 bytes, and control characters are shown as blanks.
  for (int i = kOffName; i < kOffName + kNameLen && r[size_t(i)] != 0; ++i) {
    const int c = r[size_t(i)] & 0xFF;
    s += c < 32 ? ' ' : char(c);
  }
  return s;
}

std::string InfoLine(const EeprImage& r, int serial) {
  auto h = [&r](int at) { return HexByte(r[size_t(at)]); };
  return h(kOffProduct) + "  " + StrZ(serial, 5) + "  " + h(48) + "  " + StrZ(r[49] & 0xFF, 3) + "  " + h(52) + h(53) +
         "." + h(54) + h(55) + "  " + h(56) + h(57) + "." + h(58) + h(59);
}

std::string MacText(const EeprImage& r) {
  std::string s;
  for (int i = 0; i < kMacBytes; ++i) s += (i ? "-" : "") + HexByte(r[size_t(kOffMacs + i)]);
  return s;
}

// The first check of the record that fails, "" when all pass (size checked already).
std::string RecordFault(int Sx, const EeprImage& r, int size, int serial) {
  // The checks run in this order and the first failure wins, so a bad signature hides a bad
  // checksum. The fixed messages are 15 characters wide to fit the record line.
  if (!Signed(r)) return "No Signature!  ";
  if (!SumRight(r, size)) return "ChkSum Err!    ";
  if (BigEndian(r, 8, 2) != 1) return "Layout Version!";
  const int product = r[kOffProduct] & 0xFF;
  const int expected = EeprExpectedProduct(Sx);
  // A selector path with no expected product fails here even when the record is otherwise sound.
  if (expected == 0 || product != expected) return "Bad Prod ID!   ";
  int first = 0, last = 0, macs = 0;
  int32_t prefix = 0, base = 0;
  TQ27m_GenMacAdd(product, first, last, macs, prefix, base);
  // The stored size must equal 60 + 6 x the product's MAC count, for example 228 for product 2
  // with 28 addresses.
  if (kOffMacs + kMacBytes * macs != size) return "Bad Info Size  ";
  if (serial < first || serial > last) return "SN out of range";
  for (int i = 0; i < macs; ++i) {
    const int at = kOffMacs + kMacBytes * i;
    // Each address must be the prefix followed by base + (serial - first) x count + i, the same
    // suffix the burn writes.
    if (BigEndian(r, at, 3) != prefix || BigEndian(r, at + 3, 3) != base + (serial - first) * macs + i)
      return "Err MacAdd #" + StrZ(i + 1, 2);
  }
  return "";
}

}  // namespace

int EeprExpectedProduct(int Sx) {
  // Only the low four bits of the selector count, so 0x102 and 0x002 both expect product 1.
  switch (Sx & 0xF) {
    case 0:
    case 2: return 1;
    case 1:
    case 4: return 2;
    case 3: return 3;
    default: return 0;
  }
}

uint32_t EeprGetBe(std::span<const int32_t> image, int at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | (uint32_t(image[size_t(at + i)]) & 0xFF);
  return v;
}

void EeprPutBe(std::span<int32_t> image, int at, int bytes, uint32_t value) {
  for (int i = 0; i < bytes; ++i) image[size_t(at + i)] = int32_t(value >> (8 * (bytes - 1 - i)) & 0xFF);
}

uint32_t EeprByteSum(std::span<const int32_t> bytes, int from, int to) {
  uint32_t sum = 0;
  for (int i = std::max(from, 0); i < to && size_t(i) < bytes.size(); ++i) sum += uint32_t(bytes[size_t(i)]) & 0xFF;
  return sum;
}

void ReadIdEeprom(int Sx, std::span<int32_t> image, int size) {
  TQ27m_I2cEprRd(Sx, kIdEepromBus, kIdEepromDevice, kIdEepromSize, 0, size, image);
}

void TQ27m_GenMacAdd(int product, int& firstSerial, int& lastSerial, int& macCount, int32_t& prefix,
                     int32_t& suffixBase) {
  if (product < 1 || product > int(std::size(kMacAllocations))) {
    ErrMsg("TQ27m_GenMacAdd Error - Bad BValue for Sx: 0x" + Hex(uint32_t(product) & 0xFFF, 3));
    return;
  }
  const MacAllocation& a = kMacAllocations[product - 1];
  firstSerial = a.firstSerial;
  lastSerial = a.firstSerial + a.serials - 1;
  macCount = a.macs;
  prefix = kMacPrefix;
  suffixBase = a.base;
}

void TQ27m_BurnEepr(int Sx, int verifyOnly, EeprImage& image, int serial) {
  const int expected = EeprExpectedProduct(Sx);
  // The template must already hold the product expected for this selector; on refusal the image is
  // not touched.
  if (expected == 0 || image[kOffProduct] != expected) {
    ErrMsg("TQ27m_BurnEepr Error - Bad Product ID: Exp=" + Hex(uint32_t(expected)) +
           " Cfg=" + Hex(uint32_t(image[kOffProduct])));
    return;
  }
  int first = 0, last = 0, macs = 0;
  int32_t prefix = 0, base = 0;
  TQ27m_GenMacAdd(expected, first, last, macs, prefix, base);
  if (serial < first || serial > last) {
    ErrMsg("TQ27m_BurnEepr Error - Invalid Serial Number: " + StrT(serial));
    return;
  }
  const int size = kOffMacs + kMacBytes * macs;
  // The template's own size field, bytes 10 and 11, must match the product's record size before
  // anything is changed.
  const int templateSize = (image[kOffSize] & 0xFF) * 256 + (image[kOffSize + 1] & 0xFF);
  if (templateSize != size) {
    ErrMsg("TQ27m_BurnEepr Error - Nbyte_Exp=" + StrT(size) + " Nbyte_Cfg=" + StrT(templateSize));
    return;
  }
  EeprPutBe(image, kOffSerial, 3, uint32_t(serial));
  uint32_t suffix = uint32_t(base + (serial - first) * macs);
  for (int i = 0; i < macs; ++i, ++suffix) {
    EeprPutBe(image, kOffMacs + kMacBytes * i, 3, uint32_t(prefix));
    EeprPutBe(image, kOffMacs + kMacBytes * i + 3, 3, suffix);
  }
  uint32_t sum = 0;
  // The checksum covers bytes 4 to size - 1. It is written last, after the serial number and MAC
  // addresses it covers.
  for (int i = 4; i < size; ++i) sum += uint32_t(image[size_t(i)]);
  EeprPutBe(image, 0, 4, sum);
  // With verifyOnly nonzero nothing is written, and the read-back below compares the EEPROM with
  // the completed image.
  if (verifyOnly == 0) TQ27m_I2cEprWr(Sx, kIdEepromBus, kIdEepromDevice, kIdEepromSize, 0, size, image);

  EeprImage back{};
  ReadIdEeprom(Sx, back, size);
  int differ = 0;
  for (int i = 0; i < size; ++i)
    if (back[size_t(i)] != image[size_t(i)]) ++differ;
  // The difference count is only shown on the error line; the function returns nothing either way.
  if (differ == 0) return;
  plat::KeyCode key;
  MsgLineWait(24, 12, 15,
              "Verify EEPR Failed - Sx=" + Hex(uint32_t(Sx) & 0xFFF, 3) + " SN=" + StrZ(serial, 4) +
                  " Ner: " + StrT(differ),
              key, 0);
}

void TQ27m_ChkEeprInfo(int Sx, int& serial, std::string& name, std::string& info, std::string& mac,
                       std::string& error, int& ok) {
  ok = 1;
  error.clear();
  int size = ReadRecordSize(Sx);
  if (size > kMaxRecord) {
    error = "Size too high  ";
    // An oversize record still reads 240 bytes so the name, info and MAC texts can be built, but
    // every remaining check is skipped.
    size = kOversizeRead;
    ok = 0;
  }
  EeprImage r{};
  ReadIdEeprom(Sx, r, size);
  name = NameText(r);
  serial = BigEndian(r, kOffSerial, 3);
  info = InfoLine(r, serial);
  mac = MacText(r);
  if (ok == 0) return;
  ok = 0;
  error = RecordFault(Sx, r, size, serial);
  if (error.empty()) ok = 1;
}

void TQ27m_GetEeprMac(int Sx, int index, int32_t& macLow, int32_t& macHigh, int& ok) {
  ok = 0;
  const std::string head = "TQ27m_GetEeprMac Sx=0x" + Hex(uint32_t(Sx));
  std::string fault;
  const int size = ReadRecordSize(Sx);
  EeprImage r{};
  // The offset is computed in 64 bits so that a large index cannot overflow before the range
  // check.
  const int64_t at = kOffMacs + int64_t(kMacBytes) * index;
  if (size > kMaxRecord) {
    fault = " - NbytEepr too high! ";
  } else {
    ReadIdEeprom(Sx, r, size);
    if (!Signed(r)) fault = " - No Signature!";
    else if (!SumRight(r, size)) fault = " - ChkSum Err!";
    // An index whose six bytes lie beyond the image names no address of the record.
    else if (index < 0 || at + kMacBytes > int64_t(r.size())) fault = " - Invalid Mac Add!";
  }
  if (fault.empty()) {
    // macHigh takes the bytes at at and at + 1, and macLow the next four. The prefix is then
    // checked on the first three bytes.
    macHigh = BigEndian(r, int(at), 2);
    macLow = BigEndian(r, int(at) + 2, 4);
    if (BigEndian(r, int(at), 3) == kMacPrefix) {
      ok = 1;
      return;
    }
    fault = " - Invalid Mac Add!";
  }
  ErrMsg(head + fault);
  const uint32_t module = uint32_t(Sx) >> 8 & 7;
  macHigh = 0x0001;
  // The module is bits 8 to 10 of the selector. Module 1 with index 2 gives macLow 0x3E01C012 and
  // macHigh 1.
  macLow = int32_t(uint32_t(kMacPrefix & 0xFF) << 24 | ((0x01C000 + 16 * module + uint32_t(index)) & 0xFFFFFF));
}
