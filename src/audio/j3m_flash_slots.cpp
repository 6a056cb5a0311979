// The slot routines of the remote update menu: slot, file, then the passes.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "audio/j3m_flash.h"
#include "audio/j3m_flash_image.h"
#include "audio/j3m_mailbox.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kSlotListRow = 15, kSlotMarkCol = 20, kPassRow = 2;
// This equals J3mSlotDesc::kStampAt, where the descriptor keeps its time stamp.
constexpr int kStampOffset = 8;

// Bundles one slot kind, its slots, file extension and screen texts, so that J3mFlashSlot serves
// both kinds.
struct J3mSlotKind {
  bool jic;
  std::span<const J3mSlot> slots;
  const char* ext;
  const char* selectWrite;
  const char* selectVerify;
  const char* titleWrite;
  const char* titleVerify;
};
// The first four slots, the FPGA slots that take JIC files.
const J3mSlotKind kFpgaSlots{true,
                             std::span<const J3mSlot>(kJ3mSlots).first(4),
                             "JIC",
                             "Select JIC file for downloading in J3M Flash",
                             "Select JIC file for Check with J3M Flash",
                             "Downloading FPGA in J3M Flash",
                             "Verify FPGA with J3M Flash"};
// The last two slots, the microcode slots that take BIN files.
const J3mSlotKind kBinSlots{false,
                            std::span<const J3mSlot>(kJ3mSlots).subspan(4),
                            "BIN",
                            "Select BIN file for downloading in J3M Flash",
                            "Select BIN file for Check with J3M Flash",
                            "Downloading Microcode in J3M Flash",
                            "Verify Microcode with J3M Flash"};

// The slot the user takes; false when the choice is ended with Q.
bool ChooseJ3mSlot(std::span<const J3mSlot> slots, int32_t& start) {
  plat::Screen& s = plat::Scr();
  const int n = int(slots.size());
  for (int i = 0; i < n; ++i) {
    s.Locate(kSlotListRow + i, 1);
    s.Print("0x" + Hex(uint32_t(slots[size_t(i)].start), 6));
  }
  // The marker starts on the first slot and wraps at both ends: Up on the first row moves to the
  // last.
  int row = 0;
  for (;;) {
    for (int i = 0; i < n; ++i) {
      s.Locate(kSlotListRow + i, kSlotMarkCol);
      s.Print(i == row ? "*" : " ");
    }
    const plat::KeyCode key = WaitKey();
    if (key == KeyUp) row = row == 0 ? n - 1 : row - 1;
    else if (key == KeyDown) row = row == n - 1 ? 0 : row + 1;
    else if (key == KeyEnter) break;
    else if (key == "Q" || key == "q") return false;
  }
  start = slots[size_t(row)].start;
  return true;
}

// The time stamp already in the slot's descriptor.
uint32_t StoredJ3mStamp(int32_t start) {
  // start comes from the slot list, so the lookup finds a slot here; any other start would give
  // null.
  const J3mSlot* slot = J3mSlotAt(start);
  std::array<int32_t, 4> b{};
  CmdJ3M_EpcsRd(slot->desc + kStampOffset, 4, b);
  int32_t stamp = 0;
  // Each stored byte is bit-reversed back to its descriptor value before Pack4B joins the four.
  Pack4B(stamp, BitRevTbl[size_t(b[0] & 0xFF)], BitRevTbl[size_t(b[1] & 0xFF)], BitRevTbl[size_t(b[2] & 0xFF)],
         BitRevTbl[size_t(b[3] & 0xFF)]);
  return uint32_t(stamp);
}

void J3mFlashSlot(const J3mSlotKind& kind, int download, int loop) {
  plat::Screen& s = plat::Scr();
  int32_t start = 0;
  // A slot the user did not take is never touched.
  if (!ChooseJ3mSlot(kind.slots, start)) return;
  std::string file;
  plat::KeyCode key;
  // With no file taken, the routine ends before anything is shown or done on the board.
  FileSel(download == 1 ? kind.selectWrite : kind.selectVerify, "", "", kind.ext, file, 0, key, 0);
  if (file.empty()) return;
  ClrScr();
  s.PrintLine(download == 1 ? kind.titleWrite : kind.titleVerify);
  // A verify reuses the stamp stored in the slot. The rebuilt descriptor, whose CRC covers the
  // stamp, then matches the one in flash.
  const uint32_t stamp = download == 1 ? uint32_t(plat::LocalEpochSeconds()) : StoredJ3mStamp(start);
  for (int pass = 1;; ++pass) {
    s.Locate(kPassRow, 1);
    // The pass count is shown on every pass, starting at 1.
    s.Print("Nit: " + StrT(pass));
    // Every pass stores bytes bit-reversed (reverse 1). A missing or refused file ends the
    // routine.
    if (!J3mSpiFlashWrVerify(file, start, stamp, 1, kind.jic ? 1 : 0, download)) return;
    if (loop != 1) return;
    // In loop mode each download is followed by a verify with the same stamp.
    if (download == 1 && !J3mSpiFlashWrVerify(file, start, stamp, 1, kind.jic ? 1 : 0, 0)) return;
    // Esc is polled between passes without waiting, so a loop runs on until Esc is pressed.
    if (plat::Inkey() == KeyEsc) return;
  }
}

}  // namespace

// FPGA slots with JIC files.
void J3mFlashJic(int download, int loop) { J3mFlashSlot(kFpgaSlots, download, loop); }

// Microcode slots with BIN files.
void J3mFlashBin(int download, int loop) { J3mFlashSlot(kBinSlots, download, loop); }
