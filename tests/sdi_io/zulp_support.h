// A bench for the SDI I/O board menus of the selector's serial layer: the simulated unit
// with its boards, the hardware as the boot leaves it (eight codec modules found, paths 0
// to 3), a firmware list in the program folder's PIC folder, every screen row shown and
// the error lines kept.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "../pic/hex_support.h"
#include "../pic/sdi_support.h"
#include "access/tq27m_tables.h"
#include "error_lines.h"
#include "pic/zulp_com.h"
#include "platform/scripted_keys.h"

class ZulpTest : public SdiTest {
 protected:
  // The build every simulated board runs (type 5, revision 1, component 0x10,
  // bootloader 3, firmware 0123) and its description.
  static constexpr const char* kKey = "T05R01C10L03_0123";
  static constexpr const char* kDesc = "2U2S_A1   Comp=10  BL=03  FW=01.23";

  void SetUp() override {
    SdiTest::SetUp();
    std::filesystem::create_directories(progDir_ + "/PIC");
    WriteList(G.gPicListFin, {kKey});
    Unit("");
  }
  // A unit from the scenario, as the boot leaves it: the links of the codec modules' boards
  // set up.
  void Unit(const std::string& scenario) {
    Install(scenario);
    G.gN4mModFound = 1;
    G.gPath0Avail = 1;
    TQ27m_SetGxRegMap(0);
    for (int m = 0; m < 8; ++m) Zulp_ComIni(m << 8, kSdiAppBaud);
    rows_ = &ShownRowsLog::Install();
    errors_ = &rows_->errorLines;
  }
  void WriteList(const std::string& name, const std::vector<std::string>& rows) {
    hextest::WriteFile(progDir_ + "/PIC/" + name, rows);
  }

  // Runs until the keys run out at a wait, the screen left as it was then.
  template <class Routine>
  void UntilWait(std::initializer_list<std::string> keys, Routine routine) {
    Press(keys);
    EXPECT_THROW(routine(), plat::KeysExhausted);
  }

  // Whether any screen shown held a row with the text.
  bool Seen(const std::string& text) const {
    for (const std::string& r : rows_->rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  // A row without its trailing blanks.
  std::string Line(int row) const {
    std::string r = Row(row);
    return r.erase(r.find_last_not_of(' ') + 1);
  }

  ShownRowsLog* rows_ = nullptr;
};
