/*
 * Builds, writes, verifies and reads the records that follow the production record: the
 * temperature records and the per-lane transceiver records. Each routine takes a mode. In modes 1
 * to 3 it builds an EeprImage from its arguments with the shared header and checksum, writes it in
 * modes 2 and 3, and compares it with a read-back in modes 1 and 3. Mode 0 instead reads a record
 * of fixed length and decodes it into the reference arguments.
 */
#include "fpga_module/id_eeprom_records.h"

#include <algorithm>
#include <string>

#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/i2c_eeprom.h"
#include "fpga_module/id_eeprom.h"
#include "platform/io.h"

namespace {

constexpr int kRecordMax = 255;
// The four parts of a transceiver record: where each starts and how many entries.
constexpr int kGpAt = 12, kGpLen = 16, kFdfeAt = 28, kFdfeLen = 12, kTulpAt = 40, kTulpLen = 8, kFpmaAt = 48,
              kFpmaLen = 16;
constexpr int kFpmaSigned = 4;

// Mode 1 builds the record without writing it, so the verify compares the EEPROM with what the
// arguments would write.
bool Builds(int mode) { return mode >= kEeprVerify && mode <= kEeprWriteVerify; }
bool Writes(int mode) { return mode == kEeprWrite || mode == kEeprWriteVerify; }
bool Verifies(int mode) { return mode == kEeprVerify || mode == kEeprWriteVerify; }

// The bytes of a built record that reach the EEPROM: its size, within the image.
int RecordBytes(int size) { return std::clamp(size, 0, int(EeprImage().size())); }

void PutRecordHeader(EeprImage& r, int version, int size) {
  EeprPutBe(r, 4, 4, kEeprSignature);
  EeprPutBe(r, 8, 2, uint32_t(version));
  EeprPutBe(r, 10, 2, uint32_t(size));
}

void PutRecordSum(EeprImage& r, int size) { EeprPutBe(r, 0, 4, EeprByteSum(r, 4, size)); }

void WriteRecord(int Sx, int address, const EeprImage& r, int size) {
  TQ27m_I2cEprWr(Sx, kIdEepromBus, kIdEepromDevice, kIdEepromSize, address, RecordBytes(size), r);
}

void ReadRecord(int Sx, int address, EeprImage& r, int count) {
  TQ27m_I2cEprRd(Sx, kIdEepromBus, kIdEepromDevice, kIdEepromSize, address, count, r);
}

// Mode 0: version and size of a record read (a size above 255 as 255), and its status:
// +1 the checksum is wrong, +2 the signature.
int RecordStatus(const EeprImage& r, int& version, int& size) {
  version = int(EeprGetBe(r, 8, 2));
  // The size is capped before it bounds the checksum. Status 3 means both the checksum and the
  // signature are wrong.
  size = std::min(int(EeprGetBe(r, 10, 2)), kRecordMax);
  return (EeprGetBe(r, 0, 4) != EeprByteSum(r, 4, size) ? 1 : 0) + (EeprGetBe(r, 4, 4) != kEeprSignature ? 2 : 0);
}

// Reads the built record back and counts the bytes that differ; each is printed at the
// cursor when asked.
int RecordDiffers(int Sx, int address, const EeprImage& built, int size, bool print) {
  EeprImage back{};
  const int n = RecordBytes(size);
  ReadRecord(Sx, address, back, n);
  int differ = 0;
  for (int i = 0; i < n; ++i) {
    if (back[size_t(i)] == built[size_t(i)]) continue;
    ++differ;
    if (print) plat::Scr().Print(Hex(uint32_t(back[size_t(i)]), 4) + "-" + Hex(uint32_t(built[size_t(i)]), 4) + " ");
  }
  return differ;
}

void ShowRecordFault(const std::string& routine, int Sx, int differ) {
  plat::KeyCode key;
  MsgLineWait(24, 12, 15,
              routine + " - Verify EEPR Failed - Sx=" + Hex(uint32_t(Sx) & 0xFFF, 3) + " Ner: " + StrT(differ), key, 0);
}

}  // namespace

void TQ27m_BurnEepr_TempInf1(int Sx, int mode, int& size, int& version, int64_t& date, int& ambient, int& hist1,
                             int& hist2, int& hist3, int address, int& status) {
  EeprImage rec{};
  if (Builds(mode)) {
    PutRecordHeader(rec, version, size);
    EeprPutBe(rec, 12, 4, uint32_t(date));
    EeprPutBe(rec, 16, 2, uint32_t(ambient));
    EeprPutBe(rec, 18, 2, uint32_t(hist1));
    EeprPutBe(rec, 20, 2, uint32_t(hist2));
    EeprPutBe(rec, 22, 2, uint32_t(hist3));
    // The checksum is computed after the header and fields because it covers bytes 4 to size - 1
    // of both.
    PutRecordSum(rec, size);
  }
  if (Writes(mode)) WriteRecord(Sx, address, rec, size);
  if (mode == kEeprRead) {
    EeprImage r{};
    // Mode 0 reads the fixed 24 bytes rather than the stored size, then decodes the fields
    // whatever the status.
    ReadRecord(Sx, address, r, kTempInfSize);
    status = RecordStatus(r, version, size);
    date = int64_t(EeprGetBe(r, 12, 4));
    ambient = int(EeprGetBe(r, 16, 2));
    hist1 = int(EeprGetBe(r, 18, 2));
    hist2 = int(EeprGetBe(r, 20, 2));
    hist3 = int(EeprGetBe(r, 22, 2));
  }
  if (!Verifies(mode)) return;
  if (const int differ = RecordDiffers(Sx, address, rec, size, false); differ != 0) {
    status = 1;
    ShowRecordFault("TQ27m_BurnEepr_TempInf1", Sx, differ);
  }
}

void TQ27m_BurnEepr_GxData(int Sx, int mode, int& size, int& version, int module, int lane, BArr3<int32_t>& GpDB,
                           BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int address,
                           int& status) {
  // The address check comes before anything else, so an illegal address leaves both the EEPROM and
  // the data bases untouched.
  if (address < kGxDataFirst || address > kGxDataLast) {
    ErrMsg("TQ27m_BurnEepr_GxData Illegal Base address: " + Hex(uint32_t(address) & 0xFFFF, 4));
    status = 5;
    return;
  }
  status = 0;
  // Each part ties a data base to its offset and length in the record, so building and reading
  // walk the same layout.
  struct Part {
    BArr3<int32_t>& db;
    int at, len;
  };
  const Part parts[] = {{GpDB, kGpAt, kGpLen}, {FdfeDB, kFdfeAt, kFdfeLen}, {TulpDB, kTulpAt, kTulpLen},
                        {FpmaDB, kFpmaAt, kFpmaLen}};
  EeprImage rec{};
  if (Builds(mode)) {
    PutRecordHeader(rec, version, size);
    for (const Part& p : parts)
      for (int e = 0; e < p.len; ++e) rec[size_t(p.at + e)] = p.db(module, lane, e) & 0xFF;
    PutRecordSum(rec, size);
  }
  if (Writes(mode)) WriteRecord(Sx, address, rec, size);
  if (mode == kEeprRead) {
    EeprImage r{};
    ReadRecord(Sx, address, r, kGxDataSize);
    status = RecordStatus(r, version, size);
    // The data bases are filled only from a record whose checksum and signature are both right.
    if (status == 0) {
      for (const Part& p : parts)
        for (int e = 0; e < p.len; ++e) p.db(module, lane, e) = r[size_t(p.at + e)];
      for (int e = 0; e < kFpmaSigned; ++e)
        if (FpmaDB(module, lane, e) > 127) FpmaDB(module, lane, e) -= 256;
    }
  }
  if (!Verifies(mode)) return;
  // Unlike the temperature record, each differing byte is printed at the cursor before the fault
  // line.
  if (const int differ = RecordDiffers(Sx, address, rec, size, true); differ != 0) {
    status = 1;
    ShowRecordFault("TQ27m_BurnEepr_GxData", Sx, differ);
  }
}
