// The PCIe configuration of the storage board: the FPGA's root port (bus 0) and the SAS
// controller behind it (bus 1), read through the board's Linux service.
#include <cstdint>
#include <string>

#include "access/udp_pci.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/l4m_board.h"
#include "platform/io.h"

namespace {

// What a sound board reads: the two identities, the capability offset, the root port's
// max payload supported, device control (bits 15-0), link capabilities and link status
// of its trained x8 Gen 2 link.
constexpr uint32_t kPcieExpReg0 = 0x44801172, kPcieExpReg1 = 0x14951B4B, kPcieExpOffset = 0x80,
                   kPcieExpReg2 = 0x1, kPcieExpReg3 = 0x283F, kPcieExpReg4 = 0x1606082,
                   kPcieExpReg5 = 0x10820000;

constexpr const char* kPcieLabels[] = {
    " Offset..................: ", " Bus0 VId................: ", " Bus0 DId................: ",
    " Bus1 VId................: ", " Bus1 DId................: ", " Max Payload Supported...: ",
    " Max Payload Size........: ", " Max Read Req Size.......: ", " Max Link Speed..........: ",
    " Max Link Width..........: ", " Current Link Speed......: ", " Current Link Width......: ",
};

// Four binary digits of the low bits.
std::string PcieBin4(uint32_t v) { return Bin8(int32_t(v & 0xF)).substr(4); }

void PcieValue(int row, bool good, const std::string& text) { PrintAt(row, 29, good ? 10 : 12, text); }

}  // namespace

void L4m_ChkPcieStatus(int mode, int& ok) {
  const uint32_t reg0 = uint32_t(UPciCfgRd(0, 0, 0, 0x00));
  const uint32_t reg1 = uint32_t(UPciCfgRd(1, 0, 0, 0x00));
  const uint32_t offset = uint32_t(UPciFindPcieCap(0, 0, 0));
  uint32_t reg2 = 0, reg3 = 0, reg4 = 0, reg5 = 0;
  if (offset != 0) {
    reg2 = uint32_t(UPciCfgRd(0, 0, 0, offset + 4)) & 0x7;
    reg3 = uint32_t(UPciCfgRd(0, 0, 0, offset + 8)) & 0xFFFF;
    reg4 = uint32_t(UPciCfgRd(0, 0, 0, offset + 12));
    reg5 = uint32_t(UPciCfgRd(0, 0, 0, offset + 16));
  }
  const bool ok0 = reg0 == kPcieExpReg0, ok1 = reg1 == kPcieExpReg1, okOff = offset == kPcieExpOffset,
             ok2 = reg2 == kPcieExpReg2, ok3 = reg3 == kPcieExpReg3, ok4 = reg4 == kPcieExpReg4,
             ok5 = reg5 == kPcieExpReg5;
  ok = ok0 && ok1 && okOff && ok2 && ok3 && ok4 && ok5 ? 1 : 0;
  if (mode <= 0) return;

  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Check PCIe status");
  s.PrintLine("------------------");
  s.NewLine();
  for (const char* label : kPcieLabels) s.PrintLine(label);

  const auto expected = [](int row, const std::string& text) { PrintAt(row, 45, 7, text); };
  expected(5, "Exp Reg0: 0x44801172   0x" + Hex(reg0));
  expected(7, "Exp Reg1: 0x14951B4B   0x" + Hex(reg1));
  expected(9, "Exp Reg2: 0x1          0x" + Hex(reg2));
  expected(10, "Exp Reg3: 0x283F       0x" + Hex(reg3));
  expected(12, "Exp Reg4: 0x1606082    0x" + Hex(reg4));
  expected(14, "Exp Reg5: 0x10820000   0x" + Hex(reg5));

  PcieValue(4, okOff, Hex(offset));
  PcieValue(5, ok0, Hex(reg0 & 0xFFFF, 4));
  PcieValue(6, ok0, Hex(reg0 >> 16, 4));
  PcieValue(7, ok1, Hex(reg1 & 0xFFFF, 4));
  PcieValue(8, ok1, Hex(reg1 >> 16, 4));
  PcieValue(9, ok2, StrT(int32_t(128u << reg2)));
  PcieValue(10, ok3, StrT(int32_t(128u << (reg3 >> 5 & 0x7))));
  PcieValue(11, ok3, StrT(int32_t(128u << (reg3 >> 12 & 0x7))));
  PcieValue(12, ok4, PcieBin4(reg4));
  PcieValue(13, ok4, StrT(int32_t(reg4 >> 4 & 0x3F)));
  PcieValue(14, ok5, PcieBin4(reg5 >> 16));
  PcieValue(15, ok5, StrT(int32_t(reg5 >> 20 & 0x3F)));

  // A blank row below the last value.
  PrintAt(17, 1, 15, " Press any Key to Continue");
  s.SetFg(7);
  plat::SleepFixed(500);
  if (ok == 0 || mode == 2) WaitKey();
}
