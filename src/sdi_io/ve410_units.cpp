// The VE410 units of the boards that carry the retimers, and the set-up of one channel.
#include <string>

#include "access/tq27m_select.h"
#include "pic/sdi_bridge.h"
#include "sdi_io/zulp_ve410_menu.h"

namespace {

constexpr int kUnitRegSelect = 0xFF;  // 4 + channel: that channel's register set

// The host board's two retimers.
struct HostUnit {
  int address, lch0, lch1;
  const char* title;
};
constexpr HostUnit kHostUnits[] = {
    {0x30, 16, 17, " DF Q4M_4S 1:S1Rx 2:S2Rx 3:S2Tx 4:S1Tx"},
    {0x32, 18, 19, " DF Q4M_4S 1:S4Tx 2:S3Tx 3:S3Rx 4:S4Rx"},
};

// The port labels of the WOV board's four SFP pairs.
constexpr const char* kWovPairs[] = {
    " 1:S1Rx 2:S2Rx 3:S2Tx 4:S1Tx",
    " 1:S3Rx 2:S4Rx 3:S4Tx 4:S3Tx",
    " 1:S5Rx 2:S6Rx 3:S6Tx 4:S5Tx",
    " 1:S7Rx 2:S8Rx 3:S8Tx 4:S7Tx",
};

struct IniStep {
  int reg, mask, value;
};
// The channel set-up after its register set is selected; -1 and -2 stand for mode0 and
// mode1.
constexpr int kMode0 = -1, kMode1 = -2;
constexpr IniStep kIniSteps[] = {
    {0x14, 0xC0, 0x80}, {0x09, 0x08, 0x08}, {0x1B, 0x03, 0x00},  {0x09, 0x04, 0x04},
    {0x18, 0x70, 0x00}, {0x09, 0x80, 0x80}, {0x08, 0x1F, kMode0}, {0x09, 0x40, 0x40},
    {0x1F, 0x1F, kMode1}, {0x1E, 0x10, 0x10}, {0x30, 0x08, 0x00},  {0x30, 0x08, 0x08},
    {0x30, 0x03, 0x03}, {0x0D, 0x20, 0x20}, {0x09, 0x20, 0x20},  {0x1E, 0xE0, 0x80},
};

}  // namespace

bool CarriesVe410(int type) {
  return type == kBrdType2S || type == kBrdType2U2S || type == kBrdTypeWov || type == kBrdTypeQ4m4S;
}

void Zulp_VE410_SelUnit(int& Sx, int& n, int& bus, int& address, int& Lch0, int& Lch1, std::string& title, int& Info,
                        int& ok) {
  const int path = SxPath(Sx);
  if (Sx == kSxWov) {
    const int u = n & 3;
    bus = 2;
    address = 0x30 + 2 * u;
    Lch0 = 2 * u + 1;
    Lch1 = 2 * u + 2;
    title = std::string(" DF WOV  ") + kWovPairs[u];
    Info = (u + 1) << 8 | (Info & 0xFF);
    ok = 1;
  } else if (path == kSxPathHost) {
    const HostUnit& u = kHostUnits[n & 1];
    Sx = (Sx & 0xF0) | 0x1001;
    bus = 0;
    address = u.address;
    Lch0 = u.lch0;
    Lch1 = u.lch1;
    title = u.title;
    ok = 1;
  } else if (path == kSxPathPc || path == kSxPathCodec) {
    const int m = n & 7;
    Sx = (Sx & 0xF2) | m << 8;
    TQ27m_ChkSelx(Sx, ok);
    if (ok != 1) return;
    bus = 0;
    address = 0x30;
    Lch0 = 17;
    Lch1 = 19;
    title = std::string(" DF N4M-") + char('A' + m) + " 1:S2Tx 2:S1Tx 3:S1Rx 4:S2Rx";
  }
}

void Zulp_VE410_IniCh(int Sx, int bus, int address, int channel, int mode0, int mode1) {
  Zulp_I2cRmw(Sx, bus, address, kUnitRegSelect, 0xFF, 4 + channel);
  for (const IniStep& s : kIniSteps) {
    const int value = s.value == kMode0 ? mode0 : s.value == kMode1 ? mode1 : s.value;
    Zulp_I2cRmw(Sx, bus, address, s.reg, s.mask, value);
  }
}
