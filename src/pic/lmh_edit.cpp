/*
 * Provides an interactive register editor for the four LMH chips. Tulp_LmhEditReg polls the
 * keyboard, and EditKey turns each key into a change of the editor state or a register write.
 * ShowEditor prints the device and step every pass, but reads the current register back only when
 * the refresh flag is set. After each key the selected device is copied out to the caller and the
 * register index is clamped to 0..0xFF.
 */
#include "pic/lmh_edit.h"

#include <algorithm>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/lmh_access.h"
#include "platform/io.h"
#include "platform/screen.h"

namespace {

constexpr int kEditFg = 7;
constexpr int kEditPollMs = 10;
constexpr int kEditValueCol = 35;
constexpr int kEditRegRow = 12, kEditAskRow = 14;
constexpr size_t kEditRegDots = 50;
constexpr int kEditMaxStepExp = 15;
constexpr int kEditPageStep = 5;
constexpr int kEditLastReg = 0xFF;
constexpr const char* kEditDeviceNames[kLmhDevices] = {" - EQ1 (LMH1219)", " - CD1 (LMH1218)", " - EQ2 (LMH1219)",
                                                       " - CD2 (LMH1218)"};

struct LmhEditor {
  // "last" is the value read at the latest refresh, and Left and Right step from it without
  // reading the chip again. stepExp runs from 0 to 15, so the step runs from 1 to 0x8000.
  int device = 1, reg = 0, stepExp = 0, last = 0;
  bool refresh = true, redraw = true;
  int Step() const { return 1 << stepExp; }
};

void DrawEditor() {
  ClrScr();
  const std::pair<int, const char*> rows[] = {
      {1, "Edit LMH Register"},
      {3, "<F1-F4>  Select Unit Add.......: "},
      {4, "<1>-<F>  Select Adjust Step....: "},
      {6, "<L> Load Register Set      <F5> Shared Reg"},
      {7, "<S> Save Register Set      <F6> Ctle/CDR Reg"},
      {8, "<V> View Register Set      <F7> EQ/CD Reg"},
      {9, "<N> Select New Reg"},
      {23, "<Up><Dn><Pu><Pd><Home><End> Sel_Reg     <Lf><Rg><ENTER> Sel_RegValue"},
  };
  for (auto [row, text] : rows) PrintAt(row, 1, kEditFg, text);
}

void ShowEditor(LmhEditor& e) {
  PrintAt(3, kEditValueCol, kEditFg, Hex(uint32_t(e.device)) + kEditDeviceNames[e.device - 1]);
  PrintAt(4, kEditValueCol, kEditFg, Hex(uint32_t(e.Step()), 4));
  if (!e.refresh) return;
  // A write leaves refresh set, so the next pass reads the register back and shows what the chip
  // actually holds.
  Tulp_LMH_SPI_Rd(e.device, e.reg, e.last);
  std::string line = HexByte(e.reg) + " Register " + HexByte(e.reg);
  // Padded with dots to 50 columns. "1A Register 1A" is 14 characters, so it gets 36 dots.
  line.resize(std::max(line.size(), kEditRegDots), '.');
  PrintAt(kEditRegRow, 1, kEditFg, line + " : " + HexByte(e.last));
  e.refresh = false;
}

// A hexadecimal number typed at row 14 (the row blanked after); false when the answer
// holds none.
bool AskEditHex(const char* prompt, int32_t& value) {
  plat::Scr().Locate(kEditAskRow, 1);
  const bool given = HexAnswer(plat::Input(prompt), value);
  PrintAt(kEditAskRow, 1, kEditFg, std::string(78, ' '));
  return given;
}

// One key; false when it leaves.
bool EditKey(LmhEditor& e, const plat::KeyCode& key) {
  // Upper-cased so that "q" and "n" match too. The single-character hex keys 0-F set the step
  // exponent, so a typed "4" gives step 16.
  const plat::KeyCode k = UCase(key);
  const plat::KeyCode fKeys[] = {KeyF1, KeyF2, KeyF3, KeyF4};
  const std::pair<plat::KeyCode, int> pageKeys[] = {{KeyF5, 0}, {KeyF6, 4}, {KeyF7, 5}};
  // Set by default for keys that touch the chip or move the register. Step keys and unknown keys
  // clear it again, so they cause no read.
  e.refresh = true;
  if (k.size() == 1 && HexDigit(k[0]) >= 0) {
    e.stepExp = std::min(HexDigit(k[0]), kEditMaxStepExp);
    e.refresh = false;
  } else if (const auto f = std::find(std::begin(fKeys), std::end(fKeys), k); f != std::end(fKeys)) {
    e.device = int(f - std::begin(fKeys)) + 1;
  } else if (const auto p = std::find_if(std::begin(pageKeys), std::end(pageKeys),
                                          [&](const auto& pk) { return pk.first == k; });
             p != std::end(pageKeys)) {
    // Writes 0, 4 or 5 to the page register of the current device.
    Tulp_LMH_SPI_Wr(e.device, kLmhPageReg, p->second);
  } else if (k == " ") {
    e.redraw = true;
  } else if (k == KeyUp || k == KeyDown) {
    // Moving can take the index to -1 or past 0xFF; the caller's clamp brings it back.
    e.reg += k == KeyUp ? -1 : 1;
  } else if (k == KeyPgUp || k == KeyPgDn) {
    e.reg += k == KeyPgUp ? -kEditPageStep : kEditPageStep;
  } else if (k == KeyHome || k == KeyEnd) {
    e.reg = k == KeyHome ? 0 : kEditLastReg;
  } else if (k == KeyLeft) {
    // Writes only when the result stays at 0 or above. For example, with last 0x03 and step 4
    // nothing is written.
    if (e.last >= e.Step()) Tulp_LMH_SPI_Wr(e.device, e.reg, e.last - e.Step());
  } else if (k == KeyRight) {
    // The register takes 8 bits: a larger sum would wrap round to a small value.
    if (e.last + e.Step() <= 0xFF) Tulp_LMH_SPI_Wr(e.device, e.reg, e.last + e.Step());
  } else if (k == KeyEnter) {
    int32_t value = 0;
    // The typed value is cut to 8 bits, so 0x1234 writes 0x34.
    if (AskEditHex("Input new value (hexa)", value)) Tulp_LMH_SPI_Wr(e.device, e.reg, value & 0xFF);
  } else if (k == "N") {
    int32_t value = 0;
    // The typed register index is not masked, so the clamp after the key turns 0x1234 into 0xFF.
    if (AskEditHex("Input new RegAdd value (hexa)", value)) e.reg = value;
  } else if (k == "\x1B" || k == "Q") {
    return false;
  } else {
    e.refresh = false;
  }
  return true;
}

}  // namespace

// The incoming device is not read. Editing always starts on device 1, register 0, and the
// parameter reports the last selection on return.
void Tulp_LmhEditReg(int& device) {
  LmhEditor e;
  device = e.device;
  for (;;) {
    if (e.redraw) DrawEditor();
    e.redraw = false;
    ShowEditor(e);
    plat::SleepKey(kEditPollMs);
    const plat::KeyCode key = plat::Inkey();
    if (key.empty()) continue;
    const bool stay = EditKey(e, key);
    device = e.device;
    if (!stay) return;
    e.reg = std::clamp(e.reg, 0, kEditLastReg);
    // An extra 10 ms pause follows each handled key, on top of the wait at the top of the loop.
    plat::SleepFixed(kEditPollMs);
  }
}
