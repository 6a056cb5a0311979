// A bench for the SDI I/O board menus of the older serial layer: the simulated unit with
// its boards, the links of the codec modules' boards set up as the boot leaves them, the
// codec boards taken by the PC (as the codec base board menu does), Tulp channel 0 (the
// PGM UART of the selected module) and module 0 selected, the rows of every screen shown
// and the error lines kept.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "../pic/sdi_support.h"
#include "access/codec_mbx.h"
#include "pic/zulp_com.h"
#include "platform/scripted_keys.h"
#include "error_lines.h"

class TulpTest : public SdiTest {
 protected:
  void SetUp() override {
    SdiTest::SetUp();
    Unit("");
  }
  void Unit(const std::string& scenario) {
    Install(scenario);
    for (int m = 0; m < 8; ++m) Zulp_ComIni(m << 8, kSdiAppBaud);
    G.gTulpCh = 0;
    VSelCod(1);
    VSelMod(0);
    rows_ = &ShownRowsLog::Install();
    errors_ = &rows_->errorLines;
  }

  // Runs the menu with the keys until they run out at a wait, the screen left as it was.
  template <class Routine>
  void UntilWait(std::initializer_list<std::string> keys, Routine routine) {
    Press(keys);
    EXPECT_THROW(routine(), plat::KeysExhausted);
  }
  // Runs the menu with the keys, which must leave it.
  template <class Routine>
  void ToEnd(std::initializer_list<std::string> keys, Routine routine) {
    Press(keys);
    routine();
    EXPECT_EQ(Keys().Left(), 0u);
  }

  // The data of the frames of one command a module's PIC accepted, in order.
  std::vector<Bytes> Commands(int code, int module = 0) {
    std::vector<Bytes> out;
    for (const auto& c : Boards().Pic(module).Accepted())
      if (c.code == code) out.push_back(c.data);
    return out;
  }
  // Whether any screen shown held a row starting with the text.
  bool Seen(const std::string& text) const {
    return std::any_of(rows_->rows.begin(), rows_->rows.end(),
                       [&](const std::string& r) { return r.starts_with(text); });
  }
  // A row without its trailing blanks.
  std::string Line(int row) const {
    std::string r = Row(row);
    return r.erase(r.find_last_not_of(' ') + 1);
  }

  ShownRowsLog* rows_ = nullptr;
};
