/*
 * Checks the numeric editors EditVal and EditValStep and the single-read StepTwoVals. Each reads
 * queued keys, steps a value or takes a typed one, and keeps the result within min..max. Each also
 * shows the value in decimal and hex at a given row and column and hands back the key it read.
 * EditCase lists the keys, the start value, the range, the expected result and, when not null, the
 * key expected back.
 */
#include "console/value_edit.h"
#include "fixture.h"

namespace {

struct EditCase {
  std::vector<std::string> keys;
  int from, min, max, to;
  const char* keyOut;
};

TEST_F(Q3mTest, EditValStepsTypesAndHoldsTheRange) {
  // "+" and "-" step by 1 and Up and Down step by 10, while PgUp and PgDn jump to max and min. A
  // typed "fff", which is 4095, is held at 200. Even an unknown key returns 500 clamped to 200.
  const EditCase cases[] = {
      {{"+"}, 100, 0, 200, 101, "+"},
      {{"-"}, 100, 0, 200, 99, "-"},
      {{"Up"}, 100, 0, 200, 110, nullptr},
      {{"Down"}, 100, 0, 200, 90, nullptr},
      {{"PgUp"}, 150, 0, 200, 200, nullptr},
      {{"PgDn"}, 50, 0, 200, 0, nullptr},
      {{"h", "1F", "Enter"}, 5, 0, 200, 31, "h"},
      {{"H", "fff", "Enter"}, 5, 0, 200, 200, "H"},
      {{"d", "-5", "Enter"}, 5, -10, 200, -5, "d"},
      {{"D", "77", "Enter"}, 5, 0, 200, 77, "D"},
      {{"x"}, 500, 0, 200, 200, "x"},  // any other key: the value is still held
  };
  for (const auto& c : cases) {
    for (const auto& k : c.keys) Press({k});
    int v = c.from;
    plat::KeyCode key;
    EditVal(v, c.min, c.max, 5, 10, key);
    EXPECT_EQ(v, c.to) << c.keys[0];
    if (c.keyOut) {
      EXPECT_EQ(key, c.keyOut);
    }
  }
}

TEST_F(Q3mTest, EditValShowsDecimalAndHexAndQuits) {
  int v = 300;
  plat::KeyCode key;
  Press({"+"});
  EditVal(v, 0, 1000, 5, 10, key);
  // 301 is 012D in hex, shown as a five-wide decimal and a four-digit hex value, and the cursor is
  // left one row below.
  EXPECT_EQ(Text(5, 10, 36), "  301d  012Dh" + std::string(23, ' '));
  EXPECT_EQ(Screen().CsrLin(), 6);
  for (const char* quit : {"q", "Q", "Esc"}) {
    Press({quit});
    EditVal(v, 0, 1000, 5, 10, key);
    // All three quit keys are handed back as "Q", and the value is left as it was.
    EXPECT_EQ(key, "Q");
    EXPECT_EQ(v, 301);
  }
}

TEST_F(Q3mTest, EditValStepUsesItsStepAndWiderFields) {
  // Here the step is 7, so PgUp takes 10 to 17 and PgDn takes 10 to 3. PgDn from 5 is held at 0,
  // Up from 995 is held at 1000, and Home gives 0 within -100..100.
  const EditCase cases[] = {
      {{"Home"}, 55, -100, 100, 0, nullptr},
      {{"PgUp"}, 10, 0, 1000, 17, nullptr},
      {{"PgDn"}, 10, 0, 1000, 3, nullptr},
      {{"PgDn"}, 5, 0, 1000, 0, nullptr},
      {{"Up"}, 995, 0, 1000, 1000, nullptr},
      {{"d", "123", "Enter"}, 0, 0, 1000, 123, "d"},
      {{"h", "1A", "Enter"}, 0, 0, 1000, 26, "h"},
      {{"q"}, 12, 0, 1000, 12, "q"},
  };
  for (const auto& c : cases) {
    for (const auto& k : c.keys) Press({k});
    int v = c.from;
    plat::KeyCode key;
    EditValStep(v, c.min, c.max, 7, 3, 2, key);
    EXPECT_EQ(v, c.to) << c.keys[0];
    if (c.keyOut) {
      EXPECT_EQ(key, c.keyOut);
    }
  }
}

TEST_F(Q3mTest, EditValStepShowsSevenAndSixDigitsAndBlanksItsEntry) {
  int v = 1000000;
  plat::KeyCode key;
  Screen().Locate(3, 21);
  Screen().Print("xxxxxxxxxxyy");
  Press({"+"});
  EditValStep(v, 0, 2000000, 7, 3, 2, key);
  // 1000000 is 0F4240 in hex, so the decimal field holds seven digits and the hex field six.
  EXPECT_EQ(Text(3, 2, 19), "1000000d  0F4240h  ");
  // The ten columns from 21 are blanked as the entry field, while "yy" at columns 31 and 32 is
  // left alone.
  EXPECT_EQ(Text(3, 21, 12), std::string(10, ' ') + "yy");
  EXPECT_EQ(v, 1000001);
}

TEST_F(Q3mTest, StepTwoValsReadsOnceWithoutWaiting) {
  int a = 12, b = -1, ca = 7, cb = 7;
  plat::KeyCode key;
  // With no key queued, the call returns at once with an empty key and both flags cleared. NowMs
  // still reading 0 shows it did not wait.
  StepTwoVals(4, 6, a, b, ca, cb, key);
  EXPECT_EQ(key, "");
  EXPECT_EQ(ca, 0);
  EXPECT_EQ(cb, 0);
  EXPECT_EQ(Text(4, 6, 12), "  12d  000Ch");
  // b sits one row below a, and -1 shows as FFFF.
  EXPECT_EQ(Text(5, 6, 12), "  -1d  FFFFh");
  EXPECT_EQ(NowMs(), 0);

  struct {
    const char* key;
    int a, b, ca, cb;
  } cases[] = {{"+", 13, -1, 1, 0}, {"-", 11, -1, 1, 0}, {"Up", 12, 0, 0, 1}, {"Down", 12, -2, 0, 1}, {"x", 12, -1, 0, 0}};
  for (const auto& c : cases) {
    a = 12, b = -1;
    Press({c.key});
    StepTwoVals(4, 6, a, b, ca, cb, key);
    EXPECT_EQ(a, c.a) << c.key;
    EXPECT_EQ(b, c.b) << c.key;
    EXPECT_EQ(ca, c.ca) << c.key;
    EXPECT_EQ(cb, c.cb) << c.key;
  }
}

}  // namespace
