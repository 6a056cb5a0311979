// The temperature conversions and texts, and the sensor, history and calibration reads
// against the simulated modules.
#include "fpga_module/temp_sensor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/tq27m_tables.h"
#include "eeprom_support.h"
#include "fpga_module/id_eeprom_records.h"

namespace {

TEST(TempConvertTest, CodesAndWholeDegreesGiveTheirTwoCharacterTexts) {
  const struct {
    int code, degrees;
    const char* text;
  } codes[] = {{0, -999, "??"}, {1, -264, "LL"}, {393, 1, "01"}, {420, 19, "19"}, {1023, 427, "HH"}};
  for (const auto& c : codes) {
    EXPECT_EQ(TempFromCode(c.code), c.degrees) << c.code;
    EXPECT_EQ(TempStr2(TempFromCode(c.code)), c.text) << c.code;
  }
  // Two characters hold -9 to 99, zero-padded. -10 and below give "LL", 100 and above give "HH",
  // and -99 is the "ER" sentinel that the short log uses for a stale entry.
  const struct {
    int degrees;
    const char* text;
  } degrees[] = {{-9, "-9"}, {-10, "LL"}, {99, "99"}, {100, "HH"}, {-99, "ER"}, {7, "07"}, {-5, "-5"}};
  for (const auto& d : degrees) EXPECT_EQ(TempStr2(d.degrees), d.text) << d.degrees;
}

// Fine values are degrees times 256: 6477/256 is 25.30. From 100 degrees the hundreds digit is
// dropped and '!' replaces the point, so 99.96 rounds up to "00!0" and 105.3 gives "05!3"; 200 and
// above give "EE.E". -16384 and -8192 are the sentinels for no log and a missing point; other
// negatives give "LLLL".
TEST(TempConvertTest, FineValuesGiveTheirFourCharacterTexts) {
  const struct {
    int fine;
    const char* text;
  } cases[] = {{0, "00.0"},          {6477, "25.3"} /* 25.3 degrees */, {25590, "00!0"} /* 99.96 */,
               {150 * 256, "50!0"}, {26957, "05!3"} /* 105.3 */,       {200 * 256, "EE.E"},
               {1000 * 256, "EE.E"}, {-1, "LLLL"},                      {-16384, "Err "},
               {-8192, "????"},     {-8193, "LLLL"}};
  for (const auto& c : cases) EXPECT_EQ(TempCalStr(c.fine), c.text) << c.fine;
}

TEST(TempConvertTest, TheCalibrationPairShiftsFineTemperaturesByTheStartOffset) {
  // The expected values fit cal = first code × 256 − (second − first) × 128: 107520 − 640 =
  // 106880.
  const int cal = TempCalCompute(420, 425);
  EXPECT_EQ(cal, 106880);
  // 1652 fine units are 6.45 degrees, printed with a sign as "+06.5".
  EXPECT_EQ(TempCalOfs(6144, cal), 1652);
  EXPECT_EQ(TempCalOfsStr(6144, cal), "+06.5");
  EXPECT_EQ(TempFromCode(430), 26);
  EXPECT_EQ(TempCalFromCode(430, 0, 0) >> 8, 26);
  // 8310/256 is 32.46 degrees, printed as "32.5".
  EXPECT_EQ(TempCalFromCode(430, 6144, cal), 8310);
  EXPECT_EQ(TempCalStr(8310), "32.5");
  // An extrapolation that goes down: the start code lies above the first point.
  EXPECT_EQ(TempCalCompute(425, 420), 425 * 256 + 640);
  EXPECT_EQ(TempCalOfsStr(-2560, TempCalCompute(500, 500)), "-83.4") << "a negative offset keeps its sign";

  // A zero ref or a zero cal means uncalibrated: no offset, "XXXXX", and the plain conversion.
  for (auto [ref, c] : {std::pair{0, cal}, std::pair{6144, 0}}) {
    EXPECT_EQ(TempCalOfs(ref, c), 0);
    EXPECT_EQ(TempCalOfsStr(ref, c), "XXXXX");
    EXPECT_EQ(TempCalFromCode(430, ref, c), TempCalFromCode(430, 0, 0));
  }
  // Whole register words are codes: large ones wrap instead of overflowing.
  EXPECT_EQ(TempFromCode(-1), -266);
  // The expected value is worked out in 64 bits and then cut to 32, since the conversion wraps.
  EXPECT_EQ(TempFromCode(0x7FFFFFFF), int32_t(uint32_t(((int64_t(0x7FFFFFFF) * 693 + 512) >> 10) - 265)));
  const int64_t bigCal = TempCalCompute(0xFFFF, 0);  // from a bad record
  EXPECT_EQ(bigCal, 0xFFFF * 256 + 0xFFFF * 128);
  EXPECT_EQ(TempCalFromCode(0xFFFF, 6144, int(bigCal)),
            ((0xFFFF * 693 + 2) >> 2) + 6144 - ((bigCal * 693 + 512) >> 10));
}

TEST(TempConvertTest, TheInfoLineShowsTheRecordsFields) {
  // 1 January 2026 12:00; 24.0 degrees; codes 420, 425 and 430 uncalibrated.
  EXPECT_EQ(TQ27m_TempInfoStr(1767268800, 6144, 420, 425, 430), " 01/01/26 12:00 Ta=24.0 THist=19.2 22.6 26.0");
}

// Installs the default scenario before each test and resets the register map after every install.
class TempSensorTest : public EepromTest {
 protected:
  void SetUp() override {
    EepromTest::SetUp();
    Install("");
  }
  void Install(const std::string& scenario) {
    EepromTest::Install(scenario);
    TQ27m_SetGxRegMap(0);
  }
  // The clock counts microseconds.
  void AdvanceMs(int64_t ms) { Clock().Advance(ms * 1000); }
  struct Hist {
    // Every field starts at -1, so an output that the read leaves alone stays visible.
    int t0 = -1, t3 = -1, t8 = -1, t16 = -1, valid = -1, mask = -1;
    std::vector<int> Codes() const { return {t0, t3, t8, t16}; }
  };
  // Reads all four points with their valid flag and the mask of points present.
  Hist Safe(int Sx) {
    Hist h;
    TQ27m_RdTempHistSafe(Sx, h.t0, h.t3, h.t8, h.t16, h.valid, h.mask);
    return h;
  }
  // Short gives two-character whole degrees joined by dots; Long gives fine values, calibrated
  // when ref and cal are both set.
  std::string Short(int Sx, std::vector<int>* values = nullptr) {
    int a = 0, b = 0, c = 0, d = 0;
    std::string text;
    TQ27m_TempLogStr(Sx, a, b, c, d, text);
    if (values) *values = {a, b, c, d};
    return text;
  }
  std::string Long(int Sx, int ref = 0, int cal = 0, std::vector<int>* values = nullptr) {
    int a = 0, b = 0, c = 0, d = 0;
    std::string text;
    TQ27m_TempLogCalStr(Sx, ref, cal, a, b, c, d, text);
    if (values) *values = {a, b, c, d};
    return text;
  }
  sim::TempSensor& Sensor(int module) { return *Fpga().CodecTemp(module); }
};

TEST_F(TempSensorTest, FixedHistoryCodesReadInBothForms) {
  // Module 5 has only Temp0 and Temp3S.
  Install("fpga.temp.history.codes = 2:420/425/430/440 5:420/425/0/0");
  std::vector<int> values;
  EXPECT_EQ(Short(kCodec2, &values), "19.23.26.33");
  EXPECT_EQ(values, (std::vector<int>{19, 23, 26, 33}));
  const Hist h = Safe(0x0202);  // the same module through the host board's tunnel
  EXPECT_EQ(h.Codes(), (std::vector<int>{420, 425, 430, 440}));
  // The mask has one bit per point present, so all four give 15.
  EXPECT_EQ(h.mask, 15);
  EXPECT_EQ(h.valid, 1);

  const int cal = TempCalCompute(420, 425);
  EXPECT_EQ(Long(kCodec2, 6144, cal, &values), "25.7 29.1 32.5 39.2");
  // Code 430 gives 8310 when calibrated, as in the conversion test.
  EXPECT_EQ(values, (std::vector<int>{6577, 7443, 8310, 10042}));
  EXPECT_EQ(Long(kCodec2), "19.2 22.6 26.0 32.8") << "uncalibrated";

  EXPECT_EQ(Short(0x0500), "19.23.??.??");
  EXPECT_EQ(Long(0x0500, 0, 0, &values), "19.2 22.6 ???? ????");
  EXPECT_EQ(values[3], -8192);
  EXPECT_EQ(Safe(0x0500).mask, 3);

  int c1 = -1, c2 = -1, valid = -1, echo = -1;
  // Entry 1 holds the second pair, Temp8S and Temp16S; the echo equals the entry asked for, and
  // the call returns 1.
  EXPECT_EQ(TQ27m_RdTempHistEntry(kCodec2, 1, c1, c2, valid, echo), 1);
  EXPECT_EQ(std::vector<int>({c1, c2, valid, echo}), (std::vector<int>{430, 440, 1, 1}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TempSensorTest, TheModuleRecordsItsSensorAtStartAndThreeEightAndSixteenSecondsLater) {
  Install("fpga.temp = 40");
  const int c40 = sim::TempSensor::CodeOf(40), c60 = sim::TempSensor::CodeOf(60);
  for (int Sx : {0x0001, 0x0003, 0x0400}) {  // host board's, storage board's, a codec module's
    EXPECT_EQ(Safe(Sx).Codes(), (std::vector<int>{c40, 0, 0, 0})) << Sx;
    EXPECT_EQ(Safe(Sx).mask, 1);
  }
  EXPECT_EQ(Short(0x0400), "40.??.??.??");
  // At 4 s, Temp3S (taken at 3 s) is present but Temp8S is not.
  AdvanceMs(4000);
  EXPECT_EQ(Safe(0x0400).mask, 3) << "between 3 and 8 s";
  EXPECT_EQ(Safe(0x0400).valid, 1);
  // The change comes before 8 s, so Temp8S and Temp16S take 60 while Temp0 and Temp3S keep 40.
  Sensor(4).SetDegrees(60);
  AdvanceMs(4000);
  EXPECT_EQ(Safe(0x0400).Codes(), (std::vector<int>{c40, c40, c60, 0}));
  // At 15.999 s Temp16S is still missing; the next millisecond brings it.
  AdvanceMs(7999);
  EXPECT_EQ(Safe(0x0400).mask, 7);
  AdvanceMs(1);
  EXPECT_EQ(Short(0x0400), "40.40.60.60");
  EXPECT_EQ(Safe(0x0001).mask, 15) << "every module started with the unit";
}

TEST_F(TempSensorTest, AModuleWithoutHistoryReadsNoTempLog) {
  Install("fpga.temp.history = none\nfpga.temp.history.codes = 2:420/425/430/440");
  std::vector<int> values;
  EXPECT_EQ(Short(kCodec2, &values), "No Temp Log");
  EXPECT_EQ(values, (std::vector<int>{-999, -999, -999, -999}));
  EXPECT_EQ(Long(kCodec2, 0, 0, &values), "No Temp Log");
  EXPECT_EQ(values, (std::vector<int>{-16384, -16384, -16384, -16384}));
  const long before = Sensor(2).HistoryReads();
  const Hist h = Safe(kCodec2);
  EXPECT_EQ(h.Codes(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(h.mask, 0);
  EXPECT_EQ(h.valid, 0);
  EXPECT_EQ(Sensor(2).HistoryReads() - before, 1) << "the first read ends it";
}

TEST_F(TempSensorTest, AnEchoThatNeverMatchesCostsFiveReadsPerEntry) {
  // An echo that never matches makes each of the two entries be read five times before the read
  // gives up. That is 10 reads and no codes, yet valid stays 1 because a log exists.
  Install("fpga.temp.history = stale\nfpga.temp.history.codes = 2:420/425/430/440");
  long before = Sensor(2).HistoryReads();
  const Hist h = Safe(kCodec2);
  EXPECT_EQ(Sensor(2).HistoryReads() - before, 10);
  EXPECT_EQ(h.Codes(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(h.mask, 0);
  EXPECT_EQ(h.valid, 1);
  // In the long form the failed points show as missing; the short form below shows them as "ER",
  // the -99 sentinel.
  EXPECT_EQ(Long(kCodec2), "???? ???? ???? ????");
  before = Sensor(2).HistoryReads();
  std::vector<int> values;
  EXPECT_EQ(Short(kCodec2, &values), "ER.ER.ER.ER");
  EXPECT_EQ(values, (std::vector<int>{-99, -99, -99, -99}));
  EXPECT_EQ(Sensor(2).HistoryReads() - before, 2) << "the short form reads each entry once";
}

TEST_F(TempSensorTest, TheSensorReadsInWholeDegreesAndCalibrated) {
  Install("fpga.temps = 3:26");
  // The sensor's current code for 26 degrees.
  const int code = Sensor(3).Code();
  int temp = 0;
  TQ27m_RdTemp(0x0300, temp);
  EXPECT_EQ(temp, TempFromCode(code));
  EXPECT_EQ(temp, 26);

  std::string text;
  const int cal = TempCalCompute(420, 425);
  const int fine = TempCalFromCode(code, 6144, cal);
  TQ27m_RdTempCalStr(0x0300, 6144, cal, temp, text);
  // Whole degrees round the fine value: (fine + 128) >> 8 turns 32.46 into 32.
  EXPECT_EQ(temp, (fine + 128) >> 8);
  EXPECT_EQ(text, TempCalStr(fine));
  EXPECT_EQ(text, "32.5") << "code " << code;
  EXPECT_EQ(temp, 32) << "32.46 degrees";
  Sensor(3).SetDegrees(27);  // code 431: 33.14 degrees calibrated
  TQ27m_RdTempCalStr(0x0300, 6144, cal, temp, text);
  EXPECT_EQ(text, "33.1");
  EXPECT_EQ(temp, 33);

  // The long log: an entry index written to its register, the code read back from it.
  int logCode = 0;
  // The second argument is an entry index written to kGxTempLogOff; the simulated log returns the
  // index as the code, 420, whose whole degrees are 19.
  TQ27m_RdTempHist(0x0300, 420, temp, logCode);
  EXPECT_EQ(logCode, 420);
  EXPECT_EQ(temp, 19);
  EXPECT_EQ(Sim().Find<sim::CodecRegs>()->Reg(3, kGxTempLogOff, 4), 420u);
  EXPECT_TRUE(Errors().empty());
}

// ok is set only for the requested tag 0xDA01 and size 24 on an intact record, and one flipped bit
// is enough to reject it. On failure ref and cal are 0.
TEST_F(TempSensorTest, TheCalibrationComesOnlyFromASoundPrimaryRecord) {
  struct Case {
    int version, size;
    bool corrupt;
    int ok;
  } cases[] = {{0xDA01, 24, false, 1}, {0xDA02, 24, false, 0}, {0xDA01, 25, false, 0}, {0xDA01, 24, true, 0}};
  for (const Case& c : cases) {
    Install("");
    int size = c.size, version = c.version, ambient = 6144, h1 = 420, h2 = 425, h3 = 430, status = 0;
    int64_t date = 1767268800;
    TQ27m_BurnEepr_TempInf1(kCodec2, kEeprWrite, size, version, date, ambient, h1, h2, h3, 256, status);
    // Flips one bit inside the primary record so that it is no longer intact.
    if (c.corrupt) IdEeprom(kCodec2).Cells()[256 + 17] ^= 1;
    int ref = -1, cal = -1, ok = -1;
    TQ27m_GetTempCal(kCodec2, 0xDA01, 24, 256, ref, cal, ok);
    EXPECT_EQ(ok, c.ok) << std::hex << c.version << " " << c.size << " " << c.corrupt;
    EXPECT_EQ(ref, c.ok ? 6144 : 0);
    EXPECT_EQ(cal, c.ok ? 106880 : 0);
  }
  int ref = -1, cal = -1, ok = -1;
  // The expected cal fits the same rule: 427 × 256 − (428 − 427) × 128 = 109184.
  TQ27m_GetTempCal(0x0001, 0xDA01, 24, 256, ref, cal, ok);
  EXPECT_EQ(std::vector<int>({ref, cal, ok}), (std::vector<int>{6144, 109184, 1}))
      << "a shipped module, calibrated at 24.0 degrees from codes 427 and 428";
  Install("fpga.eeprom.temp_records = blank");
  TQ27m_GetTempCal(0x0001, 0xDA01, 24, 256, ref, cal, ok);
  EXPECT_EQ(std::vector<int>({ref, cal, ok}), (std::vector<int>{0, 0, 0})) << "a module never calibrated";
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
