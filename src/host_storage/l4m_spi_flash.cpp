// The SAS controller's boot flash on the storage module's SPI port: the part, its
// protection and the controller image it must hold.
#include <string>

#include "access/tq27m_i2c_spi.h"
#include "access/udp_update.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/spi_tools.h"
#include "host_storage/host_files.h"
#include "host_storage/l4m_board.h"
#include "platform/io.h"

namespace {

// The flash part fitted (JEDEC identification) and its status with every block
// protected, as the programming leaves it.
constexpr int kSasSpiId[3] = {0xC2, 0x20, 0x14};
constexpr int kSasSpiStatus = 0x1C;
constexpr const char* kSasSpiImage = "MV1495SPI.BIN";
constexpr int kSasRebootWaitTries = 10;

std::string SasSpiIdText(const int (&id)[3]) {
  return "0x" + HexByte(id[0]) + " 0x" + HexByte(id[1]) + " 0x" + HexByte(id[2]);
}

void SasSpiNote(const std::string& text, int ms) {
  MsgLine(kMsgSaveShow, 24, 5, 15, text);
  plat::SleepFixed(ms);
}

}  // namespace

void TQ27L_IniSPI(int Sx, int& ok, int& rebooted) {
  ok = 1;
  rebooted = 0;
  int id[3] = {0, 0, 0};
  SpiRdId(Sx, id[0], id[1], id[2]);
  if (id[0] != kSasSpiId[0] || id[1] != kSasSpiId[1] || id[2] != kSasSpiId[2]) {
    ok = 0;
    ErrMsg("TQ27L_IniSPI - Bad SPI IDs: " + SasSpiIdText(id) + " [" + SasSpiIdText(kSasSpiId) + "]");
  }
  const int status = SpiRdStatus(Sx);
  if (status != kSasSpiStatus) {
    ok = 0;
    ErrMsg("TQ27L_IniSPI - Bad SPI Status: 0x" + HexByte(status) + " [0x" + HexByte(kSasSpiStatus) + "]");
  }
  const std::string image = ProgramFile(kSasSpiImage);
  int errors = 0;
  SpiVerify(Sx, image, 0, 1, errors);
  // A missing image was reported by the comparison: there is nothing to program, and no
  // reason to restart the board.
  if (errors < 0) {
    ok = 0;
    return;
  }
  if (errors != 0) {
    SasSpiNote("Load MV1495 SPI Memory", 500);
    SpiLd(Sx, image, 0);
    plat::SleepFixed(500);
    MsgLine(kMsgClear, 24, 5, 15, "");
    SpiVerify(Sx, image, 0, 1, errors);
    SasSpiNote("Reboot Linux", 0);
    UReboot();
    plat::SleepFixed(8000);
    MsgLine(kMsgClear, 24, 5, 15, "");
    std::string version;
    int back = 0;
    UWaitVersion(version, kSasRebootWaitTries, back);
    // A wrong part or protection found above stays a failure, however the board returns.
    if (back == 0) ok = 0;
    rebooted = 1;
  }
  if (errors != 0) {
    ErrMsg("SPI Data not OK - Nbr of error: " + StrT(errors));
    ok = 0;
  }
}
