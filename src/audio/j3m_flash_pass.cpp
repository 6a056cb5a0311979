// One pass of an image file over a flash slot: descriptor and image, bit-reversed, in
// 128-byte chunks, each 64 KB sector erased just before its first chunk is written.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/j3m_flash.h"
#include "audio/j3m_flash_image.h"
#include "audio/j3m_mailbox.h"
#include "base/numtext.h"
#include "base/text_split.h"
#include "console/files.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int64_t kJ3mFileMax = 0x800000;
constexpr int kPassInfoRow = 4, kPassHeaderRow = 10, kPassProgressRow = 16, kPassResultRow = 18;
constexpr int kOldHeaderRow = 20, kOldProgressRow = 24;
constexpr int kPassBlank = 70;

// What differs between the pass and its earlier write-only form.
struct J3mPassForm {
  const char* routine;
  bool old;
};
constexpr J3mPassForm kWrVerifyForm{"J3mSpiFlashWrVerify", false};
constexpr J3mPassForm kWrOldForm{"J3mSpiFlashWrOld", true};

// The image of a file: its first bytes (at most 0x200001), the image within them.
struct J3mImageFile {
  std::vector<uint8_t> buf;
  int64_t fileLength = 0;  // at most 8 MB
  int64_t header = 0, end = 0;
  std::array<int, 4> version{};
};

bool RefuseJ3mFile(const J3mPassForm& form, const std::string& why, const std::string& file) {
  ErrMsg(std::string(form.routine) + " - " + why + file);
  return false;
}

// Reads the file and places its image; false after the error line when it cannot be
// placed in the slot.
bool LoadJ3mImage(const J3mPassForm& form, const std::string& file, const J3mSlot& slot, bool jic,
                  J3mImageFile& img) {
  std::FILE* f = std::fopen(plat::HostPath(file).c_str(), "rb");
  if (!f) return RefuseJ3mFile(form, "File cannot be read: ", file);
  img.buf.resize(size_t(kJicBufBytes));
  img.buf.resize(std::fread(img.buf.data(), 1, img.buf.size(), f));
  std::fclose(f);
  img.fileLength = std::min(plat::FileLen(file), kJ3mFileMax);
  img.version = J3mVersionFromName(file);
  if (jic) {
    const JicImage found = FindJicImage(img.buf);
    switch (found.fault) {
      case JicImage::Fault::kNone: break;
      case JicImage::Fault::kNoHeader: return RefuseJ3mFile(form, "No JIC header in ", file);
      case JicImage::Fault::kNoEnd:
        // An end mark may lie beyond the bytes searched: the image is then too far out.
        if (img.fileLength > int64_t(img.buf.size())) return RefuseJ3mFile(form, "JIC image not within 2 MB: ", file);
        return RefuseJ3mFile(form, "No JIC end mark in ", file);
      case JicImage::Fault::kPast2Mb: return RefuseJ3mFile(form, "JIC image not within 2 MB: ", file);
    }
    img.header = found.header;
    img.end = found.end;
  } else {
    if (img.fileLength <= 0) return RefuseJ3mFile(form, "Empty file ", file);
    img.end = img.fileLength;
  }
  if (img.end - img.header > slot.capacity) return RefuseJ3mFile(form, "Image too long for its slot: ", file);
  if (img.end > int64_t(img.buf.size())) return RefuseJ3mFile(form, "File cannot be read: ", file);
  return true;
}

std::string J3mVersionText(const std::array<int, 4>& v) {
  return StrT(v[0]) + "." + StrT(v[1]) + "." + StrT(v[2]) + "." + StrT(v[3]);
}

void ShowJ3mFileInfo(const J3mPassForm& form, const J3mImageFile& img, uint32_t stamp) {
  plat::Screen& s = plat::Scr();
  if (!form.old) s.Locate(kPassInfoRow, 1);
  s.PrintLine("File length:" + StrS(int32_t(img.fileLength)));
  s.PrintLine((form.old ? "File version : " : "File version: ") + J3mVersionText(img.version));
  if (form.old) return;
  std::string when;
  UnixTimeStr(int64_t(stamp), when);
  s.PrintLine("TimeStamp: " + Hex(stamp, 8));
  s.PrintLine("TimeStamp: " + when);
}

void ShowJ3mProgress(const J3mPassForm& form, const std::string& label, int32_t address, int32_t start,
                     int64_t total) {
  plat::Screen& s = plat::Scr();
  // The descriptor ahead of the image is not in the total: a slot ends a little above
  // 100 %, which shows as 100 %.
  const int64_t pct = std::min<int64_t>(std::llround(double(address - start) * 100.0 / double(total)), 100);
  s.Locate(form.old ? kOldProgressRow : kPassProgressRow, 1);
  s.Print((form.old ? std::string("Done: ") : label) + StrR(int32_t(pct), 3) + "% (0x" + Hex(uint32_t(address), 6) +
          ")");
}

// Each byte as the flash stores it.
uint8_t J3mStored(uint8_t b, int reverse) { return reverse == 1 ? BitRevTbl[b] : b; }

// The pass; false when the file is missing or was refused.
bool RunJ3mPass(const J3mPassForm& form, const std::string& file, int32_t slotStart, uint32_t stamp, int reverse,
                bool jic, bool write) {
  plat::Screen& s = plat::Scr();
  const int faultsBefore = J3mCmdFaultCount();
  int value = 0;
  if (write) CmdJ3M_EpcsStatusRes(value);
  const std::string label = write ? "Download Done...: " : "Verify Done.....: ";
  if (FileExist(file) == 0) return false;
  const J3mSlot* slot = J3mSlotAt(slotStart);
  if (!slot) return RefuseJ3mFile(form, "No slot starts at 0x" + Hex(uint32_t(slotStart), 6) + " for ", file);
  J3mImageFile img;
  if (!LoadJ3mImage(form, file, *slot, jic, img)) return false;
  if (write) J3MCmd_Unlock(1);
  ShowJ3mFileInfo(form, img, stamp);

  int errors = 0;
  int64_t remaining = img.fileLength, total = 0, next = 0;
  int32_t address = slotStart;
  while (remaining > 0) {
    int chunk = int(std::min<int64_t>(kJ3mChunk, remaining));
    std::array<int32_t, kJ3mChunk> out;
    out.fill(0xFF);  // what the earlier form writes past the image leaves the flash erased
    int filled = 0;
    if (address == slotStart) {
      if (jic) {
        s.Locate(form.old ? kOldHeaderRow : kPassHeaderRow, 1);
        s.PrintLine("Header found at address 0x" + Hex(uint32_t(img.header), 2));
        s.PrintLine("End found at address 0x" + Hex(uint32_t(img.end), 8));
        PatchJicHeader(img.buf, img.header);
      }
      remaining = img.end - img.header;
      total = remaining;
      next = img.header;
      if (form.old) stamp = uint32_t(plat::LocalEpochSeconds());
      const J3mSlotDesc desc = MakeJ3mSlotDesc(jic, img.version, stamp, uint32_t(remaining),
                                               Crc32Buf(img.buf, remaining, img.header));
      std::array<int32_t, J3mSlotDesc::kBytes> stored{};
      for (int i = 0; i < J3mSlotDesc::kBytes; ++i) stored[size_t(i)] = J3mStored(desc.bytes[size_t(i)], reverse);
      if (slot->desc != slotStart) {
        if (write) {
          CmdJ3M_EpcsErase(slot->desc);
          CmdJ3M_EpcsWr(slot->desc, J3mSlotDesc::kBytes, stored);
        } else {
          CmpJ3mEpcs(slot->desc, J3mSlotDesc::kBytes, stored, errors);
        }
      } else {
        // An image shorter than the descriptor still gets its whole descriptor.
        if (chunk < J3mSlotDesc::kBytes) chunk = int(remaining) + J3mSlotDesc::kBytes;
        remaining += J3mSlotDesc::kBytes;
        std::copy(stored.begin(), stored.end(), out.begin());
        filled = J3mSlotDesc::kBytes;
      }
    }
    while (filled < chunk) out[size_t(filled++)] = J3mStored(img.buf[size_t(next++)], reverse);
    if (write) {
      if (address % kJ3mSector == 0) CmdJ3M_EpcsErase(address);
      CmdJ3M_EpcsWr(address, form.old ? kJ3mChunk : chunk, out);
    } else {
      CmpJ3mEpcs(address, chunk, out, errors);
    }
    address += chunk;
    remaining -= chunk;
    ShowJ3mProgress(form, label, address, slotStart, total);
  }
  if (write) J3MCmd_Unlock(0);

  if (write) CmdJ3M_EpcsStatusRes(value);
  // Commands that did not go through count as errors of the pass.
  const int ner = (write ? value : errors) + J3mCmdFaultCount() - faultsBefore;
  if (form.old) {
    s.NewLine();
    s.Print("Ner:" + StrS(ner));
    WaitKey();
    return true;
  }
  s.Locate(kPassResultRow, 1);
  if (ner == 0) {
    s.SetFg(10);
    s.PrintLine(write ? "SPI Flash Write OK" : "SPI Flash Verify OK");
    plat::SleepFixed(1000);
  } else {
    s.SetFg(12);
    s.PrintLine(std::string(write ? "Error during SPI Flash Write - Ner:" : "Error during SPI Flash Verify - Ner:") +
                StrS(ner));
    Beep2();
    PressAnyKey();
  }
  for (int row = kPassResultRow; row <= kPassResultRow + 2; ++row) {
    s.Locate(row, 1);
    s.Print(std::string(kPassBlank, ' '));
  }
  s.SetFg(7);
  return true;
}

}  // namespace

bool J3mSpiFlashWrVerify(const std::string& file, int32_t slotStart, uint32_t stamp, int reverse, int jic,
                         int write) {
  return RunJ3mPass(kWrVerifyForm, file, slotStart, stamp, reverse, jic == 1, write == 1);
}

void J3mSpiFlashWrOld(const std::string& file, int32_t slotStart, int reverse, int jic) {
  RunJ3mPass(kWrOldForm, file, slotStart, 0, reverse, jic == 1, true);
}

void UnixTimeStr2(int64_t seconds, std::string& text) { UnixTimeStr(seconds, text); }
