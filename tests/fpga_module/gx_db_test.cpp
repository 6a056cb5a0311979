// The transceiver configuration files, the data base built and stamped from them, its
// text lines, and the switching of the IP stream cores, against the simulated modules.
#include "fpga_module/gx_db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/tq27m_tables.h"
#include "eeprom_support.h"
#include "fpga_module/id_eeprom_records.h"
#include "fpga_module/temp_sensor.h"
#include "host_files.h"

namespace {

// Each test starts from the EEPROM bench with register map 0 selected and the four data base
// tables and three scratch tables dimensioned. ReadFile fills the data base and NxVar fills only
// the scratch tables.
class GxDbTest : public EepromTest {
 protected:
  void SetUp() override {
    EepromTest::SetUp();
    TQ27m_SetGxRegMap(0);
    GxDbDim(gp_, fdfe_, tulp_, fpma_);
    GxcVarDim(vgp_, vtulp_, vfpga_);
  }
  // A configuration file in the current folder.
  void File(const std::string& name, const std::string& text) { WriteRaw(progDir_ + "/" + name, text); }
  // Reads for codec module 2 from the PC. Mask bit m selects module m (0x3F gives modules 0 to 5,
  // 0x04 module 2 alone), and the preset lands in entry 3 of each built lane. status starts at -1,
  // so a call that never sets it shows as -1.
  int ReadFile(const std::string& name, int preset = 1, int mask = 0xFF) {
    int status = -1;
    TQ27m_GXC_ReadFile(kCodec2, name, preset, mask, gp_, fdfe_, tulp_, fpma_, status);
    return status;
  }
  // Reads into the test's own scratch tables.
  int NxVar(const std::string& name, int keep = 0) {
    // keep 0 clears the scratch tables before reading; keep 1 adds the file to what is there.
    int status = -1;
    TQ27m_GXC_File_NxVar(name, keep, vgp_, vtulp_, vfpga_, status);
    return status;
  }
  std::vector<int> Entries(BArr3<int32_t>& db, int module, int lane, int count) {
    std::vector<int> v;
    for (int e = 0; e < count; ++e) v.push_back(db(module, lane, e));
    return v;
  }
  uint32_t CodecReg(int module, uint32_t offset, int width) {
    return Sim().Find<sim::CodecRegs>()->Reg(module, offset, width);
  }
  BArr3<int32_t> gp_, fdfe_, tulp_, fpma_;
  BArr3<int32_t> vgp_, vtulp_, vfpga_;
};

// Spaces around the header and CR LF endings are accepted, as the first test shows; another letter
// case is refused.
constexpr const char* kHead = "#GXData_V0\n";

TEST_F(GxDbTest, AssignmentsReachTheSelectedLanesOfEveryModule) {
  File("vod.gxc", std::string("  #GXData_V0  \r\n") +
                      "' a preset for the link lanes\r\n"
                      "#LCH 17,19\r\n"
                      "FPGA_TX_VOD = 0x1A   ' the driver swing\r\n"
                      "\r\n"
                      "gp_rx_lnk_speed = 7\r\n"
                      "GP_TX_LNK_SPEED=7\r\n"
                      "#MOD 3\r\n"
                      "#LCH 0-1\r\n"
                      "FPGA_RX_DCG = 7.6\r\n");
  // 0xFB clears bit 2, so mask 0x3F builds modules 0, 1, 3, 4 and 5.
  G.gModAct = 0xFB;  // module 2 is not fitted
  fpma_(2, 17, 4) = 99;
  EXPECT_EQ(ReadFile("vod.gxc", 3, 0x3F), 0);
  // Every lane of a built module gets its lane number in entry 0, the preset in entry 3 and the
  // module index in entry 14. Only lanes 17 and 19 get the values: 0x1A is 26, and the two speeds
  // of 7 pack into 0x77.
  for (int m : {0, 1, 3, 4, 5}) {
    for (int l = 0; l < 24; ++l) {
      const bool link = l == 17 || l == 19;
      EXPECT_EQ(fpma_(m, l, 4), link ? 26 : 0) << m << " " << l;
      EXPECT_EQ(gp_(m, l, 1), link ? 0x77 : 0) << m << " " << l;
      EXPECT_EQ(gp_(m, l, 0), l);
      EXPECT_EQ(gp_(m, l, 3), 3);
      EXPECT_EQ(gp_(m, l, 14), m);
    }
  }
  EXPECT_EQ(fpma_(2, 17, 4), 99) << "a module not fitted is left alone";
  EXPECT_EQ(gp_(6, 17, 1), 0) << "a module outside the mask is left alone";
  std::vector<int> dcg;
  for (int m = 0; m < 8; ++m) dcg.push_back(fpma_(m, 1, 5));
  EXPECT_EQ(dcg, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0})) << "module 3 of the file is index 2, not built";

  G.gModAct = 0xFF;
  EXPECT_EQ(ReadFile("vod.gxc", 3, 0x04), 0);
  // With module 2 fitted and alone in the mask, the #MOD 3 block lands at entry 5 of lane 1, and
  // lane 17 still gets the VOD set before #MOD.
  EXPECT_EQ(fpma_(2, 1, 5), 8) << "7.6 rounds to 8";
  EXPECT_EQ(fpma_(2, 17, 4), 26);
  EXPECT_EQ(fpma_(3, 1, 5), 0) << "#MOD counts from 1";

  std::string header, line;
  // The unit is reinstalled with no calibration records; the message waits for the one key given.
  Install("fpga.eeprom.temp_records = blank");  // modules never calibrated
  KeysFor(1);
  TQ27m_GXC_Gp_Str(kCodec2, 2, 17, gp_, header, line);
  // The TX speed is the high nibble, read as T, and the RX speed the low one, read as R.
  EXPECT_EQ(line.substr(4, 5), "T7/R7");
  EXPECT_EQ(Errors(), std::vector<std::string>(1, "TQ27m_GXC_Gp_Str - Calibration for Temperature not done!"));
}

// One file sets every variable, so each entry can be traced. gp_ entry 1 packs TX 5 over RX 3 as
// 0x53, entries 4 to 7 hold the read time high byte first, and entries 8 and 9 hold the sensor
// code for 40.
TEST_F(GxDbTest, EachPartOfALaneIsBuiltFromItsVariables) {
  File("all.gxc", std::string(kHead) +
                      "GP_RX_LNK_SPEED = 3\nGP_TX_LNK_SPEED = 5\nGP_TULP_CFG_ID = 0x21\nGP_RBF_ID_MAJ = 2\n"
                      "GP_RBF_ID_MIN = 9\nGP_TOOLS_ID = 0x4A\nGP_TOOLS_VERSION = 17\nGP_SPARE1 = 0xEE\n"
                      "TULP_RX_CLTE = 0x1FE\nTULP_RX_LIMITING = 3\nTULP_RX_VOD = 9\nTULP_RX_EMPH = 0x15\n"
                      "TULP_RX_SPARE1 = 0x101\nTULP_RX_SPARE2 = 2\nTULP_TX_CLTE = 255\nTULP_TX_LIMITING = 0\n"
                      "TULP_TX_VOD = 7\nTULP_TX_EMPH = 3\nTULP_TX_SPARE1 = 4\nTULP_TX_SPARE2 = 5\n"
                      "FPGA_DFE_NTAP = 7\nFPGA_TX_EMPH_PO1 = -5\nFPGA_TX_EMPH_PO2 = 1\nFPGA_TX_EMPH_PR1 = 2\n"
                      "FPGA_TX_EMPH_PR2 = 3\nFPGA_TX_VOD = 4\nFPGA_RX_DCG = 5\nFPGA_RX_ACG = 6\nFPGA_RX_VGA = 7\n"
                      "FPGA_RX_TRM = 8\nFPGA_RX_HIR = 9\nFPGA_RX_BW_EQ = 10\nFPGA_TX_SLR = 11\nFPGA_RX_BW_ODI = 12\n"
                      "FPGA_SPARE1 = 13\nFPGA_SPARE2 = 14\nFPGA_SPARE3 = 0x0F\n");
  Install("fpga.temps = 2:40");
  TQ27m_SetGxRegMap(0);
  const int code = sim::TempSensor::CodeOf(40);
  const uint32_t now = uint32_t(plat::LocalEpochSeconds());
  EXPECT_EQ(ReadFile("all.gxc", 4, 0x04), 0);
  EXPECT_EQ(Entries(gp_, 2, 5, 16),
            (std::vector<int>{5, 0x53, 0x21, 4, int(now >> 24), int(now >> 16 & 0xFF), int(now >> 8 & 0xFF),
                              int(now & 0xFF), code >> 8, code & 0xFF, 2, 9, 0x4A, 17, 2, 0xEE}));
  EXPECT_EQ(fdfe_(2, 5, 0), 7);
  // On the RX side, emphasis 0x15 keeps 5 in the high nibble, limiting 3 sets bit 3 and VOD 9
  // keeps 1, giving 0x50|0x08|0x01 = 0x59. The TX values 3, 0 and 7 give 0x37.
  EXPECT_EQ(Entries(tulp_, 2, 5, 8), (std::vector<int>{0x59, 0xFE, 0x01, 2, 0x37, 255, 4, 5}))
      << "emphasis, limiting bit and the low 3 bits of the VOD packed; CTLE and spares cut to 8 bits";
  EXPECT_EQ(Entries(fpma_, 2, 5, 16), (std::vector<int>{-5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));

  std::string header, line;
  GxDbFpmaStr(2, 5, fpma_, header, line);
  EXPECT_EQ(header, "PO1  PO2  PR1  PR2  VOD DCG ACG VGA TRM HiR BwE SLR BwO SP1 SP2 SP3");
  // The four emphasis taps show signed, the next nine in decimal and the three spares in hex, so
  // 13 shows as 0D.
  EXPECT_EQ(line, "-05  +01  +02  +03  04  05  06  07  08  09  10  11  12  0D  0E  0F");
  GxDbTulpStr(2, 5, tulp_, header, line);
  EXPECT_EQ(header, "Rx: Ctle  Lim Emp  VOD Sp1   Sp2    Tx: Ctle  Lim Emp  VOD Sp1   Sp2");
  // CTLE 0xFE shows as SAdp and 255 as FAdp; the spares show in hex.
  EXPECT_EQ(line, "    SAdp  1   05   1   0x01  0x02       FAdp  0   03   7   0x04  0x05");
  EXPECT_EQ(header.find("Ctle"), line.find("SAdp"));
  EXPECT_EQ(header.rfind("Sp2"), line.rfind("0x05"));

  // TULP_RX_VOD = 9 alone keeps its low 3 bits.
  File("vod9.gxc", std::string(kHead) + "TULP_RX_VOD = 9\n");
  EXPECT_EQ(ReadFile("vod9.gxc", 4, 0x04), 0);
  EXPECT_EQ(tulp_(2, 5, 0), 1);
  EXPECT_EQ(fdfe_(2, 5, 0), 0) << "a new file starts from cleared tables";
  EXPECT_TRUE(Errors().empty());
}

// Status 3 means no header, and a missing file reads the same. Status 2 is a #LCH lane of 24 or 30
// or a #MOD of 0 or 9; it ends the read and keeps the values set before it. Status 1 is a bad name
// or a line without =, after which reading goes on, so names.gxc shows three lines and still
// assigns 2.
TEST_F(GxDbTest, FaultsOfTheFileAreShownWithTheirLine) {
  File("upper.gxc", "#GXDATA_V0\nFPGA_TX_VOD = 1\n");
  File("lanes.gxc", std::string(kHead) + "FPGA_TX_VOD = 1\n#LCH 24\nFPGA_TX_VOD = 2\n");
  File("mod9.gxc", std::string(kHead) + "#MOD 9\nFPGA_TX_VOD = 2\n");
  File("mod0.gxc", std::string(kHead) + "#MOD 0\n");
  File("lanes_bad.gxc", std::string(kHead) + "#LCH 3,30\n");
  File("names.gxc", std::string(kHead) + "GP_RX_LINK_SPEED = 3\nFPGA_TX_VOD\nXX_TX_VOD = 1\nFPGA_TX_VOD = 2\n");
  const struct {
    const char* file;
    int status;
    std::vector<std::string> errors;
    int vod;  // FpmaDB entry 4 of module 0, lane 0, in the scratch table after the read
  } cases[] = {
      {"upper.gxc", 3, {"TQ27m_GXC_File_NxVar - File:upper.gxc -> No File header on first line"}, 0},
      {"none.gxc", 3, {"TQ27m_GXC_File_NxVar - File:none.gxc -> No File header on first line"}, 0},
      {"lanes.gxc", 2, {"TQ27m_GXC_File_NxVar - File:lanes.gxc Line:3 -> LCH Value"}, 1},
      {"mod9.gxc", 2, {"TQ27m_GXC_File_NxVar - File:mod9.gxc Line:2 -> MOD Value"}, 0},
      {"mod0.gxc", 2, {"TQ27m_GXC_File_NxVar - File:mod0.gxc Line:2 -> MOD Value"}, 0},
      {"lanes_bad.gxc", 2, {"TQ27m_GXC_File_NxVar - File:lanes_bad.gxc Line:2 -> LCH Value"}, 0},
      {"names.gxc",
       1,
       {"TQ27m_GXC_File_NxVar - File:names.gxc Line:2 -> Bad Param Name",
        "TQ27m_GXC_File_NxVar - File:names.gxc Line:3 -> No equate",
        "TQ27m_GXC_File_NxVar - File:names.gxc Line:4 -> Bad Param Name"},
       2},
  };
  for (const auto& c : cases) {
    errors_->shown.clear();
    // Each error line waits for one key, so as many keys as lines are pressed, and none may be
    // left.
    KeysFor(int(c.errors.size()));
    // keep 0 clears the 77 even when the header fails. With no #LCH or #MOD line, a value reaches
    // module 0, lane 0.
    vfpga_(0, 0, 6) = 77;
    EXPECT_EQ(NxVar(c.file), c.status) << c.file;
    EXPECT_EQ(Errors(), c.errors) << c.file;
    EXPECT_EQ(vfpga_(0, 0, 6), c.vod) << c.file;
    EXPECT_EQ(Keys().Left(), 0u) << c.file;

    // The data base is built only from a good file.
    errors_->shown.clear();
    KeysFor(int(c.errors.size()));
    fpma_(0, 0, 4) = 55;
    EXPECT_EQ(ReadFile(c.file), c.status);
    EXPECT_EQ(fpma_(0, 0, 4), 55) << c.file;
  }
}

TEST_F(GxDbTest, KeepAddsAFileToTheScratchTables) {
  File("a.gxc", std::string(kHead) + "#LCH 17\nFPGA_TX_VOD = 3\n");
  // 0X2f shows that prefix and digits are read in any case. The scratch layout differs from the
  // data base: GP_SPARE1 is vgp_ entry 8, not entry 15.
  File("b.gxc", std::string(kHead) + "#LCH 19\nGP_SPARE1 = 0X2f\nTULP_TX_SPARE2 = x\n");
  EXPECT_EQ(NxVar("a.gxc"), 0);
  EXPECT_EQ(NxVar("b.gxc", 1), 0);
  EXPECT_EQ(vfpga_(7, 17, 6), 3) << "kept";
  EXPECT_EQ(vgp_(7, 19, 8), 0x2F);
  EXPECT_EQ(vtulp_(7, 19, 12), 0) << "a value without digits reads 0";
  EXPECT_EQ(NxVar("b.gxc", 0), 0);
  EXPECT_EQ(vfpga_(7, 17, 6), 0) << "cleared";
}

TEST_F(GxDbTest, TheLaneLinesShowEachPart) {
  std::string header, line;
  fpma_(1, 2, 0) = 5;
  GxDbFpmaStr(1, 2, fpma_, header, line);
  EXPECT_EQ(line.substr(0, 3), "+05");
  for (auto [ctle, text] : {std::pair{255, "FAdp"}, std::pair{254, "SAdp"}, std::pair{253, "0xFD"}}) {
    tulp_(1, 2, 1) = ctle;
    GxDbTulpStr(1, 2, tulp_, header, line);
    EXPECT_EQ(line.substr(4, 4), text);
  }
  // Taps in register form: tap 2 negative (sign bit 0x80), tap 6 negative (0x20).
  fdfe_(1, 2, 0) = 7;
  fdfe_(1, 2, 1) = 0x10;
  // 0x85 drops sign bit 0x80 and shows -005, and 0x23 drops 0x20 and shows -03. 0x10 shows in
  // decimal as +016.
  fdfe_(1, 2, 2) = 0x85;
  fdfe_(1, 2, 6) = 0x23;
  GxDbFdfeStr(1, 2, fdfe_, header, line);
  EXPECT_EQ(header, "nTAP  TAP1  TAP2  TAP3  TAP4 TAP5 TAP6 TAP7 TAP8 TAP9 TAP10 TAP11");
  EXPECT_EQ(line, "07    +016  -005  +000  +00  +00  -03  +00  +00  +00  +00  +00");
}

TEST_F(GxDbTest, TheGpLineShowsTheStampCalibratedByTheModulesRecord) {
  // The burn writes module 2's record (ambient and h1 to h3), which the Temp column uses to turn
  // the code 0x01AE into 32.5.
  Install("fpga.eeprom.temp_records = blank");  // only module 2 gets a record
  int size = 24, version = 0xDA01, ambient = 6144, h1 = 420, h2 = 425, h3 = 430, status = 0;
  int64_t date = 0;
  TQ27m_BurnEepr_TempInf1(kCodec2, kEeprWrite, size, version, date, ambient, h1, h2, h3, 256, status);
  // 0x73 shows as T7/R3, entries 4 to 7 as date and time, 10 and 11 as RBF 0x0102, 12 and 13 as
  // tools 0x4A11, and module index 2 as 3.
  const int values[16] = {17, 0x73, 0x21, 2, 0x69, 0x56, 0x61, 0xC0, 1, 0xAE, 1, 2, 0x4A, 0x11, 2, 0xEE};
  for (int e = 0; e < 16; ++e) gp_(2, 17, e) = values[e];
  std::string header, line;
  TQ27m_GXC_Gp_Str(kCodec2, 2, 17, gp_, header, line);
  EXPECT_EQ(header, "LCh Speed  Cfg   Pres  DateDMY  Time   Temp  RBF     Tools   Mod  Sp1");
  EXPECT_EQ(line, "17  T7/R3  0x21  0x02  01/01/26 12:00  32.5  0x0102  0x4A11  3/C  0xEE");
  EXPECT_TRUE(Errors().empty());

  // There are two messages, so two keys are given: module 3 lacks a record, then module 2 leaves
  // gModAct and its Temp shows dots.
  KeysFor(2);
  TQ27m_GXC_Gp_Str(0x0300, 3, 17, gp_, header, line);  // module 3 has no record
  G.gModAct = 0xFB;
  TQ27m_GXC_Gp_Str(kCodec2, 2, 17, gp_, header, line);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"TQ27m_GXC_Gp_Str - Calibration for Temperature not done!",
                                                "TQ27m_GXC_Gp_Str - nMod:2 Module not present!"}));
  EXPECT_EQ(line.substr(39, 4), "....");
}

// GpSet writes the lane, preset 3, the time, the sensor code, 0x12 at entry 13 and the module
// index at entry 14. Entries 1, 2, 10 to 12 and 15 keep their values, and only present modules are
// touched (0x10 means module 4 only).
TEST_F(GxDbTest, AStampSetsOnlyItsEntriesOfAPresentModule) {
  for (int e = 0; e < 16; ++e) gp_(4, 9, e) = gp_(5, 9, e) = 0x30 + e;
  G.gModAct = 0x10;
  const uint32_t now = uint32_t(plat::LocalEpochSeconds());
  const int code = Fpga().CodecTemp(4)->Code();
  TQ27m_GxDbGpSet(0x0000, 4, 9, gp_, 3, 0x12);
  TQ27m_GxDbGpSet(0x0000, 5, 9, gp_, 3, 0x12);
  EXPECT_EQ(Entries(gp_, 4, 9, 16),
            (std::vector<int>{9, 0x31, 0x32, 3, int(now >> 24), int(now >> 16 & 0xFF), int(now >> 8 & 0xFF),
                              int(now & 0xFF), code >> 8, code & 0xFF, 0x3A, 0x3B, 0x3C, 0x12, 4, 0x3F}));
  EXPECT_EQ(gp_(5, 9, 0), 0x30) << "not present";
}

TEST_F(GxDbTest, TheCoresOfTheMaskedModulesAreSwitched) {
  G.gModAct = 0x0F;
  // Mask 0x15 names modules 0, 2 and 4, and gModAct 0x0F leaves out 4. So only modules 0 and 2 get
  // register 0x1034 and window register 62 set and their two cores written.
  TQ27m_IpCoreIniAll(0x0000, 0x15, 1);  // module 4 is not present
  for (int m = 0; m < 8; ++m) {
    const bool on = m == 0 || m == 2;
    EXPECT_EQ(CodecReg(m, 0x1034, 1), on ? 1u : 0u) << m;
    EXPECT_EQ(Fpga().CodecRegsOf(m)->window->Reg(62), on ? 1u : 0u) << m;
    // Core 1 as node 1 (192.168.0.1), core 2 as node 2, both running.
    const sim::StreamCores& cores = *Fpga().CodecRegsOf(m)->cores;
    EXPECT_EQ(cores.Written(0, 0x00), on ? 0xC0A80001u : 0u) << m;
    EXPECT_EQ(cores.Written(1, 0x00), on ? 0xC0A80002u : 0u) << m;
    EXPECT_EQ(cores.Written(1, 0x20), on ? 0x280u : 0u) << m;
  }
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(G.GxIpCore0, 0x1300);
  EXPECT_EQ(G.GxIpCore1, 0x1340);

  errors_->shown.clear();
  TQ27m_IpCoreIniAll(0x0000, 0x05, 0);
  EXPECT_EQ(CodecReg(2, 0x1034, 1), 0u);
  EXPECT_EQ(Fpga().CodecRegsOf(2)->window->Reg(62), 0u);
  EXPECT_TRUE(Errors().empty()) << "no core is started";
}

}  // namespace
