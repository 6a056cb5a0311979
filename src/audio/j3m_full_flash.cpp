// Whole-flash save, load and slot erase of the audio board, and its repeat read.
#include "audio/j3m_full_flash.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "access/audio_cmds.h"
#include "audio/j3m_flash_image.h"
#include "audio/j3m_mailbox.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// The run-mode value passed with both channel masks set to 0xFF; the remote update menu's Q sends
// this base plus 1.
constexpr int kFullRunMode0 = 0xC0, kFullAllChannels = 0xFF;
constexpr int kFullProgressRow = 1, kFullProgressCol = 60;
// Repeat reads are bounded by the mailbox data area, 240 bytes.
constexpr int kRepeatMax = kJ3mMaxData;

// One row of the erase menu: its text, the first flash address of the slot and how many sectors
// are erased from that address.
struct EraseChoice {
  const char* text;
  int32_t first;
  int sectors;
};
// With 64 KB (0x10000) sectors, each count reaches the next slot's start: 24 sectors from 0 end at
// 0x180000, 32 from 0x180000 end at 0x380000, and 4 from 0x780000 end at 0x7C0000.
constexpr EraseChoice kEraseChoices[] = {
    {"1 0x000000  FPGA Slot 1", 0x000000, 24}, {"2 0x180000  FPGA Slot 2", 0x180000, 32},
    {"3 0x380000  FPGA Slot 3", 0x380000, 32}, {"4 0x580000  FPGA Slot 4", 0x580000, 32},
    {"5 0x780000  BIN  Slot 1", 0x780000, 4},  {"6 0x7C0000  BIN  Slot 2", 0x7C0000, 4},
};

void FullRunMode0() { AudSetChModes(kFullRunMode0, kFullAllChannels, kFullAllChannels); }

// Addresses arrive in 128-byte steps, so the six hex digits are redrawn once every 128 chunks;
// 0x7FFFFF still fits in six digits.
void FullProgress(int32_t address) {
  if (address % kJ3mProgressStep != 0) return;
  plat::Screen& s = plat::Scr();
  s.Locate(kFullProgressRow, kFullProgressCol);
  s.Print(Hex(uint32_t(address), 6));
}

// A typed count or choice: the value rounded (halves to even), clamped into int.
int TypedRounded(const std::string& entry) {
  const double v = std::nearbyint(Val(entry));
  // A NaN fails both comparisons and lands here, so a typed non-number becomes -1000000000 and
  // falls outside every accepted range. For example, "2.5" rounds to 2 and "3.5" to 4.
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return int(v);
}

// The file chosen in the selector, named from the folder it was chosen in, so that it is
// still found once the program's folder is current again; "" when none.
std::string ChooseFlashFile(const std::string& title, int mode) {
  // The board is put into run mode 0 before anything is chosen, even if the selection is then
  // cancelled.
  FullRunMode0();
  // The selector always opens in the program's folder, whatever folder was current before.
  plat::ChDir(plat::ExePath());
  std::string file;
  plat::KeyCode key;
  FileSel(title, "", "", "BIN", file, mode, key, 0);
  if (file.empty()) return "";
  // The folder the user browsed to is still current here; it is read before the program's folder
  // is restored below.
  std::string folder = plat::CurDir();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  ClrScr();
  plat::Scr().PrintLine(title);
  plat::ChDir(plat::ExePath());
  return folder + file;
}

}  // namespace

// Each 128-byte read arrives in int32 cells of bufs.current, and only the low byte of each cell is
// written to the file.
bool SaveJ3mFlashFile(const std::string& file, J3mReadBufs& bufs) {
  std::FILE* f = std::fopen(plat::HostPath(file).c_str(), "wb");
  if (!f) {
    ErrMsg("SaveJ3mFlashFile - File cannot be created: " + file);
    return false;
  }
  std::array<uint8_t, kJ3mChunk> bytes{};
  for (int32_t address = 0; address < kJ3mFlashBytes; address += kJ3mChunk) {
    FullProgress(address);
    CmdJ3M_EpcsRd(address, kJ3mChunk, bufs.current);
    for (int i = 0; i < kJ3mChunk; ++i) bytes[size_t(i)] = uint8_t(bufs.current[size_t(i)]);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // A key stops the dump after the current chunk. The file then holds only the chunks read so
    // far, and true is still returned.
    if (!plat::Inkey().empty()) break;
  }
  std::fclose(f);
  return true;
}

bool LoadJ3mFlashFile(const std::string& file, J3mReadBufs& bufs) {
  std::FILE* f = std::fopen(plat::HostPath(file).c_str(), "rb");
  if (!f) {
    ErrMsg("LoadJ3mFlashFile - File cannot be read: " + file);
    return false;
  }
  // Only a whole flash image may go in: every byte written comes from the file.
  if (plat::FileLen(file) != kJ3mFlashBytes) {
    // The file is closed before refusing, and the flash has not been unlocked yet, so a refused
    // file leaves the board untouched.
    std::fclose(f);
    ErrMsg("LoadJ3mFlashFile - Not an 8 MB flash image: " + file);
    return false;
  }
  // Unlocking happens only after both checks pass; every exit from the loop below uses break, so
  // Unlock(0) always follows.
  J3MCmd_Unlock(1);
  std::array<uint8_t, kJ3mChunk> bytes{};
  for (int32_t address = 0; address < kJ3mFlashBytes; address += kJ3mChunk) {
    FullProgress(address);
    // A sector is erased when the address reaches its first byte, so it is erased before its first
    // chunk is written.
    if (address % kJ3mSector == 0) CmdJ3M_EpcsErase(address);
    // A short read stops the loop before anything is written for that chunk.
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) break;
    // The file bytes are widened into int32 cells because CmdJ3M_EpcsWr takes its data as a cell
    // span.
    for (int i = 0; i < kJ3mChunk; ++i) bufs.current[size_t(i)] = bytes[size_t(i)];
    CmdJ3M_EpcsWr(address, kJ3mChunk, bufs.current);
    if (!plat::Inkey().empty()) break;
  }
  std::fclose(f);
  J3MCmd_Unlock(0);
  return true;
}

void SaveJ3mFullFlash(J3mReadBufs& bufs) {
  const std::string file = ChooseFlashFile("Save Full J3M Flash with File", 1);
  if (!file.empty()) SaveJ3mFlashFile(file, bufs);
}

void LoadJ3mFullFlash(J3mReadBufs& bufs) {
  const std::string file = ChooseFlashFile("Load Full J3M Flash with File", 0);
  if (!file.empty()) LoadJ3mFlashFile(file, bufs);
}

void EraseJ3mFlashSlot() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  FullRunMode0();
  s.PrintLine("Erase J3M Flash");
  s.NewLine();
  // Blank lines after choices 4 and 6 separate the four FPGA slots from the two BIN slots.
  for (int i = 0; i < 6; ++i) {
    s.PrintLine(kEraseChoices[i].text);
    if (i == 3 || i == 5) s.NewLine();
  }
  const int choice = TypedRounded(plat::Input("Select Block to Erase"));
  // A choice outside 1 to 6, including a non-number, returns before any unlock, so nothing is
  // erased.
  if (choice < 1 || choice > 6) return;
  const EraseChoice& c = kEraseChoices[choice - 1];
  J3MCmd_Unlock(1);
  for (int k = 0; k < c.sectors; ++k) {
    s.Print(".");
    // For choice 2 this erases the sectors at 0x180000, 0x190000, and so on up to 0x370000.
    CmdJ3M_EpcsErase(c.first + k * kJ3mSector);
  }
  J3MCmd_Unlock(0);
}

void RepeatJ3mFlashRead(J3mReadBufs& bufs) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Repeat Read in J3M Flash");
  s.NewLine();
  const std::string entry = Trim(plat::Input("Ndat [128]"));
  // An empty entry takes the default of 128 bytes; otherwise the typed value is rounded as in the
  // erase menu.
  const int count = entry.empty() ? kJ3mRepeatDefault : TypedRounded(entry);
  // The mailbox's data area and the buffers hold 240 bytes.
  if (count < 1 || count > kRepeatMax) {
    ErrMsg("RepeatJ3mFlashRead - Ndat must be 1 to 240:" + StrS(count));
    return;
  }
  // The reference is read once, and its bytes are printed before the test starts.
  CmdJ3M_EpcsRd(kJ3mRepeatAt, count, bufs.reference);
  for (int i = 0; i < count; ++i) s.Print(HexByte(bufs.reference[size_t(i)]) + " ");
  s.NewLine();
  s.PrintLine("Start test");
  // The pass number starts at 0 and counts every re-read. The loop ends only when a key has been
  // pressed.
  for (int pass = 0;; ++pass) {
    CmdJ3M_EpcsRd(kJ3mRepeatAt, count, bufs.current);
    for (int i = 0; i < count; ++i) {
      // Each differing byte is printed as its pass, its index, the value read and the reference
      // value, each in its own print zone.
      if (bufs.current[size_t(i)] == bufs.reference[size_t(i)]) continue;
      s.Print(StrS(pass));
      s.NextZone();
      s.Print(HexByte(i));
      s.NextZone();
      s.Print(HexByte(bufs.current[size_t(i)]));
      s.NextZone();
      s.PrintLine(HexByte(bufs.reference[size_t(i)]));
    }
    // The key check comes once per pass, after all differing bytes of that pass have been listed.
    if (!plat::Inkey().empty()) return;
  }
}
