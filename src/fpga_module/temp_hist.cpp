// The start-up history of the codec modules, read once per run, and the burn of the
// calibration records from it (temp_logs.h).
#include <cstdint>
#include <string>

#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "base/text.h"
#include "base/text_split.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/id_eeprom.h"
#include "fpga_module/id_eeprom_records.h"
#include "fpga_module/settings.h"
#include "fpga_module/temp_logs.h"
#include "fpga_module/temp_sensor.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

// Reads the temperature history of up to eight present codec modules into G's per-module fields
// and burns calibration records into each module's EEPROM from it. N4m_WaitTempHistDat repeats
// N4m_ReadTempHistAll, once per program run, until every present module has the points a level
// needs or the passes run out. N4m_BurnTempHistEepr runs that wait at the 8S level and writes the
// primary record at 256 with the ambient temperature. N4m_BurnDummyTempHist fills either missing
// record with fixed dummy values.
constexpr int kHistModules = 8;
constexpr int kPrimaryAt = 256, kSecondaryAt = 280;
constexpr int kPrimaryTag = 0xDA01, kSecondaryTag = 0xDA02;
// Ambient temperature when "Tamb.dat" is missing, and the range of typed values that
// are kept in it (both ends excluded).
constexpr float kTambDefault = 24.0f, kTambSaveLow = 10.0f, kTambSaveHigh = 35.0f;
// The dummy record: 1 degree ambient, and the code of 1 degree at each history point.
constexpr int kDummyAmbient = 256, kDummyCode = 393;
constexpr int kHistPassMs = 1000;

// The acquisition runs once per program run.
bool tempAcqDone = false;
// Registered through Q3M_STATE_RESET; clearing the flag lets the next wait read the history again.
void ResetTempAcq() { tempAcqDone = false; }
Q3M_STATE_RESET(ResetTempAcq);

// The history mask bits a level needs; -1 when no module can be ready.
int LevelMask(int level) {
  // Level n needs the low n bits: level 3 gives 0b111 = 7. A level above kTempLevelAll gives -1,
  // which marks every valid module as not ready. A level below 1 needs no bits.
  if (level > kTempLevelAll) return -1;
  if (level < 1) return 0;
  return (1 << level) - 1;
}

int HistExtraPasses(int level) {
  // These are the reads after the first. With a 1 s pause between reads, level 3S reads three
  // times over about 2 s, 8S eight times and any other level sixteen times.
  if (level == kTempLevelTemp3S) return 2;
  if (level == kTempLevelTemp8S) return 7;
  return 15;
}

std::string Degrees21(float degrees) { return StrReal(degrees, 2, 1, "0"); }

// " dd/mm/yy hh:mm Ta=23.4 TempHist=19.2 22.6 26.0": the fields of a record line of the
// burn screen.
std::string BurnFields(int64_t date, int ambient, int h1, int h2, int h3) {
  std::string when;
  UnixTimeStr(date, when);
  std::string s = " " + when + " Ta=" + Degrees21(float(ambient) / 256.0f) + " TempHist=";
  const int codes[] = {h1, h2, h3};
  // Codes are converted without calibration (a reference of 0 makes the offset 0), then turned
  // from 1/256 degree into degrees.
  for (int i = 0; i < 3; ++i) s += (i ? " " : "") + Degrees21(float(TempCalFromCode(codes[i], 0, 0)) / 256.0f);
  return s;
}

// Writes (and verifies) one temperature record.
void WriteTempRecord(int Sx, int address, int tag, int64_t date, int ambient, int h1, int h2, int h3) {
  int size = kTempInfSize, version = tag, status = 0;
  TQ27m_BurnEepr_TempInf1(Sx, kEeprWriteVerify, size, version, date, ambient, h1, h2, h3, address, status);
}

struct StoredRecord {
  int size = 0, version = 0, ambient = 0, h1 = 0, h2 = 0, h3 = 0, status = 0;
  int64_t date = 0;
};

StoredRecord ReadTempRecord(int Sx, int address) {
  StoredRecord r;
  TQ27m_BurnEepr_TempInf1(Sx, kEeprRead, r.size, r.version, r.date, r.ambient, r.h1, r.h2, r.h3, address, r.status);
  return r;
}

// The ambient temperature of the burn: the file's, or the default after a message.
float BurnAmbient() {
  float degrees = 0;
  if (ReadTambFile(degrees)) return degrees;
  ErrMsg("Tamb.dat file not found");
  return kTambDefault;
}

// The burn of module m (present, no fault in its history) with the new values.
void BurnModuleRecord(int m, const std::string& label, int64_t date, int ambient) {
  plat::Screen& s = plat::Scr();
  const int Sx = CodecModuleSx(kSxPathPc, m);
  const int h1 = G.gTempHist0(m), h2 = G.gTempHist3S(m), h3 = G.gTempHist8S(m);
  const std::string fresh = BurnFields(date, ambient, h1, h2, h3);
  const StoredRecord old = ReadTempRecord(Sx, kPrimaryAt);
  // A record is overwritten only after a question, and only on Y, when it reads back whole: status
  // 0, the expected size and the primary tag. Any other record is written without asking.
  if (old.status == 0 && old.size == kTempInfSize && old.version == kPrimaryTag) {
    s.PrintLine(label + "Eepr Old: " + BurnFields(old.date, old.ambient, old.h1, old.h2, old.h3));
    s.PrintLine(label + "Eepr New: " + fresh);
    s.SetFg(12);
    s.PrintLine("OverWrite existing data - Are you sure [N]");
    const std::string key = UCase(WaitKey());
    s.SetFg(7);
    if (key != "Y") return;
  }
  WriteTempRecord(Sx, kPrimaryAt, kPrimaryTag, date, ambient, h1, h2, h3);
  s.PrintLine(label + "Eepr Wri: " + fresh);
}

}  // namespace

// n 1 writes the primary record at 256; any other n writes the secondary at 280.
void WriteDummyTempRecord(int Sx, int n, int64_t date) {
  WriteTempRecord(Sx, n == 1 ? kPrimaryAt : kSecondaryAt, n == 1 ? kPrimaryTag : kSecondaryTag, date, kDummyAmbient,
                  kDummyCode, kDummyCode, kDummyCode);
}

bool CodecModulePresent(int m) { return m >= 0 && m <= G.gModMax && (G.gModAct >> m & 1); }

void N4m_ReadTempHistAll(int Sx, int level, int32_t& ErPat, int32_t& NotRdyPat) {
  // Both patterns start empty. A module that is absent, or past the eighth, keeps bits 0 and
  // leaves its G fields unchanged.
  ErPat = NotRdyPat = 0;
  const int need = LevelMask(level);
  for (int m = 0; m <= G.gModMax && m < kHistModules; ++m) {
    if (!CodecModulePresent(m)) continue;
    int t0 = 0, t3 = 0, t8 = 0, t16 = 0, valid = 0, mask = 0;
    TQ27m_RdTempHistSafe(CodecModuleSx(Sx, m), t0, t3, t8, t16, valid, mask);
    G.gTempHist0(m) = t0;
    G.gTempHist3S(m) = t3;
    G.gTempHist8S(m) = t8;
    G.gTempHist16S(m) = t16;
    // An invalid history counts as an error and never as not ready. A valid one is not ready
    // unless its mask holds every needed bit; for example, mask 0b011 fails level 3's 0b111.
    if (valid < 1)
      ErPat |= 1 << m;
    else if (need < 0 || (mask & need) != need)
      NotRdyPat |= 1 << m;
  }
}

void N4m_WaitTempHistDat(int Sx, int level, int32_t& ErPat, int32_t& NotRdyPat) {
  // A second call in the same run only prints and pauses. The patterns stay as the caller set
  // them, and the G history from the first acquisition stands.
  if (tempAcqDone) {
    plat::Scr().PrintLine("Temp Acq already done");
    plat::SleepFixed(500);
    return;
  }
  int ok = 0;
  TQ27m_ChkSelx(Sx, ok);
  const int passes = HistExtraPasses(level);
  for (int i = 0;; ++i) {
    N4m_ReadTempHistAll(Sx, level, ErPat, NotRdyPat);
    // Only not-ready modules keep the loop going; errors alone end it after one read.
    if (NotRdyPat == 0 || i == passes) break;
    plat::SleepFixed(kHistPassMs);
  }
  if ((ErPat | NotRdyPat) != 0)
    ErrMsg("N4m_WaitTempHistDat - ErPat=" + Hex(uint32_t(ErPat), 8) + " NotRdyPat=" + Hex(uint32_t(NotRdyPat), 8));
  // The flag is set even when modules failed.
  tempAcqDone = true;
}

void N4m_BurnTempHistEepr() {
  float ambient = BurnAmbient();
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Burn Temperature History data in EEPR");
  s.NewLine();
  s.PrintLine("Tamb:" + Degrees21(ambient));
  s.NewLine();
  s.SetFg(12);
  s.PrintLine("<Y> to Continue   <I> to Input new Value   <Else> Abort");
  s.NewLine();
  const std::string key = UCase(WaitKey());
  s.SetFg(7);
  if (key == "I") {
    const std::string typed = plat::Input("New Temperature Value");
    if (typed.empty()) return;
    ambient = TambFromText(typed);
    // A typed value is used for this burn even when out of range. It is saved to Tamb.dat only
    // when strictly between 10 and 35 degrees. An empty answer aborts.
    if (ambient > kTambSaveLow && ambient < kTambSaveHigh) SaveTambFile(ambient);
  } else if (key != "Y") {
    return;
  }
  s.NewLine();
  s.PrintLine("Wait Temp Hist Data");
  s.NewLine();
  int32_t ErPat = 0, NotRdyPat = 0;
  N4m_WaitTempHistDat(kSxPathCodec, kTempLevelTemp8S, ErPat, NotRdyPat);
  s.NewLine();
  s.PrintLine("ErPattern: " + Hex(uint32_t(ErPat), 8));
  s.PrintLine("NotRdyPat: " + Hex(uint32_t(NotRdyPat), 8));
  s.NewLine();

  // One time stamp and one ambient field serve every module of this burn.
  const int64_t date = plat::LocalEpochSeconds();
  const int ambientField = TambField(ambient);
  for (int m = 0; m < kHistModules; ++m) {
    std::string label = "Mod " + StrT(m + 1) + " ";
    if (!CodecModulePresent(m)) {
      s.PrintLine(label + "(SNxxxxx) - Not Present");
      continue;
    }
    int serial = 0, ok = 0;
    std::string name, info, mac, error;
    TQ27m_ChkEeprInfo(CodecModuleSx(kSxPathPc, m), serial, name, info, mac, error, ok);
    label += ok ? "(SN" + StrZ(serial, 5) + ") - " : std::string("(SNxxxxx) - ");
    // Only an error bit skips the burn; a module still not ready after the wait is burned with
    // whatever history it has.
    if (ErPat >> m & 1) {
      s.PrintLine(label + "No Temp Log Info");
      continue;
    }
    BurnModuleRecord(m, label, date, ambientField);
  }
}

void N4m_BurnDummyTempHist() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.SetFg(15);
  s.PrintLine("Burn Dummy History data in EEPR if data missing");
  s.PrintLine(std::string(48, '-'));
  s.NewLine();
  s.SetFg(7);
  for (int m = 0; m < kHistModules; ++m) {
    if (!CodecModulePresent(m)) continue;
    const int Sx = CodecModuleSx(kSxPathPc, m);
    for (int n = 1; n <= 2; ++n) {
      const int address = n == 1 ? kPrimaryAt : kSecondaryAt;
      const int tag = n == 1 ? kPrimaryTag : kSecondaryTag;
      const std::string number = "#" + StrT(n) + " ";
      s.SetFg(15);
      s.Print("Mod" + Hex(uint32_t(m), 1) + " - ");
      const StoredRecord r = ReadTempRecord(Sx, address);
      // Here, with status 0, a matching size or a matching tag is enough for the record to count
      // as present.
      if (r.status == 0 && (r.size == kTempInfSize || r.version == tag)) {
        s.SetFg(10);
        s.PrintLine(number + "Temperature Data OK");
        continue;
      }
      s.SetFg(12);
      s.Print(number + "Temperature Data Missing  ");
      plat::KeyCode key;
      MsgLineWait(24, 12, 15, "Write dummy data [N]", key, 0);
      // Only Y writes, and the dummy gets the time of that module's write.
      if (key == "Y") {
        s.PrintLine("-  Write Dummy data");
        WriteDummyTempRecord(Sx, n, plat::LocalEpochSeconds());
      } else {
        s.PrintLine("-  No Change ");
      }
    }
  }
  s.SetFg(7);
}
