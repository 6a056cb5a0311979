#include "host_storage/q4m_cdl.h"

#include <cstdio>

#include "access/host_qmm.h"
#include "access/window.h"
#include "host_storage/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "host_storage/host_files.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kCfgData = 16, kCfgControl = 17;
constexpr int kStartOnes = 531;   // control writes of 1 after the start
constexpr int kCdlBlock = 512;
constexpr int kDoneReads = 1501;  // reads of the data port after the last byte
constexpr int kVer0 = 0, kVer3 = 3, kFree = 0x80;
constexpr int kVer0Good = 0xA0, kVer3Good = 0x12;

// The CDL's own registers through the host processor.
uint32_t CtlData() { return uint32_t(G.gFpgaCtlReg); }
uint32_t CtlIndex() { return uint32_t(G.gFpgaCtlReg) + 1; }
void SetIndex(int index) { WrQmm8(CtlIndex(), index); }
int CdlIndex() { return RdQmm8(CtlIndex()); }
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
  int row = s.CsrLin(), col = s.Pos();
  for (;;) {
    s.Locate(row, col);
    s.Print(StrS(int32_t(++pass)));
    SetIndex(kFree);
    WrQmm8(CtlData(), g);
    const int ver0 = ReadReg(kVer0), ver3 = ReadReg(kVer3);
    SetIndex(d);
    const int rdIdx = CdlIndex();
    SetIndex(kFree);
    const int rdGp = RdQmm8(CtlData());
    const int rdIdx128 = CdlIndex();
    const std::string text = "d_idx=" + Hex(uint32_t(d), 2) + " rd_idx=" + Hex(uint32_t(rdIdx), 2) +
                             " rd_idx128=" + Hex(uint32_t(rdIdx128), 2) + " d_gp=" + Hex(uint32_t(g), 2) +
                             " rd_gp=" + Hex(uint32_t(rdGp), 2) + " rd_ver0=" + Hex(uint32_t(ver0), 2) +
                             " rd_ver3=" + Hex(uint32_t(ver3), 2) + " ";
    if (rdIdx != d || rdGp != g || rdIdx128 != kFree || ver0 != kVer0Good || ver3 != kVer3Good) {
      s.NewLine();
      SayCdl("Err: " + text);
      if (WaitKey() == KeyEsc) return;
      row = s.CsrLin();
      col = s.Pos();
    }
    g = (g + 1) & 0xFF;
    d = (d + 1) & 0xFF;
    if (plat::KeyPending()) {
      plat::Inkey();  // the key that stopped the loop; the results stay for the next one
      return;
    }
  }
}

}  // namespace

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
  for (int i = 0; i < kStartOnes; ++i) PortWr8(port, 1);
  PortIdxWr8(port, kCfgData);
  uint8_t block[kCdlBlock];
  for (size_t n; (n = std::fread(block, 1, kCdlBlock, f)) > 0;)
    for (size_t i = 0; i < n; ++i) PortWr8(port, block[i]);
  std::fclose(f);
  uint8_t status = 0;
  for (int i = 0; i < kDoneReads; ++i) status = PortRd8(port);
  configured = status & 1;
  MsgLine(kMsgClear, 24, 5, 15, "");
  if (configured == 0) ErrMsg("Q4mDwlCdl - Download failed");
}

void ShowQ4mCdlMenu() {
  plat::Screen& s = plat::Scr();
  std::string readText = "--";
  for (;;) {
    const int index = CdlIndex();
    const int ver0 = ReadReg(kVer0), ver3 = ReadReg(kVer3);
    SetIndex(index);

    s.SetFg(7);
    s.Cls();
    SayCdl("Test Q4M CDL Menu     CDL version   Ver0=" + Hex(uint32_t(ver0), 2) + "  Ver3=" + Hex(uint32_t(ver3), 2));
    SayCdl("------------------");
    SayCdl("");
    SayCdl(" <D> Download CDL");
    SayCdl(" <K> Check CDL");
    SayCdl(" <I> Index CDL " + Hex(uint32_t(index), 2));
    SayCdl(" <W> Write CDL");
    SayCdl(" <R> Read  CDL " + readText);
    SayCdl(" <1> Dump Reg16-19");
    s.Locate(22, 1);
    const std::string key = UCase(WaitKey());
    readText = "--";
    int32_t value = 0;
    int empty = 0;
    if (key == "D") {
      int configured = 0;
      Q4mDwlCdl("q4m_cdl.rbf", 1, configured);
    } else if (key == "I") {
      InputHex("Index value (hexa)", value, empty);
      if (!empty) SetIndex(value);
    } else if (key == "W") {
      InputHex("Write data (hexa)", value, empty);
      if (!empty) WrQmm8(CtlData(), value);
    } else if (key == "R") {
      readText = Hex(uint32_t(RdQmm8(CtlData())), 2);
    } else if (key == "1") {
      s.Cls();
      for (int r = 16; r <= 19; ++r) SayCdl(StrZ(r, 2) + ":" + Hex(uint32_t(ReadReg(r)), 2));
      PressAnyKey();
    } else if (key == "K") {
      CheckLoop();
      PressAnyKey();
    } else if (key == "Q") {
      return;
    }
  }
}
