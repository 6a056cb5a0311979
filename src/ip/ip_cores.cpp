/*
 * Register sequences for the UDP/IP stream cores. TQ27m_IpCoreIni fills in node defaults and hands
 * them to TQ27m_IpCoreIni2, which programs addresses, the MAC and the multicast hash, then sets
 * the core running. Udp_StaStream and Udp_StaStream2 both write the ports, the destination and
 * then the stream number, and both end in AwaitResolution. AwaitResolution polls the status word
 * and reports failures through ErrMsg. Udp_Str2IP parses dotted text with DottedParts.
 */
#include "ip/ip_cores.h"

#include <cmath>
#include <string_view>

#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"

namespace {

// Register words of a core, from its base.
constexpr int32_t kCoreLocal = 0x00, kCoreMask = 0x04, kCoreGateway = 0x08, kCorePorts = 0x0C, kCoreDest = 0x10,
                  kCoreStream = 0x14, kCoreMacLow = 0x18, kCoreMacHigh = 0x1C, kCoreControl = 0x20,
                  kCoreHashIndex = 0x24, kCoreHashData = 0x30, kCoreStatus = 0x3C;
// Control words go to + 0x20 in a fixed order. 0x87 is written before the MAC and addresses
// change, then 0x80, then 0x280. 0x180 is written ahead of a stream's ports and destination.
constexpr int32_t kCtlConfigure = 0x87, kCtlAddressed = 0x80, kCtlRun = 0x280, kCtlStreamSetup = 0x180;
// Hash word i is selected by writing 128 + i to the index register just before its data write.
constexpr int kHashWords = 32, kHashIndex0 = 128;
// Status bits: link up, address resolution pending; ready is link up and nothing pending.
constexpr int32_t kStaLink = 0x01, kStaMask = 0x11, kStaReady = 0x01;
// Caps the wait at 2048 rewrites, each followed by one status read.
constexpr int kArpRewrites = 2048;

constexpr int32_t kNodeNet = int32_t(0xC0A80000u);      // 192.168.0.0
constexpr int32_t kGroupNet = int32_t(0xEFFF0000u);     // 239.255.0.0
constexpr int32_t kNodeMask = int32_t(0xFFFFFF00u);     // 255.255.255.0
constexpr int32_t kNodeGateway = int32_t(0xC0A80001u);  // 192.168.0.1
constexpr int32_t kNodeMacHigh = 0x029A;                // 02:9A
// n is added to this low word only, so a carry out of bit 31 wraps and never reaches the high
// word. For example, n = 1 gives 0x3E02C001.
constexpr int32_t kNodeMacLow = 0x3E02C000;             // :3E:02:C0:00

// Sums of 32-bit addresses wrap as the registers do.
int32_t AddWrap(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

void CoreWr(int Sx, int base, int32_t reg, int32_t value) { Tq27m_Wr32(Sx, base + reg, value); }

// A status of 0 has the link bit clear, so AwaitResolution treats it as no link.
int32_t CoreStatus(int Sx, int base) {
  int32_t status = 0;
  Tq27m_Rd32(Sx, base + kCoreStatus, status);
  return status;
}

// The check that ends both stream starts: ready at once, no link, or the resolution
// waited for by writing the stream number again.
void AwaitResolution(int Sx, int base, int stream, int quiet) {
  // The mask keeps bit 0 (link) and bit 4 (pending). Status 0x01 is ready; 0x11 means link up with
  // resolution pending, which loops; 0x10 or 0 reports no link without any rewrite.
  int32_t status = CoreStatus(Sx, base);
  if ((status & kStaMask) == kStaReady) return;
  std::string fault = " - Linkstatus error!";
  if (status & kStaLink) {
    for (int i = 0; i < kArpRewrites; ++i) {
      CoreWr(Sx, base, kCoreStream, stream);
      if ((CoreStatus(Sx, base) & kStaMask) == kStaReady) return;
    }
    fault = " - ARP request error!";
  }
  // Only 1 silences the message; any other value reports.
  if (quiet != 1)
    ErrMsg("Sx=" + Hex(uint32_t(Sx) & 0xFFFF, 4) + " Udp_StaStream - BasAdd:" + Hex(uint32_t(base)) + fault);
}

// The parts of a dotted address: false when the text has fewer than three dots or a
// part is not 0 to 255 once rounded.
bool DottedParts(std::string_view text, uint32_t& value) {
  uint32_t v = 0;
  size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    size_t end = text.size();
    if (i < 3) {
      end = text.find('.', from);
      if (end == std::string_view::npos) return false;
    }
    // The fourth part runs to the end of the text, so any further dots fall inside it.
    const double part = std::nearbyint(Val(text.substr(from, end - from)));
    // The negated range test also rejects a NaN part.
    if (!(part >= 0 && part <= 255)) return false;
    v = v << 8 | uint32_t(part);
    from = end + 1;
  }
  // The caller's value is written only on success.
  value = v;
  return true;
}

}  // namespace

void Udp_Str2IP(const std::string& text, int32_t& value) {
  uint32_t v = 0;
  if (DottedParts(text, v)) {
    value = int32_t(v);
    return;
  }
  value = 0;
  ErrMsg("Udp_Str2IP - Syntax error: " + text);
}

void TQ27m_IpCoreIni2(int Sx, int base, int32_t macLow, int32_t macHigh, int32_t local, int32_t mask, int32_t gateway) {
  // The order is: clear stream control, configure, write MAC and addresses, fill all 32 hash words
  // with all ones, then go addressed and finally run.
  CoreWr(Sx, base, kCoreStatus, 0);
  CoreWr(Sx, base, kCoreControl, kCtlConfigure);
  CoreWr(Sx, base, kCoreMacHigh, macHigh);
  CoreWr(Sx, base, kCoreMacLow, macLow);
  CoreWr(Sx, base, kCoreLocal, local);
  CoreWr(Sx, base, kCoreMask, mask);
  CoreWr(Sx, base, kCoreGateway, gateway);
  for (int i = 0; i < kHashWords; ++i) {
    CoreWr(Sx, base, kCoreHashIndex, kHashIndex0 + i);
    CoreWr(Sx, base, kCoreHashData, -1);
  }
  CoreWr(Sx, base, kCoreControl, kCtlAddressed);
  CoreWr(Sx, base, kCoreControl, kCtlRun);
}

void TQ27m_IpCoreIni(int Sx, int base, int n) {
  // The same n goes into both the MAC low word and the node address.
  TQ27m_IpCoreIni2(Sx, base, AddWrap(kNodeMacLow, n), kNodeMacHigh, AddWrap(kNodeNet, n), kNodeMask, kNodeGateway);
}

void Udp_StaStream(int Sx, int base, int stream, int n, int multicast, int quiet) {
  // Only multicast == 1 picks the group base; every other value picks the host base.
  const int32_t destination = AddWrap(multicast == 1 ? kGroupNet : kNodeNet, n);
  // 2 × stream selects the stream without its start bit (+ 1), which the caller writes later.
  CoreWr(Sx, base, kCoreStatus, 2 * stream);
  CoreWr(Sx, base, kCoreControl, kCtlStreamSetup);
  CoreWr(Sx, base, kCorePorts, kIpPortPair);
  CoreWr(Sx, base, kCoreDest, destination);
  CoreWr(Sx, base, kCoreStream, stream);
  AwaitResolution(Sx, base, stream, quiet);
}

void Udp_StaStream2(int Sx, int base, int stream, int32_t destination, int32_t ports, int setup, int quiet) {
  // Any setup value other than 1 skips the set-up control word.
  if (setup == 1) CoreWr(Sx, base, kCoreControl, kCtlStreamSetup);
  CoreWr(Sx, base, kCorePorts, ports);
  CoreWr(Sx, base, kCoreDest, destination);
  CoreWr(Sx, base, kCoreStream, stream);
  AwaitResolution(Sx, base, stream, quiet);
}
