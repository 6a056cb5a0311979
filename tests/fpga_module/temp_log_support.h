// A bench for the temperature logs and the codec boards' production screens: the
// simulated unit with every road of the module selector and the codec modules of a mask
// present, every screen and error line kept, and the modules' ID EEPROMs and sensors.
#pragma once
#include <string>
#include <vector>

#include "access/tq27m_tables.h"
#include "fpga_module/id_eeprom_records.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/i2c_bus.h"
#include "sim_fixture.h"

class TempLogTest : public SimTest {
 protected:
  // A temperature record as the EEPROM holds it.
  struct Record {
    int size = 0, version = 0, ambient = 0, h1 = 0, h2 = 0, h3 = 0, status = -1;
    int64_t date = 0;
  };

  void Start(const std::string& scenario, int modules) {
    InstallSim(scenario);
    G.gModAct = modules;
    G.gEnN4M = 1;
    G.gEnQ3M = 3;
    G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
    G.gNmmPageCache = G.gNmmBrdCache = -1;
    TQ27m_SetGxRegMap(0);
    log_ = &ScreenLog::Install();
  }
  sim::FpgaModules& Fpga() { return *Sim().Find<sim::FpgaModules>(); }
  std::vector<uint8_t>& Eeprom(int m) { return Sim().Find<sim::CodecRegs>()->I2c(m).Eeprom(1, 0xA0)->Cells(); }
  sim::TempSensor& Sensor(int m) { return *Fpga().CodecTemp(m); }

  // Record n (1 primary at 256, 2 secondary at 280) of codec module m.
  Record ReadRecord(int m, int n) {
    Record r;
    TQ27m_BurnEepr_TempInf1(m << 8, kEeprRead, r.size, r.version, r.date, r.ambient, r.h1, r.h2, r.h3,
                            n == 1 ? 256 : 280, r.status);
    return r;
  }
  void WriteRecord(int m, int n, int version, int ambient, int h1, int h2, int h3, int64_t date = 1767268800) {
    int size = 24, status = 0;
    TQ27m_BurnEepr_TempInf1(m << 8, kEeprWrite, size, version, date, ambient, h1, h2, h3, n == 1 ? 256 : 280,
                            status);
  }
  // The bytes of both records of module m.
  std::vector<uint8_t> RecordBytes(int m) { return {Eeprom(m).begin() + 256, Eeprom(m).begin() + 304}; }

  // The last screen that showed the text (the screen now included; empty when none did),
  // its rows trimmed.
  std::vector<std::string> ScreenWith(const std::string& text) const {
    plat::Present();
    std::vector<std::string> rows = log_->With(text);
    for (std::string& r : rows) r = Trimmed(r);
    return rows;
  }
  // Whether some screen (the screen now included) showed the row, trailing blanks aside.
  bool ShowedRow(const std::string& text) const {
    plat::Present();
    for (const std::vector<std::string>& s : log_->screens)
      for (const std::string& row : s)
        if (Trimmed(row) == text) return true;
    return false;
  }
  // Whether some screen showed the text at the start of the row.
  bool Showed(int row, const std::string& text) const {
    for (const std::vector<std::string>& s : log_->screens)
      if (s[size_t(row - 1)].rfind(text, 0) == 0) return true;
    return false;
  }
  const std::vector<std::string>& Errors() const { return log_->Errors(); }

  ScreenLog* log_ = nullptr;
};
