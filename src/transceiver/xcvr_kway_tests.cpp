// The transfer engine tests of the transceiver test menu: the host module's KWAY engine
// looped back through a UDP/IP stream core, and the proxy engine beside it. Both reach
// the host board's FPGA module through the host mailbox (selector 1).
#include <array>
#include <cstdint>
#include <string>

#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "transceiver/xcvr_test_menu.h"

namespace {

constexpr int kKwaySx = 1;
constexpr int32_t kKway = 0x19C0, kKwayCore = 0x16C0, kProxy = 0x17C0, kProxyCore = 0x1780;
constexpr int kKwayNode = 0x7F03, kProxyDest = 0x7F05;  // 192.168.127.3 and .5
// Engine registers: a transmit interface n at 0x40 x n, the interrupt status, the receive
// side.
constexpr int32_t kTxWord0 = 0x00, kTxId = 0x04, kTxWord2 = 0x08, kTxWord3 = 0x0C, kTxSize = 0x10, kTxPackets = 0x34;
constexpr int32_t kIrq = 0x38, kRxId = 0x200, kRxControl = 0x204, kRxAddress = 0x208, kRxSize = 0x20C,
                  kRxRemaining = 0x210;
constexpr int32_t kCoreCrcErr = 0x0C, kCoreOvf = 0x10, kCorePktErr = 0x14, kCoreReceived = 0x18;
constexpr int kKwayTries = 10, kKwayDefaultLoops = 100;
constexpr int kProxyWaitMs = 10000, kProxyPollMs = 10;

constexpr std::array<const char*, 4> kRemaining = {
    "Remaining_sz_ID10 = ", "Remaining_sz_ID23 = ", "Remaining_sz_ID54 = ", "Remaining_sz_ID76 = "};

void KwWr(int32_t reg, uint32_t value) { Tq27m_Wr32(kKwaySx, reg, int32_t(value)); }
uint32_t KwRd(int32_t reg) {
  uint32_t v = 0;
  Tq27m_Rd32(kKwaySx, reg, v);
  return v;
}
void KwLine(const std::string& text) { plat::Scr().PrintLine(text); }

// One transmit interface: valid, the transfer identifier, size in 2 KB steps.
void KwTransmit(int32_t engine, int n, uint32_t id, uint32_t word2, uint32_t sizeWord) {
  const int32_t at = engine + 0x40 * n;
  KwWr(at + kTxWord0, 0x80000000u);
  KwWr(at + kTxId, id << 16);
  KwWr(at + kTxWord2, word2);
  KwWr(at + kTxWord3, 0);
  KwWr(at + kTxSize, sizeWord);
}

// The receive side emptied and given buffers, then the transfers, in the engine's order.
void KwProgram(int transfers) {
  KwWr(kKway + kIrq, 0xFFFFFFFFu);
  KwWr(kKway + kRxControl, 0xF1);
  KwWr(kKway + kRxControl, 0xF0);
  KwWr(kKway + kRxId, 0xCAFE);
  KwWr(kKway + kRxAddress, 0x8000);
  KwWr(kKway + kRxSize, 0x800);
  KwWr(kKway + kRxAddress, 0x10000);
  KwWr(kKway + kRxSize, 0x800);
  if (transfers == 2) {
    KwWr(kKway + kRxId, 0xDEAD);
    KwWr(kKway + kRxAddress, 0x18000);
    KwWr(kKway + kRxSize, 0x1000);
    KwTransmit(kKway, 0, 0xCAFE, 0, 0x80800000u);
    KwWr(kKway + 0x100, 0x80000000u);
  } else {
    KwWr(kKway + kTxWord0, 0x80000000u);
  }
  KwTransmit(kKway, 2, transfers == 2 ? 0xDEAD : 0xCAFE, 0, 0x80800000u);
}

void KwCounters(int32_t engine) {
  for (int n = 0; n < 8; ++n)
    KwLine("Nbr of PKT transmitted for itf " + StrT(n) + ": " + StrT(int32_t(KwRd(engine + 0x40 * n + kTxPackets))));
}

// What the receive side and the core hold after a wrong status.
void KwFaultLines() {
  KwLine("b31:b8=flush_event,b7:b4=to_val,b3:b2=NU,b1=dis_ena_1KB,b0=rst -> " + Hex(KwRd(kKway + kRxControl), 8));
  for (size_t k = 0; k < kRemaining.size(); ++k) {
    const int32_t reg = kKway + kRxRemaining + 4 * int32_t(k);
    KwLine(kRemaining[k] + Hex(KwRd(reg), 8) + " (at offset 0x" + Hex(uint32_t(reg), 8) + ")");
  }
  KwLine("Rx_pkt_crc_err = " + Hex(KwRd(kKwayCore + kCoreCrcErr), 8));
  KwLine("Rx_pkt_ovf = " + Hex(KwRd(kKwayCore + kCoreOvf), 8));
  KwLine("Rx_pkt_err = " + Hex(KwRd(kKwayCore + kCorePktErr), 8));
}

}  // namespace

void Xcvr_KwayTest(int transfers) {
  const uint32_t expected = transfers == 2 ? 0x6005 : 0x4004;
  const int pauseMs = transfers == 2 ? 100 : 20;
  ClrScr();
  int loops = XcvrAskDec("Nbr of loop (default = 100) : ");
  if (loops < 1) loops = kKwayDefaultLoops;
  plat::Screen& s = plat::Scr();
  bool failed = false;
  for (int it = 1; it <= loops && !failed; ++it) {
    TQ27m_IpCoreIni(kKwaySx, kKwayCore, kKwayNode);
    Udp_StaStream(kKwaySx, kKwayCore, 0, kKwayNode, 0, 0);
    const uint32_t start = KwRd(kKwayCore + kCoreReceived);
    KwProgram(transfers);
    KwLine("Iteration number : " + StrT(it));
    uint32_t irq = 0;
    for (int t = 0; t < kKwayTries; ++t) {
      plat::SleepFixed(pauseMs);
      irq = KwRd(kKway + kIrq);
      s.Print(" Wait IRQ");
      if (irq == expected) break;
    }
    s.NewLine();
    if (irq != expected)
      KwLine("Bad IRQ value : " + Hex(irq, 8) + "  nl = " + StrT(it) + "  Expected IRQ value : " + Hex(expected, 8));
    s.NewLine();
    KwCounters(kKway);
    irq = KwRd(kKway + kIrq);
    KwLine("Irq (b24=rx_err,b23:b16=rx_to,b15:b8=rx_eotf,b7:b0=tx_eotf): " + Hex(irq, 8));
    KwLine("Nbr of packet received :" + StrS(int32_t(KwRd(kKwayCore + kCoreReceived) - start)));
    if (irq != expected) {
      KwLine("Error! - Iteration = " + StrT(it) + " IRQ = " + Hex(irq, 8));
      failed = true;
    }
  }
  if (failed) {
    KwFaultLines();
  } else {
    s.NewLine();
    KwLine("All tf ok!");
  }
  WaitKey();
}

void Xcvr_ProxyTest() {
  TQ27m_IpCoreIni(kKwaySx, kProxyCore, kKwayNode);
  Udp_StaStream(kKwaySx, kProxyCore, 0, kProxyDest, 0, 0);
  KwWr(kProxy + kIrq, 0xFFFFFFFFu);
  KwTransmit(kProxy, 0, 0xCAFE, 0x10000, 0x80100000u);
  KwTransmit(kProxy, 2, 0x5678, 0, 0x80100000u);
  // The status, awaited for 10 s at most; a key ends the wait sooner (and is taken).
  uint32_t irq = KwRd(kProxy + kIrq);
  for (int waited = 0; irq == 0 && waited < kProxyWaitMs; waited += kProxyPollMs) {
    plat::SleepKey(kProxyPollMs);
    if (!plat::Inkey().empty()) break;
    irq = KwRd(kProxy + kIrq);
  }
  plat::Screen& s = plat::Scr();
  s.NewLine();
  for (int n = 0; n < 3; ++n) KwLine(StrT(n) + ": " + StrT(int32_t(KwRd(kProxy + 0x40 * n + kTxPackets))));
  KwLine("IRQ: " + StrT(int32_t(irq)));
  WaitKey();
}
