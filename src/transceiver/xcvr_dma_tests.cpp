// The bridge block write and the DMA test of the transceiver test menu, on the codec
// module selected last.
#include <algorithm>
#include <cstdint>
#include <string>

#include "access/tq27m_xcvr.h"
#include "base/numtext.h"
#include "platform/io.h"
#include "transceiver/xcvr_test_menu.h"

namespace {

constexpr int kCmDmaPromptRow = 18;
constexpr uint32_t kCmDmaRequest = 0x1017;
constexpr int32_t kCmBridgeStart = 0x1080, kCmBridgeCommand = 0x1084, kCmBridgeData = 0x1088;
constexpr int32_t kCmDmaControl = 0x101C, kCmDmaReadStart = 0x10A0, kCmDmaWriteStart = 0x10A4, kCmDmaIrq = 0x1140;
constexpr uint32_t kCmDmaReadDone = 0x01, kCmDmaWriteDone = 0x02;
// The most words one bridge command carries: its length field holds 24 bits of bytes.
constexpr uint32_t kCmBridgeMostWords = 0x400000;
constexpr int kCmDescriptors = 32;
constexpr uint32_t kCmBlock = 0x1000;
constexpr int kCmDmaPollMs = 10, kCmDmaEndMs = 3000;

// A 32-bit word of the module processor's memory.
void CmDmaPut(uint32_t address, uint32_t value) { Xcvr_WrDWExt(address, value); }

// Descriptor table of 32 blocks between FPGA address 0x1000 x i and memory + 0x1000 x i.
void CmDmaTable(uint32_t table, uint32_t memory) {
  for (int i = 0; i < kCmDescriptors; ++i) {
    const uint32_t at = table + 16 * uint32_t(i);
    const uint32_t last = i == kCmDescriptors - 1 ? 0x80000000u : 0;
    CmDmaPut(at, kCmBlock * uint32_t(i));
    CmDmaPut(at + 4, last | 0x10u << 24 | (kCmBlock - 1));
    CmDmaPut(at + 8, memory + kCmBlock * uint32_t(i));
    CmDmaPut(at + 12, 0);
  }
}

// Starts a DMA and waits for its bit, printing the mark at each look; a key stops the
// wait. Then the status, and the bit cleared.
void CmDmaRun(int32_t startReg, uint32_t table, uint32_t doneBit, const char* mark) {
  plat::Screen& s = plat::Scr();
  Xcvr_WrDW(startReg, table);
  for (;;) {
    s.Print(mark);
    if (!plat::Inkey().empty()) break;
    if (Xcvr_RdDW(kCmDmaIrq) & doneBit) break;
    plat::SleepKey(kCmDmaPollMs);
  }
  s.NewLine();
  s.PrintLine("IRQ status (Hexa) :" + Hex(Xcvr_RdDW(kCmDmaIrq), 8));
  Xcvr_WrDW(kCmDmaIrq, doneBit);
}

}  // namespace

void Xcvr_BridgeBlockWrite() {
  plat::Scr().Locate(kCmDmaPromptRow, 1);
  Xcvr_WrByte(kCmDmaRequest, 0x80);
  const int start = XcvrAskHex("Start address (hexa)");
  const int burst = XcvrAskHex("Burst size in 32 bytes (hexa)");
  const uint32_t words = uint32_t(XcvrAskHex("Nbr of DW (hexa)"));
  if (words == 0) return;
  const uint32_t n = std::min(words, kCmBridgeMostWords);
  Xcvr_WrDW(kCmBridgeCommand, 0x80000000u | uint32_t(burst & 0x7F) << 24 | (4 * n - 1));
  Xcvr_WrDW(kCmBridgeStart, uint32_t(start));
  plat::KeyCheck key;
  for (uint32_t k = 0; k < n && !key.Hit(); ++k) Xcvr_WrDW(kCmBridgeData, 0xFFFFFFFFu - k);
}

void Xcvr_DmaTest() {
  plat::Screen& s = plat::Scr();
  s.Locate(kCmDmaPromptRow, 1);
  const uint32_t base =
      XcvrAskDec("HPS base address (0=hps sdram, 1=hps internal SRAM)") == 1 ? 0xFFE00000u : 0x1C000000u;
  const uint32_t readTable = base, writeTable = base + 0x200, readBuf = base + 0x400, writeBuf = base + 0x20400;
  CmDmaTable(readTable, readBuf);
  CmDmaTable(writeTable, writeBuf);
  for (uint32_t w = 0; w < kCmBlock / 4; ++w) CmDmaPut(writeBuf + 4 * w, w);
  Xcvr_WrByte(kCmDmaRequest, 0x80);
  const uint32_t cache = uint32_t(XcvrAskHex("ARCACHE (hexa)")) << 16;
  Xcvr_WrDW(kCmDmaControl, cache | 0x1F00 | 0x1F);
  CmDmaRun(kCmDmaWriteStart, writeTable, kCmDmaWriteDone, "w");
  for (uint32_t w = 0; w < kCmBlock / 4; ++w) CmDmaPut(readBuf + 4 * w, 0xFFFFFFFFu);
  CmDmaRun(kCmDmaReadStart, readTable, kCmDmaReadDone, "r");
  s.PrintLine("Descriptor programmed :");
  s.PrintLine("-----------------------");
  s.PrintLine("FPGA_BASE_ADD_FOR_DMA (Hexa) = 00000000");
  s.PrintLine("HPS_BASE_ADD_FOR_DMA_RD (Hexa) = " + Hex(readBuf, 8));
  s.PrintLine("HPS_BASE_ADD_FOR_DMA_WR (Hexa) = " + Hex(writeBuf, 8));
  Xcvr_WrDW(kCmDmaControl, cache | 0x1F00);
  plat::SleepKey(kCmDmaEndMs);
  plat::Inkey();
}
