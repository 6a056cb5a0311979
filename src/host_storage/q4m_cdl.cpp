/*
 * Loads the host board's CDL configuration file through the index/data port pair at gQ4mIoBase and
 * offers a menu over the CDL's registers, reached through the host processor at gFpgaCtlReg (data)
 * and the byte above it (index). A download reads bit 0 of port index 16 and stops there when it
 * is set and no reload is forced. Otherwise it writes 0 and then 531 ones to index 17, streams the
 * file into index 16, and takes bit 0 of the last of 1501 status reads as the result. Before each
 * drawing, the menu reads the current index and both version bytes, then restores the index.
 */
#include "host_storage/q4m_cdl.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "access/host_qmm.h"
#include "access/window.h"
#include "host_storage/settings.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "host_storage/host_files.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// Indices of the gQ4mIoBase pair: 16 takes the configuration bytes, and bit 0 of a read there is
// the configured flag; 17 is the control register.
constexpr int kCfgData = 16, kCfgControl = 17;
constexpr int kStartOnes = 531;   // control writes of 1 after the start
constexpr int kCdlBlock = 512;
constexpr int kDoneReads = 1501;  // reads of the data port after the last byte
// CDL register indices: 0 and 3 are the version bytes, which the check expects to read 0xA0 and
// 0x12, and 0x80 is the register the check writes and reads back.
constexpr int kVer0 = 0, kVer3 = 3, kFree = 0x80;
constexpr int kVer0Good = 0xA0, kVer3Good = 0x12;

// The CDL's own registers through the host processor.
uint32_t CtlData() { return uint32_t(G.gFpgaCtlReg); }
// Selecting a register here makes CtlData read or write that register.
uint32_t CtlIndex() { return uint32_t(G.gFpgaCtlReg) + 1; }
void SetIndex(int index) { WrQmm8(CtlIndex(), index); }
int CdlIndex() { return RdQmm8(CtlIndex()); }
// The index stays on the register just read, so any caller that needs the old index has to put it
// back, as ReadCdlState does.
int ReadReg(int index) {
  SetIndex(index);
  return RdQmm8(CtlData());
}

void SayCdl(const std::string& line) { plat::Scr().PrintLine(line); }

// The register check: a changing free-register value and index each pass, read back
// with the version bytes, until a key is pressed or Esc answers a failing pass.
void CheckLoop() {
  plat::Screen& s = plat::Scr();
  int g = 3, d = 0x33;
  long pass = 0;
  // The pass count is overwritten in place at this position; after an error line the position
  // moves below that line.
  int row = s.CsrLin(), col = s.Pos();
  for (;;) {
    s.Locate(row, col);
    s.Print(StrS(int32_t(++pass)));
    // The value g is written to the free register before both version reads, so the later
    // read-back also shows whether it survived accesses to other registers.
    SetIndex(kFree);
    WrQmm8(CtlData(), g);
    const int ver0 = ReadReg(kVer0), ver3 = ReadReg(kVer3);
    // The index d is selected and read back; then the free register is reselected and its value
    // and index are read.
    SetIndex(d);
    const int rdIdx = CdlIndex();
    SetIndex(kFree);
    const int rdGp = RdQmm8(CtlData());
    const int rdIdx128 = CdlIndex();
    const std::string text = "d_idx=" + Hex(uint32_t(d), 2) + " rd_idx=" + Hex(uint32_t(rdIdx), 2) +
                             " rd_idx128=" + Hex(uint32_t(rdIdx128), 2) + " d_gp=" + Hex(uint32_t(g), 2) +
                             " rd_gp=" + Hex(uint32_t(rdGp), 2) + " rd_ver0=" + Hex(uint32_t(ver0), 2) +
                             " rd_ver3=" + Hex(uint32_t(ver3), 2) + " ";
    // Any mismatch prints the line. Esc ends the check, and any other key continues from the new
    // cursor position.
    if (rdIdx != d || rdGp != g || rdIdx128 != kFree || ver0 != kVer0Good || ver3 != kVer3Good) {
      s.NewLine();
      SayCdl("Err: " + text);
      if (WaitKey() == KeyEsc) return;
      row = s.CsrLin();
      col = s.Pos();
    }
    // Both values wrap at 0xFF. For example, g starts at 3, so after 253 passes it reads 0, since
    // 3 + 253 = 256 and 256 & 0xFF = 0.
    g = (g + 1) & 0xFF;
    d = (d + 1) & 0xFF;
    // Polled once per pass; the key is taken from the queue, so PressAnyKey in CheckCdl then waits
    // for a new key.
    if (plat::KeyPending()) {
      plat::Inkey();  // the key that stopped the loop; the results stay for the next one
      return;
    }
  }
}

}  // namespace

// With force 0 on a configured CDL, it returns with configured = 1 and never opens the file. On
// every other path, configured is first reset to 0, so a missing file reports 0.
void Q4mDwlCdl(const std::string& file, int force, int& configured) {
  const int port = G.gQ4mIoBase;
  PortIdxWr8(port, kCfgData);
  configured = PortRd8(port) & 1;
  if (force == 0 && configured == 1) return;
  configured = 0;

  const std::string path = ProgramFile(file);
  std::FILE* f = plat::FileExists(path) ? std::fopen(plat::HostPath(path).c_str(), "rb") : nullptr;
  if (!f) {
    ErrMsg("Q4mDwlCdl - File not found: " + file);
    return;
  }
  MsgLine(kMsgSaveShow, 24, 5, 15, "Downloading FPGA CDL: " + file);
  PortIdxWr8(port, kCfgControl);
  PortWr8(port, 0);
  // Index 17 stays selected, so the 531 writes of 1 all follow the 0 into the control register.
  for (int i = 0; i < kStartOnes; ++i) PortWr8(port, 1);
  PortIdxWr8(port, kCfgData);
  uint8_t block[kCdlBlock];
  // Index 16 is selected once before the loop, so every byte of each block goes to the data port;
  // the last block may be shorter than 512.
  for (size_t n; (n = std::fread(block, 1, kCdlBlock, f)) > 0;)
    for (size_t i = 0; i < n; ++i) PortWr8(port, block[i]);
  std::fclose(f);
  uint8_t status = 0;
  // Only the last of the 1501 reads is kept; its bit 0 becomes the result.
  for (int i = 0; i < kDoneReads; ++i) status = PortRd8(port);
  configured = status & 1;
  MsgLine(kMsgClear, 24, 5, 15, "");
  if (configured == 0) ErrMsg("Q4mDwlCdl - Download failed");
}

// What the menu shows of the CDL, read before each drawing, and the value of the last
// read, shown until the next key.
struct Q4mCdlMenuState {
  // The index and version fields are refreshed by ReadCdlState before each drawing. readText shows
  // "--" until R is pressed, and afterKey resets it.
  int index = 0, ver0 = 0, ver3 = 0;
  std::string readText = "--";
};

namespace {

constexpr const char* kCdlTitle = "Test Q4M CDL Menu     CDL version   Ver0=";
constexpr const char* kCdlIndex = " <I> Index CDL ";
constexpr const char* kCdlRead = " <R> Read  CDL ";

constexpr MenuRow kQ4mCdlRows[] = {
    {0, 1, kCdlTitle},
    {0, 1, "------------------"},
    {0, 1, ""},
    {0, 1, " <D> Download CDL"},
    {0, 1, " <K> Check CDL"},
    {0, 1, kCdlIndex},
    {0, 1, " <W> Write CDL"},
    {0, 1, kCdlRead},
    {0, 1, " <1> Dump Reg16-19"},
};

// The registers are read, and the index put back, before the screen is cleared in
// colour 7.
void ReadCdlState(Q4mCdlMenuState& m) {
  // The index is read first because ReadReg changes it. Putting it back means an index set with I,
  // or left by a dump, survives the redraw. The menu's clear is kNone because the screen is
  // cleared here.
  m.index = CdlIndex();
  m.ver0 = ReadReg(kVer0);
  m.ver3 = ReadReg(kVer3);
  SetIndex(m.index);
  plat::Screen& s = plat::Scr();
  s.SetFg(7);
  s.Cls();
}

void ShowCdlValues(const Q4mCdlMenuState& m) {
  plat::Screen& s = plat::Scr();
  // Each value is printed right after its label. For example, kCdlIndex is 15 characters long, so
  // the index goes at column 16.
  auto after = [&](int row, const char* label, const std::string& value) {
    s.Locate(row, 1 + int(std::string_view(label).size()));
    s.Print(value);
  };
  after(1, kCdlTitle, Hex(uint32_t(m.ver0), 2) + "  Ver3=" + Hex(uint32_t(m.ver3), 2));
  after(6, kCdlIndex, Hex(uint32_t(m.index), 2));
  after(8, kCdlRead, m.readText);
}

void DownloadCdl() {
  int configured = 0;
  // force = 1 reloads the file even when the CDL already reports itself configured.
  Q4mDwlCdl("q4m_cdl.rbf", 1, configured);
}

void TypeCdlIndex() {
  int32_t value = 0;
  int empty = 0;
  InputHex("Index value (hexa)", value, empty);
  // Empty input leaves the index as it was.
  if (!empty) SetIndex(value);
}

void WriteCdl() {
  int32_t value = 0;
  int empty = 0;
  InputHex("Write data (hexa)", value, empty);
  if (!empty) WrQmm8(CtlData(), value);
}

// Reads whichever register the index points at: the one set with I, or the one ReadCdlState put
// back.
void ReadCdl(Q4mCdlMenuState& m) { m.readText = Hex(uint32_t(RdQmm8(CtlData())), 2); }

void DumpCdlRegs() {
  plat::Scr().Cls();
  // Leaves the index on register 19, which the next drawing shows as the current index and R then
  // reads.
  for (int r = 16; r <= 19; ++r) SayCdl(StrZ(r, 2) + ":" + Hex(uint32_t(ReadReg(r)), 2));
  PressAnyKey();
}

void CheckCdl() {
  CheckLoop();
  PressAnyKey();
}

// Only q and Q leave this menu; Esc has no entry.
constexpr MenuKey<Q4mCdlMenuState> kQ4mCdlKeys[] = {
    {{"d", "D"}, MENU_CALL(DownloadCdl)},
    {{"i", "I"}, MENU_CALL(TypeCdlIndex)},
    {{"w", "W"}, MENU_CALL(WriteCdl)},
    {{"r", "R"}, MENU_CALL(ReadCdl, st)},
    {{"1"}, MENU_CALL(DumpCdlRegs)},
    {{"k", "K"}, MENU_CALL(CheckCdl)},
    {{"q", "Q"}, MENU_QUIT},
};

// A read shows until the next key.
constexpr Menu<Q4mCdlMenuState> kQ4mCdlMenu{
    .rows = kQ4mCdlRows,
    .keys = kQ4mCdlKeys,
    .clear = MenuClear::kNone,
    .head = ReadCdlState,
    .tail = [](Q4mCdlMenuState& m) { ShowCdlValues(m); },
    .cursorRow = 22,
    .afterKey = [](Q4mCdlMenuState& m) { m.readText = "--"; },
};

}  // namespace

// A fresh state each time the menu opens, so readText starts as "--".
void ShowQ4mCdlMenu() {
  Q4mCdlMenuState m;
  RunMenu(kQ4mCdlMenu, m);
}

std::span<const MenuKey<Q4mCdlMenuState>> Q4mCdlMenuKeys() { return kQ4mCdlKeys; }
