// The LMH register editor: the steps Left and Right take only within 0 to 0xFF, the
// device and page keys, a typed value, and what the screen shows of the register.
#include "pic/lmh_edit.h"

#include <gtest/gtest.h>

#include "lmh_support.h"

namespace {

using LmhEditTest = LmhTest;

TEST_F(LmhEditTest, LeftAndRightWriteOnlyWhenTheResultStaysAByte) {
  struct Case {
    int value;
    const char* stepKey;  // exponent: step 1 << digit
    const char* key;
    std::vector<W> writes;
  } cases[] = {
      {0x03, "2", "Left", {}},
      {0x07, "2", "Left", {{0, 0x00, 0x03}}},
      {0xFE, "0", "Right", {{0, 0x00, 0xFF}}},
      {0xFE, "2", "Right", {}},  // 0xFE + 4 must not wrap round to 0x02
  };
  for (const Case& c : cases) {
    LmhLink();
    Chips().SetReg(1, 0, 0x00, c.value);
    Press({c.stepKey, c.key, "q"});
    int device = 3;
    Tulp_LmhEditReg(device);
    EXPECT_EQ(device, 1);
    EXPECT_EQ(Chips().Writes(1), c.writes) << c.value << " " << c.key;
  }
}

TEST_F(LmhEditTest, DeviceAndPageKeysChooseTheRegisterAndEnterWritesATypedValue) {
  LmhLink();
  Press({"F2", "F6", "Down", "Enter", "3c", "Enter", "N", "80", "Enter", "PgUp", "Home", "Up", "End", "Down", "Esc"});
  int device = 1;
  Tulp_LmhEditReg(device);
  EXPECT_EQ(device, 2);
  EXPECT_EQ(Chips().Writes(2), std::vector<W>({{0, 0xFF, 4}, {4, 0x01, 0x3C}}));
  EXPECT_TRUE(Chips().Writes(1).empty());
  EXPECT_EQ(Text(1, 1, 17), "Edit LMH Register");
  EXPECT_EQ(Text(3, 35, 17), "2 - CD1 (LMH1218)");
  EXPECT_EQ(Text(4, 35, 4), "0001");
  // End then Down: held at 0xFF, which reads the page register (4).
  EXPECT_EQ(Text(12, 1, 55), "FF Register FF" + std::string(36, '.') + " : 04");
  EXPECT_EQ(Text(14, 1, 78), std::string(78, ' '));
}

}  // namespace
