// The simulated modules' indirect register window, counters and video input error bytes,
// and how a scenario presets them.
#include "sim/fpga_module_regs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

TEST(IndirectWindowTest, AWriteTakesEffectOnlyWith63AfterAddressAndData) {
  sim::HostSpace space;
  sim::IndirectWindow w(space, 0x1000);
  // The address, data and control words sit at 0x10C0, 0x10C4 and 0x10C8 past the window's base of
  // 0x1000.
  const uint32_t a = 0x1000 + 0x10C0, d = a + 4, c = a + 8;
  space.Write(a, 4, 61);
  space.Write(d, 4, 0x5A);
  // 63 in the control word commits the pending write, so the register named by the address word
  // (61) takes the data word (0x5A).
  space.Write(c, 4, 63);
  EXPECT_EQ(w.Reg(61), 0x5Au);
  // The order of address and data does not matter, as long as both come after the previous 63.
  space.Write(d, 4, 0x77);  // data first, then address: still both before the 63
  space.Write(a, 4, 62);
  space.Write(c, 4, 63);
  EXPECT_EQ(w.Reg(62), 0x77u);
  space.Write(a, 4, 61);
  // With no data word since the last 63, the commit does nothing and register 61 keeps 0x5A.
  space.Write(c, 4, 63);  // no data since the last 63
  EXPECT_EQ(w.Reg(61), 0x5Au);
  space.Write(d, 4, 0x99);
  // 62 selects a register for reading and drops the pending 0x99, so the 63 after it writes
  // nothing.
  space.Write(c, 4, 62);  // a read selection abandons the pending write
  space.Write(c, 4, 63);
  EXPECT_EQ(w.Reg(61), 0x5Au);

  space.Write(c, 4, 62);
  // The data word reads register 62, named by the control word, not register 61 from the address
  // word. Its byte at d+1 is 0, since 0x77 fits in one byte.
  EXPECT_EQ(space.Read(d, 4), 0x77u) << "the data word reads the register the control word names";
  EXPECT_EQ(space.Read(d + 1, 1), 0u);
  EXPECT_EQ(space.Read(a, 4), 61u) << "the address word reads back";
  EXPECT_EQ(space.Read(c, 1), 62u);
}

TEST(CounterRegsTest, CountersKeepTheirValueAndStreamCoresClearByTheirControlWord) {
  sim::HostSpace space;
  sim::CounterRegs regs(space, 0xFF200000u);
  // Set presets a counter. A later write of 0 to 0x2000 leaves the value and only raises Writes to
  // 1.
  regs.Set(0x2000, 0x7F01);
  regs.Set(0x130C, 5);
  regs.Set(0x1318, 0x2A);
  regs.Set(0x1358, 6);
  space.Write(0xFF202000, 4, 0);
  EXPECT_EQ(space.Read(0xFF202000, 4), 0x7F01u);
  EXPECT_EQ(space.Read(0xFF202001, 1), 0x7Fu);
  EXPECT_EQ(regs.Writes(0x2000), 1);
  // 0x280 has no bit 10 (0x400), so the counters stay. 0x480 has it and clears 0x130C and 0x1318,
  // while 0x1358 keeps 6.
  space.Write(0xFF201320, 4, 0x280);
  EXPECT_EQ(space.Read(0xFF20130C, 4), 5u) << "bit 10 clear: no reset";
  space.Write(0xFF201320, 4, 0x480);
  EXPECT_EQ(space.Read(0xFF201320, 4), 0x480u);
  EXPECT_EQ(space.Read(0xFF20130C, 4), 0u);
  EXPECT_EQ(space.Read(0xFF201318, 4), 0u);
  EXPECT_EQ(space.Read(0xFF201358, 4), 6u) << "the other core keeps its counters";
  EXPECT_EQ(space.Read(0xFF202004, 4), 0u) << "no counter: a plain register";
}

TEST(VideoInputErrorsTest, WritingOneTakesOverTheErrorsOfAnInterval) {
  sim::HostSpace space;
  sim::VideoInputErrors in(space, 0);
  // SetErrors stages 0x85 for input 3 at 0x1043 (0x1040 + 3), and the byte shows it only after a
  // write of 1.
  in.SetErrors(3, 0x85);
  EXPECT_EQ(space.Read(0x1043, 1), 0u) << "nothing taken over yet";
  space.Write(0x1043, 1, 2);
  EXPECT_EQ(space.Read(0x1043, 1), 0u) << "only 1 takes over";
  space.Write(0x1043, 1, 1);
  EXPECT_EQ(space.Read(0x1043, 1), 0x85u);
  // A second read gives 0x85 again, so reading does not clear the byte, and TakeOvers counts only
  // the one write of 1.
  EXPECT_EQ(space.Read(0x1043, 1), 0x85u);
  EXPECT_EQ(in.TakeOvers(3), 1);
  EXPECT_EQ(space.Read(0x1044, 1), 0u);
}

TEST(PtpRegsTest, TheProcessorMirrorsThePatternBytesWhateverIsWritten) {
  sim::HostSpace space;
  // Here each register 0x7F80 + 4i for i from 4 to 15 reads 0x100 OR pattern byte i. For example,
  // i = 4 gives 0x100 | 0x55 = 0x155 and i = 15 gives 0x100 | 0x00 = 0x100. Registers 0 to 3 hold
  // fixed values instead.
  sim::PtpRegs ptp(space, 0, 3, false, -1, 0);
  space.Write(0x7FC0, 4, 0x44332211);
  space.Write(0x7FC4, 4, 0x88776655);
  space.Write(0x7FC8, 4, 0xCCBBAA99);
  space.Write(0x7FCC, 4, 0x00FFEEDD);
  const uint32_t expected[16] = {0x1B0, 500,   426,   341,   0x155, 0x166, 0x177, 0x188,
                                 0x199, 0x1AA, 0x1BB, 0x1CC, 0x1DD, 0x1EE, 0x1FF, 0x100};
  for (uint32_t i = 0; i < 16; ++i) {
    // A write of 0 does not stick, because the register is filled in again from the pattern bytes.
    space.Write(0x7F80 + 4 * i, 1, 0);
    EXPECT_EQ(space.Read(0x7F80 + 4 * i, 4), expected[i]) << "register " << i << ", refreshed after the write";
  }
  EXPECT_EQ(space.Read(0x7F81, 1), 0x01u) << "bytes of a register";
  EXPECT_EQ(space.Read(0x7FC4, 4), 0x88776655u) << "the pattern words are plain";
  space.Write(0x7FD0, 4, 0x1234);
  EXPECT_EQ(space.Read(0x7FD0, 4), 0x1234u);

  sim::HostSpace silentSpace;
  // true as the fourth argument makes this processor silent.
  sim::PtpRegs silent(silentSpace, 0, 3, true, -1, 0);
  silentSpace.Write(0x7FC0, 4, 0x44332211);
  EXPECT_EQ(silentSpace.Read(0x7F80, 4), 0u) << "a silent processor fills in nothing";
  silentSpace.Write(0x7F94, 4, 0x2A);
  EXPECT_EQ(silentSpace.Read(0x7F94, 4), 0x2Au) << "and keeps what was written";

  sim::HostSpace stuckSpace;
  // Here bit 0 stays set, so pattern byte 4 (0xF0) gives register 4 the value 0x100 | 0xF0 | 1 =
  // 0x1F1.
  sim::PtpRegs stuck(stuckSpace, 0, 0, false, 0, 1);
  stuckSpace.Write(0x7FC4, 4, 0x000000F0);
  EXPECT_EQ(stuckSpace.Read(0x7F90, 4), 0x1F1u) << "bit 0 stuck at 1";
  EXPECT_EQ(stuckSpace.Read(0x7F80, 4), 0x180u) << "the fixed registers are not mirrored bytes";
}

class FpgaRegsScenarioTest : public SimTest {};

TEST_F(FpgaRegsScenarioTest, TheCodecModulesHavePtpRegistersAndSilentOnesKeepWhatWasWritten) {
  // The silent mask 0x04 has only bit 2 set, so module 2 is silent and module 7 is not.
  sim::Unit& u = InstallSim("fpga.ptp.silent = 0x04");
  sim::CodecRegs& codec = *u.Find<sim::CodecRegs>();
  codec.SetReg(7, 0x7FC4, 4, 0x5A);
  EXPECT_EQ(codec.Reg(7, 0x7F80, 4), 0x1F0u);
  // Module 7 mirrors pattern byte 4 (0x5A) into register 4 as 0x15A.
  EXPECT_EQ(codec.Reg(7, 0x7F90, 4), 0x15Au);
  codec.SetReg(2, 0x7F80, 4, 0x77);
  EXPECT_EQ(codec.Reg(2, 0x7F80, 4), 0x77u);
  EXPECT_EQ(u.Find<sim::HostCpu>()->Space().Read(0xFF207F80, 4), 0u) << "not the host board's module";
}

TEST_F(FpgaRegsScenarioTest, TheScenarioPresetsStampsCountersAndInputs) {
  sim::Unit& u = InstallSim(
      "fpga.build.date = 0x18112019\nfpga.build.time = 0x00140533\n"
      "fpga.counters.host = 2000:7F01\nfpga.counters.codec = 3:2900:8001\n"
      "fpga.inputs.errors = 1:13:FF\nfpga.inputs.status = 1:2:20");
  sim::HostSpace& host = u.Find<sim::HostCpu>()->Space();
  sim::CodecRegs& codec = *u.Find<sim::CodecRegs>();
  EXPECT_EQ(host.Read(0xFF201010, 4), 0x18112019u);
  EXPECT_EQ(host.Read(0xFF20100C, 4), 0x00140533u);
  EXPECT_EQ(codec.Reg(5, 0x1010, 4), 0x18112019u) << "every module has the stamp";
  EXPECT_EQ(host.Read(0xFF202000, 4), 0x7F01u);
  EXPECT_EQ(codec.Reg(3, 0x2900, 4), 0x8001u);
  EXPECT_EQ(codec.Reg(2, 0x2900, 4), 0u);
  EXPECT_EQ(codec.Reg(1, 0x1022, 1), 0x20u);
  // As with VideoInputErrors, the preset byte appears only after a 1 is written to it.
  codec.SetReg(1, 0x1053, 1, 1);
  EXPECT_EQ(codec.Reg(1, 0x1053, 1), 0xFFu) << "input 0x13, the last of 20";
}

TEST_F(FpgaRegsScenarioTest, TheBuildTimeReadsOnWhileWritesSetTheSfpControlByteByByte) {
  sim::Unit& u = InstallSim("fpga.build.time = 0x00140533\ntrace = t.trc");
  sim::HostSpace& host = u.Find<sim::HostCpu>()->Space();
  sim::CodecRegs& codec = *u.Find<sim::CodecRegs>();
  sim::FpgaModules& fpga = *u.Find<sim::FpgaModules>();
  // Writes at 0x100C to 0x100F land in the SFP control word byte by byte: 0x30 gives 0x30, 0xA5 at
  // 0x100E gives 0xA50030, and 0x7701 at 0x100D replaces bytes 1 and 2 to give 0x770130.
  codec.SetReg(4, 0x100C, 4, 0x30);
  codec.SetReg(4, 0x100E, 1, 0xA5);
  codec.SetReg(4, 0x100D, 2, 0x7701);
  EXPECT_EQ(fpga.CodecRegsOf(4)->sfpControl->Value(), 0x00770130u) << "each byte where it was written";
  EXPECT_EQ(codec.Reg(4, 0x100C, 4), 0x00140533u);
  // Reads of the same bytes show the build time instead. Bytes 1 and 2 of 0x00140533 are 0x05 and
  // 0x14, read as 0x1405, and byte 3 is 0.
  EXPECT_EQ(codec.Reg(4, 0x100D, 2), 0x1405u);
  EXPECT_EQ(codec.Reg(4, 0x100F, 1), 0u);
  EXPECT_EQ(fpga.CodecRegsOf(3)->sfpControl->Value(), 0u) << "each module its own";
  host.Write(0xFF20100C, 4, 0x10);
  EXPECT_EQ(fpga.HostRegs()->sfpControl->Value(), 0x10u);
  EXPECT_EQ(host.Read(0xFF20100C, 4), 0x00140533u);
  fpga.StorageSpace().Write(0x100C, 1, 0x20);
  EXPECT_EQ(fpga.StorageRegs()->sfpControl->Value(), 0x20u);
  EXPECT_EQ(fpga.StorageSpace().Read(0x100C, 4), 0x00140533u);
  // Each SFP control write is traced in hex with its module: a number for a codec module,
  // otherwise host or storage.
  const std::vector<std::string> trace = TraceLines("t.trc");
  for (const char* line : {"# FPGA 4 SFP control = 30", "# FPGA 4 SFP control = 770130", "# FPGA host SFP control = 10",
                           "# FPGA storage SFP control = 20"})
    EXPECT_NE(std::find(trace.begin(), trace.end(), line), trace.end()) << line;
}

}  // namespace
