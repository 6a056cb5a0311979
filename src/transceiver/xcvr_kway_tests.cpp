// The transfer engine tests of the transceiver test menu: the host module's KWAY engine
// looped back through a UDP/IP stream core, and the proxy engine beside it. Both reach
// the host board's FPGA module through the host mailbox (selector 1).
#include <array>
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "transceiver/settings.h"
#include "transceiver/xcvr_test_menu.h"

namespace {

constexpr int kCmKwaySx = 1;
constexpr int32_t kCmKway = 0x19C0, kCmKwayCore = 0x16C0, kCmProxy = 0x17C0, kCmProxyCore = 0x1780;
constexpr int kCmKwayNode = 0x7F03, kCmProxyDest = 0x7F05;  // 192.168.127.3 and .5
// Engine registers: a transmit interface n at 0x40 x n, the interrupt status, the receive
// side.
constexpr int32_t kCmTxWord0 = 0x00, kCmTxId = 0x04, kCmTxWord2 = 0x08, kCmTxWord3 = 0x0C, kCmTxSize = 0x10,
                  kCmTxPackets = 0x34;
constexpr int32_t kCmIrq = 0x38, kCmRxId = 0x200, kCmRxControl = 0x204, kCmRxAddress = 0x208, kCmRxSize = 0x20C,
                  kCmRxRemaining = 0x210;
constexpr int32_t kCmCoreCrcErr = 0x0C, kCmCoreOvf = 0x10, kCmCorePktErr = 0x14, kCmCoreReceived = 0x18;
constexpr int kCmKwayTries = 10, kCmKwayDefaultLoops = 100;
constexpr int kCmProxyWaitMs = 10000, kCmProxyPollMs = 10;

constexpr std::array<const char*, 4> kCmRemaining = {
    "Remaining_sz_ID10 = ", "Remaining_sz_ID23 = ", "Remaining_sz_ID54 = ", "Remaining_sz_ID76 = "};

void CmKwWr(int32_t reg, uint32_t value) { Tq27m_Wr32(kCmKwaySx, reg, int32_t(value)); }
uint32_t CmKwRd(int32_t reg) {
  uint32_t v = 0;
  Tq27m_Rd32(kCmKwaySx, reg, v);
  return v;
}
void CmKwLine(const std::string& text) { plat::Scr().PrintLine(text); }

// One transmit interface: valid, the transfer identifier, size in 2 KB steps.
void CmKwTransmit(int32_t engine, int n, uint32_t id, uint32_t word2, uint32_t sizeWord) {
  const int32_t at = engine + 0x40 * n;
  CmKwWr(at + kCmTxWord0, 0x80000000u);
  CmKwWr(at + kCmTxId, id << 16);
  CmKwWr(at + kCmTxWord2, word2);
  CmKwWr(at + kCmTxWord3, 0);
  CmKwWr(at + kCmTxSize, sizeWord);
}

// The receive side emptied and given buffers, then the transfers, in the engine's order.
void CmKwProgram(int transfers) {
  CmKwWr(kCmKway + kCmIrq, 0xFFFFFFFFu);
  CmKwWr(kCmKway + kCmRxControl, 0xF1);
  CmKwWr(kCmKway + kCmRxControl, 0xF0);
  CmKwWr(kCmKway + kCmRxId, 0xCAFE);
  CmKwWr(kCmKway + kCmRxAddress, 0x8000);
  CmKwWr(kCmKway + kCmRxSize, 0x800);
  CmKwWr(kCmKway + kCmRxAddress, 0x10000);
  CmKwWr(kCmKway + kCmRxSize, 0x800);
  if (transfers == 2) {
    CmKwWr(kCmKway + kCmRxId, 0xDEAD);
    CmKwWr(kCmKway + kCmRxAddress, 0x18000);
    CmKwWr(kCmKway + kCmRxSize, 0x1000);
    CmKwTransmit(kCmKway, 0, 0xCAFE, 0, 0x80800000u);
    CmKwWr(kCmKway + 0x100, 0x80000000u);
  } else {
    CmKwWr(kCmKway + kCmTxWord0, 0x80000000u);
  }
  CmKwTransmit(kCmKway, 2, transfers == 2 ? 0xDEAD : 0xCAFE, 0, 0x80800000u);
}

void CmKwCounters(int32_t engine) {
  for (int n = 0; n < 8; ++n)
    CmKwLine("Nbr of PKT transmitted for itf " + StrT(n) + ": " +
             StrT(int32_t(CmKwRd(engine + 0x40 * n + kCmTxPackets))));
}

// What the receive side and the core hold after a wrong status.
void CmKwFaultLines() {
  CmKwLine("b31:b8=flush_event,b7:b4=to_val,b3:b2=NU,b1=dis_ena_1KB,b0=rst -> " +
           Hex(CmKwRd(kCmKway + kCmRxControl), 8));
  for (size_t k = 0; k < kCmRemaining.size(); ++k) {
    const int32_t reg = kCmKway + kCmRxRemaining + 4 * int32_t(k);
    CmKwLine(kCmRemaining[k] + Hex(CmKwRd(reg), 8) + " (at offset 0x" + Hex(uint32_t(reg), 8) + ")");
  }
  CmKwLine("Rx_pkt_crc_err = " + Hex(CmKwRd(kCmKwayCore + kCmCoreCrcErr), 8));
  CmKwLine("Rx_pkt_ovf = " + Hex(CmKwRd(kCmKwayCore + kCmCoreOvf), 8));
  CmKwLine("Rx_pkt_err = " + Hex(CmKwRd(kCmKwayCore + kCmCorePktErr), 8));
}

// The host mailbox road disconnects the codec boards from the PC; a caller that had them
// connected (the test menu works on a codec module) gets them back when the test ends.
class CmKwCodecBoards {
 public:
  CmKwCodecBoards() : select_(G.gNmmBrdCache) {}
  ~CmKwCodecBoards() {
    if (select_ == 1) VSelCod(1);
  }
  CmKwCodecBoards(const CmKwCodecBoards&) = delete;
  CmKwCodecBoards& operator=(const CmKwCodecBoards&) = delete;

 private:
  int select_;
};

}  // namespace

void Xcvr_KwayTest(int transfers) {
  const CmKwCodecBoards boards;
  const uint32_t expected = transfers == 2 ? 0x6005 : 0x4004;
  const int pauseMs = transfers == 2 ? 100 : 20;
  ClrScr();
  int loops = XcvrAskDec("Nbr of loop (default = 100) : ");
  if (loops < 1) loops = kCmKwayDefaultLoops;
  plat::Screen& s = plat::Scr();
  bool failed = false;
  for (int it = 1; it <= loops && !failed; ++it) {
    TQ27m_IpCoreIni(kCmKwaySx, kCmKwayCore, kCmKwayNode);
    Udp_StaStream(kCmKwaySx, kCmKwayCore, 0, kCmKwayNode, 0, 0);
    const uint32_t start = CmKwRd(kCmKwayCore + kCmCoreReceived);
    CmKwProgram(transfers);
    CmKwLine("Iteration number : " + StrT(it));
    uint32_t irq = 0;
    for (int t = 0; t < kCmKwayTries; ++t) {
      plat::SleepFixed(pauseMs);
      irq = CmKwRd(kCmKway + kCmIrq);
      s.Print(" Wait IRQ");
      if (irq == expected) break;
    }
    s.NewLine();
    if (irq != expected)
      CmKwLine("Bad IRQ value : " + Hex(irq, 8) + "  nl = " + StrT(it) + "  Expected IRQ value : " + Hex(expected, 8));
    s.NewLine();
    CmKwCounters(kCmKway);
    irq = CmKwRd(kCmKway + kCmIrq);
    CmKwLine("Irq (b24=rx_err,b23:b16=rx_to,b15:b8=rx_eotf,b7:b0=tx_eotf): " + Hex(irq, 8));
    CmKwLine("Nbr of packet received :" + StrS(int32_t(CmKwRd(kCmKwayCore + kCmCoreReceived) - start)));
    if (irq != expected) {
      CmKwLine("Error! - Iteration = " + StrT(it) + " IRQ = " + Hex(irq, 8));
      failed = true;
    }
  }
  if (failed) {
    CmKwFaultLines();
  } else {
    s.NewLine();
    CmKwLine("All tf ok!");
  }
  WaitKey();
}

void Xcvr_ProxyTest() {
  const CmKwCodecBoards boards;
  TQ27m_IpCoreIni(kCmKwaySx, kCmProxyCore, kCmKwayNode);
  Udp_StaStream(kCmKwaySx, kCmProxyCore, 0, kCmProxyDest, 0, 0);
  CmKwWr(kCmProxy + kCmIrq, 0xFFFFFFFFu);
  CmKwTransmit(kCmProxy, 0, 0xCAFE, 0x10000, 0x80100000u);
  CmKwTransmit(kCmProxy, 2, 0x5678, 0, 0x80100000u);
  // The status, awaited for 10 s at most; a key ends the wait sooner (and is taken).
  uint32_t irq = CmKwRd(kCmProxy + kCmIrq);
  for (int waited = 0; irq == 0 && waited < kCmProxyWaitMs; waited += kCmProxyPollMs) {
    plat::SleepKey(kCmProxyPollMs);
    if (!plat::Inkey().empty()) break;
    irq = CmKwRd(kCmProxy + kCmIrq);
  }
  plat::Screen& s = plat::Scr();
  s.NewLine();
  for (int n = 0; n < 3; ++n) CmKwLine(StrT(n) + ": " + StrT(int32_t(CmKwRd(kCmProxy + 0x40 * n + kCmTxPackets))));
  CmKwLine("IRQ: " + StrT(int32_t(irq)));
  WaitKey();
}
