/*
 * Screen helpers for the module ID EEPROM pages: they load a production batch into an
 * IdBatchInUse, print and check the record of a selected module, read serial numbers, burn a batch
 * template with a serial number, and run the destructive EEPROM test. A batch must be loaded
 * before BurnBatchSerial. Its first and last serial numbers bound the burn, and its image is the
 * template that TQ27m_BurnEepr completes.
 */
#include "fpga_module/id_eepr_screen.h"

#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_eeprom.h"
#include "fpga_module/id_batch.h"
#include "platform/io.h"

namespace {

// The production record, the temperature records and the first transceiver records lie
// below offset 512: the EEPROM test starts at block 8.
constexpr int kIdTestFirstBlock = 8;

// Rounds to the nearest integer and clamps to the int range before the cast. An answer of "99.6"
// gives 100, and an oversize answer gives INT32_MAX instead of an out-of-range conversion.
int RoundedSerial(const std::string& answer) {
  const double v = std::nearbyint(Val(answer));
  return int(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

void LoadBatchInUse(IdBatchInUse& b, bool report) {
  int ok = 0;
  TQ27m_LoadIdBatch(b.file, b.image, b.batch, b.description, b.first, b.last, ok);
  if (report && ok == 0) {
    plat::KeyCode key;
    MsgLineWait(24, 12, 15, "Invalid " + b.file + " file", key, 0);
  }
  // The range text is rebuilt even after a failed load; first 90 and last 99 give " 90 - 99
  // (10)".
  b.range = " " + StrT(b.first) + " - " + StrT(b.last) + "  (" + StrT(b.last - b.first + 1) + ")";
}

void AskBatchInUse(IdBatchInUse& b) {
  const int64_t batch = ValLng(plat::Input("Select Batch Number"));
  // The number is parsed as 64 bits and clamped, so an oversize number becomes the int limit. The
  // load that follows is silent, unlike the reporting form.
  b.batch = int(std::clamp<int64_t>(batch, INT32_MIN, INT32_MAX));
  LoadBatchInUse(b, false);
}

bool ShowIdRecordLine(int Sx, int row, int col, int& serial) {
  int ok = 0;
  std::string name, info, mac, error;
  TQ27m_ChkEeprInfo(Sx, serial, name, info, mac, error, ok);
  PrintAt(row, col, ok ? 10 : 12, StrFit(ok ? name : error, 15, 0) + " " + info + "  " + mac);
  // Sets the default colour 7 back for whatever is printed next.
  plat::Scr().SetFg(7);
  return ok != 0;
}

bool IdRecordSound(int Sx) {
  int serial = 0, ok = 0;
  std::string name, info, mac, error;
  TQ27m_ChkEeprInfo(Sx, serial, name, info, mac, error, ok);
  return ok != 0;
}

int AskIdSerial(const std::string& what, bool starting) {
  return RoundedSerial(plat::Input(what + (starting ? " - Select Starting Serial Number: " : " - Select Serial Number: ")));
}

bool BurnBatchSerial(int Sx, IdBatchInUse& b, int serial, int verifyOnly) {
  // Only the batch range is checked here; TQ27m_BurnEepr checks the product and its own serial
  // range itself. True means only that the burn was started, not that it succeeded.
  if (serial < b.first || serial > b.last) {
    ErrMsg(StrT(serial) + " is a invalid serial number for production batch " + StrS(b.batch));
    return false;
  }
  TQ27m_BurnEepr(Sx, verifyOnly, b.image, serial);
  return true;
}

bool IdConfirm(const std::string& question, bool beep) {
  plat::Screen& s = plat::Scr();
  s.SetFg(12);
  s.Print(question);
  if (beep) Beep2();
  s.SetFg(7);
  return plat::Input("") == "Y";
}

bool StartIdEepromTest() {
  if (!IdConfirm("All data will be lost on All Module - Sure [N] ", false)) return false;
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Check EEPROM - Random Fill + Verify + Clear");
  s.PrintLine(std::string(44, '-'));
  s.NewLine();
  return true;
}

bool TestIdEepromArea(int Sx, const std::string& okText, const std::string& clearText) {
  plat::Screen& s = plat::Scr();
  int errors = 0;
  I2cEprChk(Sx, kIdEepromBus, kIdEepromDevice, kIdTestFirstBlock, kIdEepromSize, errors);
  const bool failed = errors != 0;
  s.SetFg(failed ? 12 : 10);
  s.PrintLine(failed ? "Chk EEProm Failure - Nerror: " + StrT(errors) : okText);
  if (failed) Beep2();
  // The clear runs whether or not the check failed, so the tested area is left cleared either way.
  I2cEprClr(Sx, kIdEepromBus, kIdEepromDevice, kIdTestFirstBlock, kIdEepromSize);
  s.SetFg(failed ? 12 : 10);
  s.PrintLine(clearText);
  s.SetFg(7);
  return failed;
}
