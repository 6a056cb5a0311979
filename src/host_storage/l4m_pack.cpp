// The 12-disk pack of the storage board: its I/O expanders and temperature sensor on
// bus 0, a disk slot's SAS link, and the live check of every slot.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "access/quit_prg.h"
#include "access/tq27m_i2c_spi.h"
#include "access/udp_access.h"
#include "access/udp_update.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "host_storage/l4m_board.h"
#include "host_storage/l4m_disks.h"
#include "platform/io.h"

namespace {

// Every pack device (the three expanders and the temperature sensor) sits on I2C bus 0 of the
// module given as Sx.
constexpr int kPackBus = 0;
// kPackPins[e] describes the sixteen pins of kPackExpanders[e], so the two arrays must keep the
// same order.
constexpr int kPackExpanders[3] = {0x40, 0x42, 0x44};
constexpr int kPackTemp = 0x92;
// Output bits written inverted (the LEDs that light on a low pin).
constexpr int kLedInvert0 = 0xB6, kLedInvert1 = 0x3D;

// Each expander's sixteen bits (port 1 from bit 8): disk 1 to 12 (13 the extra pair of
// the further disk ports, 0 nothing) and role.
enum class PinRole { kNone, kPresence, kActivity, kFault };
struct PackPin {
  int disk;
  PinRole role;
};
constexpr int kExtraPair = 13;
constexpr PinRole P = PinRole::kPresence, A = PinRole::kActivity, F = PinRole::kFault, N = PinRole::kNone;
// Pin bit b of row e is bit b of the 16-bit value read or written for that expander. The extra
// pair has activity and fault pins on expander 1 but no presence pin, so L4m_Pk12RdPres never sets
// an entry for it.
constexpr PackPin kPackPins[3][16] = {
    {{4, P}, {4, A}, {4, F}, {8, P}, {8, A}, {8, F}, {12, P}, {12, A},
     {12, F}, {10, P}, {10, A}, {10, F}, {0, N}, {0, N}, {0, N}, {0, N}},
    {{6, P}, {6, A}, {6, F}, {2, P}, {2, A}, {2, F}, {3, P}, {3, A},
     {3, F}, {7, P}, {7, A}, {7, F}, {kExtraPair, A}, {kExtraPair, F}, {0, N}, {0, N}},
    {{11, P}, {11, A}, {11, F}, {9, P}, {9, A}, {9, F}, {5, P}, {5, A},
     {5, F}, {1, P}, {1, A}, {1, F}, {0, N}, {0, N}, {0, N}, {0, N}},
};

// Indexed by slot; L4m_SlotPhyId packs the group into bits 24 and up and the PHY into the low
// bits. For example, slot 0 gives 1 << 24 | 5 = 0x01000005.
constexpr int kSlotGroup[kDiskSlots] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
constexpr int kSlotPhy[kDiskSlots] = {5, 2, 1, 6, 6, 3, 0, 5, 7, 4, 7, 4, 0, 1, 2, 3};
// Index is the SAS link-rate code minus kFirstRateCode, so codes 8 to 11 map to these four texts.
constexpr const char* kRateTexts[] = {"1.5G", "3.0G", "6.0G", "12G "};
constexpr int kFirstRateCode = 8;

// Sends a, b and c in that order as one three-byte I2C write; the status it returns is ignored.
void PackWrite3(int Sx, int device, int a, int b, int c) {
  int32_t data[3] = {a, b, c};
  int status = 0;
  TQ27m_I2C(Sx, kPackBus, device, 3, 0, status, data);
}

// ---- The pack check ----

constexpr int kCheckBytes1KB = 32;
// A slot must answer in more than five consecutive passes before its transfer test runs. The
// counter stops at 100, so it cannot overflow during a long check.
constexpr int kPassesBeforeTransfer = 5, kMostPasses = 100;
constexpr int kCheckPauseMs = 100;
constexpr int kVersionTries = 10;
constexpr const char* kUnseen = "....";

// phy and rate stay "...." until the slot first answers, and keep their last values after it stops
// answering. seen, tested and ok only ever go from 0 to 1 until a reset.
struct PackSlot {
  std::string phy = kUnseen, rate = kUnseen, address;
  int passes = 0;  // consecutive passes that it answered
  int seen = 0, tested = 0, ok = 0;
};

// seed goes up before each transfer test, so each test uses a new data pattern. Both flags start
// true, so the first pass draws the screen and clears the slots.
struct PackCheck {
  int Sx, sector;
  std::array<PackSlot, kDiskSlots> slots{};
  long pass = 0;
  int seed = 0;
  bool redraw = true, reset = true;
};

// Slots below kPackDisks are laid out four per row band, three rows apart from row 9; the further
// slots share row 4. For example, slot 5 is at row 12, column 22.
int CellRow(int s) { return s < kPackDisks ? 9 + 3 * (s / 4) : 4; }
int CellCol(int s) { return s < kPackDisks ? 3 + 19 * (s % 4) : 3 + 19 * (s - kPackDisks); }

// Keeps only the last four hex digits, so a wider result from Hex still fits its four-column
// field.
std::string Hex4(int32_t v) {
  const std::string h = Hex(uint32_t(v), 4);
  return h.substr(h.size() - 4);
}

void CheckDraw() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.SetFg(15);
  s.Print("  Check Pk12:");
  DrawGrid(3, 2, 4, 18, 2, 1, 1);
  DrawGrid(8, 2, 4, 18, 2, 1, 0);
  DrawGrid(11, 2, 4, 18, 2, 0, 0);
  DrawGrid(14, 2, 4, 18, 2, 0, 1);
  s.SetFg(7);
  for (int slot = 0; slot < kDiskSlots; ++slot) {
    PrintAt(CellRow(slot), CellCol(slot), 7, "OK:* Tf:* Phy:****");
    PrintAt(CellRow(slot) + 1, CellCol(slot), 7, slot < kPackDisks ? "Pres:*    Spd:****" : "          Spd:****");
  }
}

// The read, write and read-back of one slot's transfer test; results at row 1.
void CheckTransfer(PackCheck& c, PackSlot& slot) {
  ++c.seed;
  int error = 0;
  // Read, then write with the fill check, then read back; the first error stops the sequence and
  // shows "----" for the steps not run. tested is set only when the read-back was reached.
  L4m_HddRdDsk(c.Sx, kCheckBytes1KB, c.seed, kHddAccessOnly, c.sector, 0, error);
  PrintAt(1, 42, 14, Hex4(error));
  if (error != 0) {
    PrintAt(1, 48, 14, "----");
    PrintAt(1, 54, 14, "----");
    return;
  }
  L4m_HddWrDsk(c.Sx, kCheckBytes1KB, c.seed, kHddFillCheck, c.sector, 0, error);
  PrintAt(1, 48, 14, Hex4(error));
  if (error != 0) {
    PrintAt(1, 54, 14, "----");
    return;
  }
  L4m_HddRdDsk(c.Sx, kCheckBytes1KB, c.seed, kHddFillCheck, c.sector, 0, error);
  PrintAt(1, 54, 14, Hex4(error));
  slot.tested = 1;
}

void CheckPass(PackCheck& c) {
  if (c.redraw) CheckDraw();
  c.redraw = false;
  // Clearing the slots drops every latched seen, tested and ok flag, and the pass counters.
  if (c.reset) c.slots.fill(PackSlot{});
  c.reset = false;
  PrintAt(1, 72, 7, StrZ(int32_t(c.pass % 1000000), 6));
  int allOk = 1, packOk = 1;
  std::array<int, kPackDisks + 1> presence{};
  L4m_Pk12RdPres(c.Sx, presence);
  int furtherPresent = 0, noFurtherPassed = 1;
  plat::Scr().SetFg(14);
  for (int s = 0; s < kDiskSlots; ++s) {
    PackSlot& slot = c.slots[size_t(s)];
    const int row = CellRow(s), col = CellCol(s);
    int answered = 0;
    std::string phy, rate, address;
    L4m_DskLinkStatus(s, answered, phy, rate, address);
    if (answered != 0) {
      if (slot.passes < kMostPasses) ++slot.passes;
      slot.phy = phy;
      slot.rate = rate;
      slot.address = address;
      // The transfer test runs once per slot between resets, because tested latches to 1.
      if (slot.tested == 0 && slot.passes > kPassesBeforeTransfer) CheckTransfer(c, slot);
    } else {
      slot.passes = 0;
    }
    if (s < kPackDisks) {
      const int d = s + 1;
      // Green "1" means present now, yellow "1" means seen earlier but absent now, and red "0"
      // means never seen.
      if (presence[size_t(d)] == 1) {
        slot.seen = 1;
        PrintAt(row + 1, col + 5, 10, "1");
      } else {
        PrintAt(row + 1, col + 5, slot.seen ? 14 : 12, slot.seen ? "1" : "0");
      }
      // A pack disk counts as OK only when it is present, answering, tested, and linked at "12G ".
      if (presence[size_t(d)] == 1 && answered != 0 && slot.tested != 0 && slot.rate == "12G ") slot.ok = 1;
    } else if (answered != 0) {
      furtherPresent = 1;
      // This checks ok before it is updated below, so the fault value for the extra pair lags one
      // pass behind a further slot's first success.
      if (slot.ok != 0) noFurtherPassed = 0;
      if (slot.tested != 0) slot.ok = 1;
    }
    if (slot.ok == 0) {
      allOk = 0;
      if (s < kPackDisks) packOk = 0;
    }
    PrintAt(row, col + 3, slot.ok ? 10 : 12, std::to_string(slot.ok));
    PrintAt(row, col + 8, slot.tested ? 10 : 12, std::to_string(slot.tested));
    // Green marks values read in this pass; yellow marks values kept from an earlier pass.
    const int shown = answered != 0 ? 10 : 14;
    PrintAt(row, col + 14, slot.phy == kUnseen ? 12 : shown, slot.phy);
    PrintAt(row + 1, col + 14, slot.rate == kUnseen ? 12 : shown, slot.rate);
  }
  if (allOk != 0)
    PrintAt(20, 3, 15, 2, "  All HDD Checked    ");
  else
    PrintAt(20, 3, 7, 0, std::string(21, ' '));
  if (packOk != 0)
    PrintAt(20, 41, 15, 2, "  Pack HDD Checked  ");
  else
    PrintAt(20, 41, 7, 0, std::string(20, ' '));
  plat::Scr().SetColor(7, 0);
  // Each disk's activity LED shows whether it was seen, and its fault LED shows whether it is OK.
  // The extra pair gets furtherPresent and noFurtherPassed.
  std::array<int, kPackDisks + 1> activity{}, fault{};
  for (int d = 1; d <= kPackDisks; ++d) {
    activity[size_t(d)] = c.slots[size_t(d - 1)].seen;
    fault[size_t(d)] = c.slots[size_t(d - 1)].ok;
  }
  L4m_Pk12SetLed(c.Sx, activity, fault, furtherPresent, noFurtherPassed);
}

// "*": slots 1 to 14 shown as passed, for a look at the display.
void CheckMarkPassed(PackCheck& c) {
  // Covers indices 1 through kDiskSlots - 2; slot 0 and the last slot keep their state. Because
  // tested is now set, these slots never run a transfer test.
  for (int s = 1; s <= kDiskSlots - 2; ++s) {
    PackSlot& slot = c.slots[size_t(s)];
    slot.seen = slot.tested = slot.ok = 1;
    slot.phy = slot.rate = "Test";
    slot.address.clear();
  }
}

}  // namespace

// Returns 0 for any slot outside the tables.
int L4m_SlotPhyId(int slot) {
  if (slot < 0 || slot >= kDiskSlots) return 0;
  return kSlotGroup[slot] << 24 | kSlotPhy[slot];
}

void L4m_DskLinkStatus(int slot, int& present, std::string& phy, std::string& rate, std::string& address) {
  const int id = L4m_SlotPhyId(slot);
  UdpSasPhyRec rec;
  // No reply at all (0) is no answer either: the record was not filled.
  if (UGetSasPhy(id, rec) <= 0) {
    present = 0;
    phy = rate = "    ";
    address = std::string(16, ' ');
    return;
  }
  present = 1;
  // For example, group 1 with phyMask 0x20 gives "1-20".
  phy = Hex(uint32_t(id >> 24)) + "-" + HexByte(rec.phyMask);
  const int code = rec.linkRate - kFirstRateCode;
  rate = code >= 0 && code < 4 ? kRateTexts[code] : "????";
  // Sixteen hex digits: the high 32 bits, then the low 32 bits.
  address = Hex(uint32_t(rec.sasAddress >> 32), 8) + Hex(uint32_t(rec.sasAddress), 8);
}

void L4m_Pk12IniIo(int Sx) {
  // All three expanders get the first write before any of them gets the second.
  for (int device : kPackExpanders) PackWrite3(Sx, device, 4, 0xFF, 0xFF);
  for (int device : kPackExpanders) PackWrite3(Sx, device, 6, 0x49, 0x02);
}

void L4m_Pk12RdPres(int Sx, std::span<int, kPackDisks + 1> presence) {
  for (int e = 0; e < 3; ++e) {
    int32_t ports[2] = {0, 0};
    TQ27m_I2cWrRd(Sx, kPackBus, kPackExpanders[e], 0, 2, ports);
    // Port 0 forms bits 0 to 7 and port 1 forms bits 8 to 15, matching the bit order of kPackPins.
    // For example, expander 0 bit 3 is disk 8's presence.
    const int bits = (ports[0] & 0xFF) | (ports[1] & 0xFF) << 8;
    // Only presence entries are written; index 0 keeps whatever the caller put there.
    for (int b = 0; b < 16; ++b)
      if (kPackPins[e][b].role == PinRole::kPresence) presence[size_t(kPackPins[e][b].disk)] = (bits >> b) & 1;
  }
}

void L4m_Pk12SetLed(int Sx, std::span<const int, kPackDisks + 1> activity, std::span<const int, kPackDisks + 1> fault,
                    int extraActivity, int extraFault) {
  for (int e = 0; e < 3; ++e) {
    int bits = 0;
    for (int b = 0; b < 16; ++b) {
      const PackPin& pin = kPackPins[e][b];
      int v = 0;
      if (pin.role == PinRole::kActivity) v = pin.disk == kExtraPair ? extraActivity : activity[size_t(pin.disk)];
      if (pin.role == PinRole::kFault) v = pin.disk == kExtraPair ? extraFault : fault[size_t(pin.disk)];
      // Only bit 0 of each value counts, and pins with no role stay 0.
      if (v & 1) bits |= 1 << b;
    }
    // The mask makes a pin go low where its LED lights on a low pin.
    PackWrite3(Sx, kPackExpanders[e], 2, (bits & 0xFF) ^ kLedInvert0, (bits >> 8) ^ kLedInvert1);
  }
}

void L4m_Pk12RdTemp(int Sx, float& degrees) {
  int32_t config[2] = {1, 0};
  int status = 0;
  TQ27m_I2C(Sx, kPackBus, kPackTemp, 2, 0, status, config);
  int32_t b[2] = {0, 0};
  TQ27m_I2cWrRd(Sx, kPackBus, kPackTemp, 0, 2, b);
  // Forms a 9-bit reading: the first byte times two, plus the top bit of the second byte.
  const int v = (b[0] & 0xFF) * 2 + ((b[1] & 0xFF) >> 7);
  // Readings above 255 are negative in two's complement, in half-degree steps. For example, bytes
  // 0x19 0x80 give 51, which is 25.5 degrees, and 0xFF 0x80 give 511, which is -0.5 degrees.
  degrees = v > 255 ? float(v - 512) * 0.5f : float(v) * 0.5f;
}

void L4m_ChkPk12(int Sx, int sector) {
  int ok = 0;
  L4M_DwlCode(Sx, ok);
  // If the code download fails, the check does not start.
  if (ok == 0) return;
  L4m_ChkPk12Passes(Sx, sector);
}

void L4m_ChkPk12Passes(int Sx, int sector) {
  L4m_Pk12IniIo(Sx);
  PackCheck c{Sx, sector};
  for (;;) {
    CheckPass(c);
    plat::SleepKey(kCheckPauseMs);
    // Clears the version result shown after a "V" in the previous pass.
    PrintAt(1, 78, 7, " ");
    const plat::KeyCode key = UCase(plat::Inkey());
    if (key == "Q" || key == KeyEsc) return;
    if (key == KeyTab) {
      ClrScr();
      // Tab clears the screen and leaves the program through QuitPrg.
      QuitPrg();
    }
    if (key == "V") {
      std::string text;
      int ok = 0;
      UWaitVersion(text, kVersionTries, ok);
      PrintAt(1, 78, 7, std::to_string(ok));
    }
    if (key == "*") CheckMarkPassed(c);
    // Space clears every slot and redraws the screen at the start of the next pass.
    if (key == " ") c.reset = c.redraw = true;
    ++c.pass;
    // A second key already waiting after the first ends the check.
    if (!key.empty() && !plat::Inkey().empty()) return;
  }
}
