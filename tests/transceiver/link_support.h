// A bench for the codec modules' link lanes 17 and 19: the simulated unit with all eight
// codec modules and their SDI I/O boards, the transceiver register map loaded, the error
// lines kept, the SDI I/O board links running, and views of what each module's lanes, indirect registers, stream cores,
// ID EEPROM and SDI I/O board PIC hold.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../fpga_module/eeprom_support.h"
#include "access/tq27m_tables.h"
#include "fpga_module/id_eeprom_records.h"
#include "pic/zulp_com.h"
#include "sim/ds125ve410.h"
#include "sim/genlock.h"
#include "sim/sdi_boards.h"
#include "sim/stream_cores.h"
#include "transceiver/gx_link_db.h"

class LinkTest : public EepromTest {
 protected:
  void SetUp() override {
    EepromTest::SetUp();
    Prepare();
  }
  // Modules whose EEPROMs hold no transceiver presets: each test stores those it reads.
  std::string Bench() const override { return "fpga.eeprom.presets =\n"; }
  void Install(const std::string& scenario) {
    EepromTest::Install(scenario);
    Prepare();
  }
  void Prepare() {
    TQ27m_SetGxRegMap(0);
    TQ27m_LoadOdiPhaseTab();
    TQ27m_LoadRateProfiles();
    G.gTulpPresence = 0xFF;
    // The SDI I/O board links at the application's rate, as the start-up leaves them.
    for (int m = 0; m < 8; ++m) Zulp_ComIni(m << 8, 115200);
    db_.Clear();
  }

  sim::GxBlock& Gx(int m) { return *Fpga().CodecGx(m); }
  sim::IndirectWindow& Ind(int m) { return *Fpga().CodecRegsOf(m)->window; }
  sim::StreamCores& Cores(int m) { return *Fpga().CodecRegsOf(m)->cores; }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::SdiPic& Pic(int m) { return Sim().Find<sim::SdiIoBoards>()->Pic(m); }
  sim::Ds125Ve410& Retimer(int m) { return *Pic(m).I2c().Retimer(0, 0x30); }
  uint8_t GenlockReg9() { return Sim().Find<sim::Genlock>()->Register(9); }
  std::vector<uint8_t>& Eeprom(int m) { return Fpga().CodecEeprom(m)->Cells(); }

  // Lane words of the transmit and receive channels.
  uint32_t TxWord(int m, int lane, int word) { return Gx(m).Word(2 * lane + 1, word); }
  uint32_t RxWord(int m, int lane, int word) { return Gx(m).Word(2 * lane, word); }
  int Vod(int m, int lane) { return int(TxWord(m, lane, 0x109) & 0x1F); }
  int Dcg(int m, int lane) { return int(RxWord(m, lane, 0x11A) & 0xFF); }
  // The DFE mode field (0, 0x02, 0x0A, 0x0E) and the held flag of a lane.
  int DfeMode(int m, int lane) { return int(RxWord(m, lane, 0x123) & 0x0E); }
  int DfeHeld(int m, int lane) { return int(RxWord(m, lane, 0x15E) & 1); }
  // Calibrations that ran on the lane's receive channel.
  int Calibrations(int m, int lane) {
    int n = 0;
    for (const auto& c : Gx(m).Calibrations()) n += c.channel == 2 * lane;
    return n;
  }

  // A 12.5G preset of module m and lane in the test's data base: speed byte 0x77, the
  // preset, the module, three DFE taps, SDI I/O board settings and PMA settings that
  // differ per lane.
  void FillLane(int m, int lane, int preset) {
    const int k = lane == 17 ? 0 : 1;
    const std::array<int, 16> gp = {lane, 0x77, 1, preset, 0x60, 0, 0, 1, 1, 0xC0, 2, 1, 1, 3, m, 0};
    const std::array<int, 12> fdfe = {3, 20 + k, 0x83, 0x05, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::array<int, 8> tulp = {0x23 + k, 0x40 + k, 0, 0, 0x35, 0x10 + k, 0, 0};
    const std::array<int, 16> fpma = {-6, 1, 2, -3, 24 + k, 9, 13, 4, 3, 1, 2, 6, 1, 0, 0, 0};
    for (int e = 0; e < 16; ++e) db_.GpDB(m, lane, e) = gp[size_t(e)];
    for (int e = 0; e < 12; ++e) db_.FdfeDB(m, lane, e) = fdfe[size_t(e)];
    for (int e = 0; e < 8; ++e) db_.TulpDB(m, lane, e) = tulp[size_t(e)];
    for (int e = 0; e < 16; ++e) db_.FpmaDB(m, lane, e) = fpma[size_t(e)];
  }
  // Writes the data base's lane of module m as its preset record into the EEPROM.
  void StoreLane(int m, int lane) {
    int size = 64, version = 0xDB01, status = 0;
    TQ27m_BurnEepr_GxData(m << 8, kEeprWrite, size, version, m, lane, db_.GpDB, db_.FdfeDB, db_.TulpDB, db_.FpmaDB,
                          GxPresetAddr(lane, db_.GpDB(m, lane, 3)), status);
    ASSERT_EQ(status, 0);
  }
  // A temperature record in module m's EEPROM, so that its lines show calibrated
  // temperatures instead of asking for the calibration.
  void StoreTempCal(int m) {
    int size = 24, version = 0xDA01, ambient = 24 * 256, h1 = 400, h2 = 410, h3 = 420, status = 0;
    int64_t date = 0x60000000;
    TQ27m_BurnEepr_TempInf1(m << 8, kEeprWrite, size, version, date, ambient, h1, h2, h3, 256, status);
  }
  std::vector<int> Entries(BArr3<int32_t>& part, int m, int lane, int count) {
    std::vector<int> v;
    for (int e = 0; e < count; ++e) v.push_back(part(m, lane, e));
    return v;
  }

  GxDB db_;
};
