// The version manager of the audio board: what it runs, its flash slots, and the load of
// an FPGA slot through its remote-update logic.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "access/host_qmm.h"
#include "audio/j3m_flash_image.h"
#include "audio/j3m_mailbox.h"
#include "audio/j3m_remote_upd.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "base/text_split.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

using Vb = J3mVersionBlk;
// Foreground colour numbers passed to SetFg.
constexpr int kVerGrey = 7, kVerGreen = 10, kVerRed = 12, kVerYellow = 14, kVerWhite = 15;
// The six slot rows run from row 15 to row 20. The remote-update lines fill rows 22 to 24, and
// their state fields start at column 53.
constexpr int kVerSlotRow = 15, kVerModeRow = 22, kVerStatRow = 23, kVerDogRow = 24, kVerStateCol = 53;
constexpr int kVerFpgaSlots = 4, kVerSlots = 6;
// This character value marks the chosen FPGA slot in column 1.
constexpr int kVerMarker = 254;

// Cells are int32, so only their low byte is shown.
int VerByte(std::span<const int32_t> block, int i) { return block[size_t(i)] & 0xFF; }

// Prints at the cursor in a colour.
void VerOut(int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.SetFg(fg);
  s.Print(text);
}

void VerAt(int row, int col, int fg, const std::string& text) {
  plat::Scr().Locate(row, col);
  VerOut(fg, text);
}

// Numbers joined as the screen shows them: decimal with the console's leading blank or
// two hexadecimal digits.
std::string VerJoin(std::span<const int32_t> block, int first, int count, const char* sep, bool hex) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += sep;
    // In hex with "." as separator, the bytes 0x12, 0x34 and 0x56 join as "12.34.56".
    out += hex ? HexByte(VerByte(block, first + i)) : StrS(VerByte(block, first + i));
  }
  return out;
}

void DrawVerFirmware(std::span<const int32_t> b) {
  VerAt(3, 1, kVerGrey, " NIOS Rev..:");
  VerOut(kVerGreen, StrS(VerByte(b, 0)));
  VerOut(kVerGrey, ".");
  VerOut(kVerGreen, StrS(VerByte(b, 1)));
  VerOut(kVerGrey, " build ");
  VerOut(kVerGreen, StrS(VerByte(b, 2)));
  VerOut(kVerGrey, " rev ");
  VerOut(kVerGreen, StrS(VerByte(b, 3)));
  VerOut(kVerGrey, " build on ");
  VerOut(kVerGreen, VerJoin(b, Vb::kNiosDate, 3, "/", false));
  VerAt(4, 1, kVerGrey, " FPGA ID...: ");
  VerOut(kVerGreen, VerJoin(b, Vb::kFpgaId, 3, ".", true));
  // Each of these fields is two bytes, shown in decimal and joined by ".".
  const struct {
    int row;
    const char* label;
    int at;
  } pairs[] = {{5, " FPGA PCB..:", Vb::kFpgaPcb}, {6, " FPGA RBF..:", Vb::kFpgaRbf}, {7, " FPGA UC...:", Vb::kFpgaUc}};
  for (const auto& p : pairs) {
    VerAt(p.row, 1, kVerGrey, p.label);
    VerOut(kVerGreen, VerJoin(b, p.at, 2, ".", false));
  }
  VerAt(9, 1, kVerWhite, "EPCS Info :");
  VerAt(10, 1, kVerWhite, "-----------");
  VerAt(11, 1, kVerGrey, " CID:");
  VerOut(kVerGreen, "0x" + HexByte(VerByte(b, Vb::kFlashCid)));
  VerOut(kVerGrey, "  SID:");
  VerOut(kVerGreen, "0x" + HexByte(VerByte(b, Vb::kFlashSid)));
  VerOut(kVerGrey, "  Status:");
  VerOut(kVerGreen, "0x" + HexByte(VerByte(b, Vb::kFlashStatus)));
}

// The value is little-endian: bytes 78 56 34 12 from the given position give 0x12345678.
uint32_t VerLe32(const std::array<uint8_t, J3mSlotDesc::kBytes>& d, int at) {
  return uint32_t(d[size_t(at)]) | uint32_t(d[size_t(at + 1)]) << 8 | uint32_t(d[size_t(at + 2)]) << 16 |
         uint32_t(d[size_t(at + 3)]) << 24;
}

// Slot k's row: its descriptor as written (the flash keeps it bit-reversed), checked by
// its CRC.
void DrawVerSlot(std::span<const int32_t> b, int k) {
  static constexpr const char* kLabels[kVerSlots] = {" P0 0x00", " P1 0x18", " P2 0x38",
                                                      " P3 0x58", " P4 0x78", " P5 0x7C"};
  const int row = kVerSlotRow + k;
  VerAt(row, 1, kVerGrey, kLabels[k]);
  std::array<uint8_t, J3mSlotDesc::kBytes> d{};
  for (int i = 0; i < J3mSlotDesc::kBytes; ++i)
    d[size_t(i)] = BitRevTbl[size_t(VerByte(b, Vb::kSlotDesc + J3mSlotDesc::kBytes * k + i))];
  // The CRC is taken over the descriptor bytes before kDescCrcAt and compared with the
  // little-endian word stored there. On a mismatch only "Bad CRC" is printed at column 12, and
  // nothing else of the row.
  if (Crc32Buf(d, J3mSlotDesc::kDescCrcAt, 0) != VerLe32(d, J3mSlotDesc::kDescCrcAt)) {
    VerAt(row, 12, kVerGreen, "Bad CRC");
    return;
  }
  VerAt(row, 12, kVerGreen, "0x" + Hex(VerLe32(d, 0), 8));
  std::string version = "V";
  for (int i = 0; i < 4; ++i) version += (i ? "." : "") + StrS(d[size_t(J3mSlotDesc::kVersionAt + i)]);
  VerAt(row, 25, kVerGreen, version);
  const uint32_t stamp = VerLe32(d, J3mSlotDesc::kStampAt);
  std::string when;
  UnixTimeStr(int64_t(stamp), when);
  VerAt(row, 44, kVerGreen, Hex(stamp, 8) + "  " + when);
  // The length word is shown as a signed 32-bit decimal.
  VerAt(row, 70, kVerGreen, StrS(int32_t(VerLe32(d, J3mSlotDesc::kLengthAt))));
}

// Modes 1 and 3 are the two application modes; any other mode is shown as the bootloader.
bool VerAppliRuns(int mode) { return mode == 1 || mode == 3; }

// Only single status values are named: a combined value such as 3 shows " - Unknown".
std::string VerStatusText(int status) {
  switch (status) {
    case 0: return " - Ok";
    case 1: return " - user reset";
    case 2: return " - Watchdog timeout";
    case 4: return " - nSTATUS error";
    case 8: return " - CRC error";
    case 16: return " - External reset";
    default: return " - Unknown";
  }
}

// State C, B or A from its condition byte: "0x" value "  0x" condition.
void DrawVerState(std::span<const int32_t> b, int row, const char* label, int at, int colour, bool valueGreen) {
  // The value combines byte at + 2 as bits 16 to 23 with byte at + 1 as bits 0 to 7. For example,
  // 0x12 and 0x34 give 0x120034.
  const uint32_t value = uint32_t(VerByte(b, at + 2)) << 16 | uint32_t(VerByte(b, at + 1));
  VerAt(row, kVerStateCol, kVerGrey, label);
  VerOut(valueGreen ? kVerGreen : colour, "0x" + Hex(value, 6));
  VerOut(colour, "  0x" + HexByte(VerByte(b, at)));
}

void DrawVerRemoteUpdate(std::span<const int32_t> b) {
  const int mode = VerByte(b, Vb::kRuMode);
  const bool appli = VerAppliRuns(mode);
  VerAt(kVerModeRow, 1, kVerGrey, " Remote Upd Mode: ");
  const char* modeText = mode == 3   ? " - Appli Watchdog enabled"
                         : mode == 1 ? " - Appli Watchdog disabled"
                                     : " - Bootloader";
  VerOut(appli ? kVerGreen : kVerRed, "0x" + HexByte(mode) + modeText);
  // In the bootloader the state values are drawn in green and the status line is added in red.
  // While an application runs they are grey and the status line is skipped.
  const int stateColour = appli ? kVerGrey : kVerGreen;
  DrawVerState(b, kVerModeRow, "Stat C: ", Vb::kStateC, stateColour, true);
  if (!appli) {
    const int status = VerByte(b, Vb::kRuStatus);
    VerAt(kVerStatRow, 1, kVerGrey, " Remote Upd Stat: ");
    VerOut(kVerRed, "0x" + HexByte(status) + VerStatusText(status));
  }
  DrawVerState(b, kVerStatRow, "Stat B: ", Vb::kStateB, stateColour, false);
  VerAt(kVerDogRow, 1, kVerGrey, " Watch Dog data : 0x");
  for (int j = 0; j < 4; ++j) {
    // Each watchdog word is low byte first: bytes 0x34 then 0x12 give 0x1234. The second word is
    // shown in green.
    const int word = VerByte(b, Vb::kWatchdog + 2 * j + 1) * 256 + VerByte(b, Vb::kWatchdog + 2 * j);
    if (j > 0) VerOut(kVerGrey, " 0x");
    VerOut(j == 1 ? kVerGreen : kVerGrey, Hex(uint32_t(word), 4));
  }
  DrawVerState(b, kVerDogRow, "Stat A: ", Vb::kStateA, stateColour, false);
  plat::Scr().SetFg(kVerGrey);
}

}  // namespace

// block is the version block read at the last redraw, and LoadVerSlot decides from it. reload
// refers to the caller's variable, so setting it reaches the menu's caller.
struct J3mVersionMgrState {
  int& reload;
  std::array<int32_t, 2048> block{};
};

namespace {

// Waits out the board's restart on the message row: the full time, whatever is pressed.
void VerRebootWait(const std::string& text) {
  plat::KeyCode key;
  MsgLineWait(24, 1, kVerWhite, text, key, kJ3mRebootMs);
}

// The control byte is written directly at base + 255, not through the paged DPRAM window.
void VerRunControl() { WrQmm8(uint32_t(G.gCodVidCtlBase) + kJ3mNiosRun, 3); }

void LoadVerSlot(J3mVersionMgrState& st, int slot) {
  // Any non-zero mode goes through the bootloader first, not only VerAppliRuns's modes 1 and 3.
  if (VerByte(st.block, Vb::kRuMode) > 0) {
    // An application runs: the bootloader image at 0 must run first to load another.
    J3MCmd_LdFpga_FromEpcs(0);
    VerRebootWait("Waiting bootloader reboot");
    VerRunControl();
  }
  // For example, slot 1 loads from 0x180020.
  J3MCmd_LdFpga_FromEpcs(kJ3mLoadAt[slot]);
  VerRebootWait("Waiting Final reboot");
  VerRunControl();
  st.reload = 1;
  // The board reset byte is written 3, then 0, then 3, and the 50 ms pause follows the last write.
  for (int v : {3, 0, 3}) WrQmm8(uint32_t(G.gCodVidCtlBase) + kJ3mBoardReset, v);
  plat::SleepFixed(kJ3mResetPulseMs);
}

// The marker in front of the chosen FPGA slot; Enter loads it, Q or Esc returns.
void ChooseVerSlot(J3mVersionMgrState& st) {
  plat::Screen& s = plat::Scr();
  int choice = 0;
  for (;;) {
    s.SetFg(kVerYellow);
    for (int k = 0; k < kVerFpgaSlots; ++k) {
      s.Locate(kVerSlotRow + k, 1);
      s.Print(" ");
    }
    s.Locate(kVerSlotRow + choice, 1);
    s.Print(std::string(1, char(kVerMarker)));
    s.SetFg(kVerGrey);
    const plat::KeyCode key = WaitKey();
    // The choice is clamped to 0 to 3, so only the four FPGA slots can be marked. The two BIN
    // slots are never offered.
    if (key == KeyDown) choice = std::min(choice + 1, kVerFpgaSlots - 1);
    else if (key == KeyUp) choice = std::max(choice - 1, 0);
    else if (key == "Q" || key == "q" || key == KeyEsc) return;
    else if (key == KeyEnter) return LoadVerSlot(st, choice);
  }
}

void DrawVerScreen(J3mVersionMgrState& st) {
  // The version block is fetched afresh from the board at every redraw.
  CmdJ3M_GetVersion(st.block);
  DrawJ3mVersionScreen(st.block);
}

constexpr MenuKey<J3mVersionMgrState> kVersionMgrKeys[] = {
    {{"L", "l"}, MENU_CALL(ChooseVerSlot, st)},
    {{"Q", "q"}, MENU_QUIT},
};
constexpr Menu<J3mVersionMgrState> kVersionMgrMenu{.keys = kVersionMgrKeys, .head = DrawVerScreen};

}  // namespace

void DrawJ3mVersionScreen(std::span<const int32_t> block) {
  // A span shorter than 253 cells draws nothing.
  if (block.size() < size_t(Vb::kBytes)) return;
  plat::Screen& s = plat::Scr();
  // The 19-character title is padded with 41 blanks, so "<L>" starts at column 61.
  VerAt(1, 1, kVerWhite, std::string("Currently running :") + std::string(60 - 19, ' '));
  VerOut(kVerYellow, "<L>");
  VerOut(kVerGrey, " to load FPGA");
  VerAt(2, 1, kVerWhite, "-------------------");
  DrawVerFirmware(block);
  VerAt(13, 1, kVerGrey, "           Signature    Version            Timestamp                  Length");
  for (int k = 0; k < kVerSlots; ++k) DrawVerSlot(block, k);
  DrawVerRemoteUpdate(block);
  s.SetFg(kVerGrey);
}

// The state starts with a zeroed block and a reference to the caller's reload.
void ShowJ3mVersionMgr(int& reload) {
  J3mVersionMgrState st{reload};
  RunMenu(kVersionMgrMenu, st);
}

std::span<const MenuKey<J3mVersionMgrState>> ShowJ3mVersionMgrKeys() { return kVersionMgrKeys; }
