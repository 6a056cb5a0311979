// Pcie_Init and the window routines against the simulated unit.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "access/pcie.h"
#include "access/window.h"
#include "access/settings.h"
#include "platform/paths.h"
#include "platform/pcie_window.h"
#include "sim/codec_modules.h"
#include "sim_fixture.h"

namespace {

class PcieInitTest : public SimTest {
 protected:
  // A unit as the program meets it at start: nothing mapped yet.
  sim::Unit& Fresh(const std::string& scenario = "") { return InstallSim(scenario, false); }
};

// The trace scenario records every window access into init.trc, so the test can later check the
// exact order, width and value of each store Pcie_Init makes.
TEST_F(PcieInitTest, MapsTheWindowSavesTheConfigSpaceAndWritesTheParameterBytes) {
  sim::Unit& u = Fresh("trace = init.trc");
  // The two bytes of the range that are not written keep what they hold.
  u.Poke(0x1C003, 1, 0xAA);
  u.Poke(0x1C00B, 1, 0xBB);
  Pcie_Init();

  // The mapped base is the simulated unit's own memory, so every Peek on the unit sees what the
  // code stored through G.gPcieBase.
  ASSERT_EQ(G.gPcieBase, u.Memory());
  std::vector<uint8_t> bytes(16);
  for (uint32_t i = 0; i < 16; ++i) bytes[i] = uint8_t(u.Peek(0x1C000 + i, 1));
  // These are the same fourteen bytes as the mode 0 row of ParameterBytesOfEachMode, with the two
  // sentinels left in place at offsets 3 and 11.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x04, 0x15, 0x17, 0xAA, 0x04, 0x12, 0x13, 0x13, 0x04, 0x16, 0x37, 0xBB,
                                         0x04, 0x12, 0x13, 0x63}));
  // ASSERT stops at the first saved byte that differs from the device's config space and names its
  // index.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(G.gPcieCfgSpace(i), u.ConfigSpace()[i]) << "config byte " << i;
  // Spot checks against fixed values of the simulated config space, so a copy that is all zero or
  // shifted does not pass.
  EXPECT_EQ(G.gPcieCfgSpace(0), 0x72);
  EXPECT_EQ(G.gPcieCfgSpace(3), 0x56);
  // The boot library was handed the window; nothing was said and no key was needed.
  EXPECT_EQ(u.bootWindow, G.gPcieBase);
  // A blank first row shows that a successful start-up prints nothing.
  EXPECT_EQ(Row(1), std::string(80, ' '));
  // Fourteen single byte stores in ascending order, nothing else in the window.
  EXPECT_EQ(TraceAccesses("init.trc"),
            (std::vector<std::string>{"1C000 8 W 04", "1C001 8 W 15", "1C002 8 W 17", "1C004 8 W 04",
                                      "1C005 8 W 12", "1C006 8 W 13", "1C007 8 W 13", "1C008 8 W 04",
                                      "1C009 8 W 16", "1C00A 8 W 37", "1C00C 8 W 04", "1C00D 8 W 12",
                                      "1C00E 8 W 13", "1C00F 8 W 63"}));
}

// Modes 1 and 2 each write their own bytes, while modes 0 and 7 both get the same bytes that
// Pcie_Init wrote in the test above.
TEST_F(PcieInitTest, ParameterBytesOfEachMode) {
  struct Case {
    int mode;
    std::vector<uint8_t> bytes;  // offsets 0-2, 4-10, 12-15
  } cases[] = {
      {1, {0x04, 0x15, 0x17, 0x04, 0x12, 0x13, 0x13, 0x04, 0x16, 0x18, 0x04, 0x12, 0x13, 0x63}},
      {2, {0x04, 0x1D, 0x29, 0x04, 0x1B, 0x1D, 0x29, 0x04, 0x40, 0xD2, 0x04, 0x3E, 0x40, 0xD2}},
      {0, {0x04, 0x15, 0x17, 0x04, 0x12, 0x13, 0x13, 0x04, 0x16, 0x37, 0x04, 0x12, 0x13, 0x63}},
      {7, {0x04, 0x15, 0x17, 0x04, 0x12, 0x13, 0x13, 0x04, 0x16, 0x37, 0x04, 0x12, 0x13, 0x63}},
  };
  const uint32_t offsets[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15};
  for (const Case& c : cases) {
    // Each case gets a new unit from InstallSim, so offsets 3 and 11 start at 0 and stay 0 only if
    // Pcie_SetWinBytes skips them.
    sim::Unit& u = InstallSim();
    Pcie_SetWinBytes(c.mode);
    for (size_t i = 0; i < 14; ++i)
      EXPECT_EQ(u.Peek(0x1C000 + offsets[i], 1), c.bytes[i]) << "mode " << c.mode << " offset " << offsets[i];
    EXPECT_EQ(u.Peek(0x1C003, 1), 0u);
    EXPECT_EQ(u.Peek(0x1C00B, 1), 0u);
  }
}

// Each scenario breaks one start-up step, and every case must show one line, consume the awaited
// key and end as a failed run before the boot library receives the window. The last case lacks
// both boot entries and reports N4MBoot, so that entry is checked first.
TEST_F(PcieInitTest, FatalFailuresPrintTheirLineWaitForAKeyAndEndAsAFailedRun) {
  struct Case {
    const char* scenario;
    const char* line;
  } cases[] = {
      {"pci.library = missing", "InitPcieDllAccess failed - invalid dll handle"},
      {"pci.library.lacks = Mmap", "InitPcieDllAccess failed - at least a function pointer is null"},
      {"pci.library.lacks = ReleaseMemory", "InitPcieDllAccess failed - at least a function pointer is null"},
      {"pci.device = absent", "Cannot Open Selected Device"},
      {"pci.map = refused", "Cannot Map Memory"},
      {"boot.library = missing", "Dll File not found: RuraDiruVEDo.so"},
      {"boot.library.lacks = _N4MBoot@8",
       "Info about N4MBoot in RuraDiruVEdo.Dll failed - Function pointer is null!"},
      {"boot.library.lacks = _InitPCIe@4",
       "Info about InitPCIe in RuraDiruVEdo.Dll failed - Function pointer is null!"},
      {"boot.library.lacks = _InitPCIe@4, _N4MBoot@8",
       "Info about N4MBoot in RuraDiruVEdo.Dll failed - Function pointer is null!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // Clearing the screen for each case keeps the row checks from seeing an earlier case's line.
    Screen().Cls();
    sim::Unit& u = Fresh(c.scenario);
    // The single key is what the failure line waits for, and Keys().Left() being 0 afterwards
    // proves it was read.
    Press({"x"});
    EXPECT_PROGRAM_FAILS(Pcie_Init(), c.line);
    EXPECT_EQ(Row(1).substr(0, std::string(c.line).size()), c.line);
    EXPECT_EQ(Row(2), std::string(80, ' ')) << "one line only";
    EXPECT_EQ(Keys().Left(), 0u) << "the key was awaited";
    EXPECT_EQ(u.bootWindow, nullptr) << "the boot library never got the window";
  }
}

// When opening the device or mapping fails, Close is called once and MUnmap never. The base stays
// null and the library handle is released.
TEST_F(PcieInitTest, DeviceAndMappingFailuresCloseTheLibraryWithoutUnmapping) {
  for (const char* scenario : {"pci.device = absent", "pci.map = refused"}) {
    SCOPED_TRACE(scenario);
    sim::Unit& u = Fresh(scenario);
    Press({"x"});
    EXPECT_PROGRAM_END(Pcie_Init(), plat::kFailedEnd);
    EXPECT_EQ(u.Calls("Close"), 1);
    EXPECT_EQ(u.Calls("MUnmap"), 0);
    EXPECT_EQ(G.gPcieBase, nullptr);
    EXPECT_EQ(PcieDllHandle(), nullptr) << "library released";
  }
}

// A boot library that exists but does not load is reported without ending start-up. The window
// stays mapped and the parameter bytes are written, with 0x63 as the last byte at 0x1C00F.
TEST_F(PcieInitTest, ABootLibraryThatDoesNotLoadIsReportedAndStartUpGoesOn) {
  sim::Unit& u = Fresh("boot.library = unloadable");
  Press({"x"});
  Pcie_Init();
  EXPECT_EQ(Row(1).substr(0, 50), "Access to RuraDiruVEDo.so failed - DllHandle = 0  ");
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(G.gPcieBase, u.Memory()) << "the window stays mapped";
  EXPECT_EQ(u.Peek(0x1C00F, 1), 0x63u);
  // The sentinel -7 shows that CallN4MBoot leaves status untouched when the entry was never found.
  int status = -7;
  EXPECT_FALSE(CallN4MBoot(1, "C:\\Code", status)) << "the entry was never found";
  EXPECT_EQ(status, -7);
}

// There are fifteen entries, and four of them (the word and byte accessors) are optional, so
// lacking any of the other eleven makes InitPcieDllAccess return -20. A missing library gives -21.
TEST_F(PcieInitTest, OnlyTheElevenCalledOrNeededEntriesAreRequired) {
  const char* entries[] = {"InitPCIAccess", "Close",         "ReadDW",        "WriteDW",
                           "ReadW",         "WriteW",        "ReadB",         "WriteB",
                           "ReadDWBuffer",  "WriteDWBuffer", "AllocateMemory", "ReleaseMemory",
                           "ReadWriteConfigSpace", "Mmap",   "MUnmap"};
  for (const char* e : entries) {
    std::string name = e;
    bool optional = name == "ReadW" || name == "WriteW" || name == "ReadB" || name == "WriteB";
    Fresh("pci.library.lacks = " + name);
    EXPECT_EQ(InitPcieDllAccess(), optional ? 0 : -20) << name;
  }
  Fresh("pci.library = missing");
  EXPECT_EQ(InitPcieDllAccess(), -21);
}

// With codec.modules = 0x0F, only modules 0 to 3 are fitted. Mask 0x03 boots and returns status 0,
// while mask 0x30 returns 0x30, the bits of the modules not fitted. Booted() stays 0x03, so the
// failing call booted nothing.
TEST_F(PcieInitTest, TheBootEntryBootsTheFittedCodecModules) {
  sim::Unit& u = Fresh("codec.modules = 0x0F");
  Pcie_Init();
  int status = -1;
  ASSERT_TRUE(CallN4MBoot(0x03, "C:\\Q3MConfig\\Code", status));
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(CallN4MBoot(0x30, "C:\\Q3MConfig\\Code", status));
  EXPECT_EQ(status, 0x30) << "modules 4 and 5 are not fitted";
  auto* codecs = u.Find<sim::CodecModules>();
  ASSERT_NE(codecs, nullptr);
  EXPECT_EQ(codecs->Booted(), 0x03);
  EXPECT_EQ(codecs->CodeFolder(), "C:\\Q3MConfig\\Code");
}

// After Pcie_Close the window is unmapped and WinRd8 reads 0xFF. A second close must not repeat
// MUnmap or Close.
TEST_F(PcieInitTest, CloseUnmapsTheWindowAndReleasesTheLibraryOnce) {
  sim::Unit& u = Fresh();
  Pcie_Init();
  Pcie_Close();
  EXPECT_EQ(u.Calls("MUnmap"), 1);
  EXPECT_EQ(u.Calls("Close"), 1);
  EXPECT_EQ(G.gPcieBase, nullptr);
  EXPECT_FALSE(plat::WindowMapped());
  EXPECT_EQ(WinRd8(0x1C000), 0xFF) << "the window is gone";
  // A second close finds nothing loaded and calls nothing.
  Pcie_Close();
  EXPECT_EQ(u.Calls("MUnmap"), 1);
  EXPECT_EQ(u.Calls("Close"), 1);
}

// The test builds the failing state by hand: library loaded, device opened, mapping refused, base
// null. Pcie_Close must then skip MUnmap because the base is null, yet still call Close and
// release the handle.
TEST_F(PcieInitTest, CloseAfterAFailedMappingSkipsTheUnmapAndStillCloses) {
  sim::Unit& u = Fresh("pci.map = refused");
  ASSERT_EQ(InitPcieDllAccess(), 0);
  ASSERT_EQ(PcieDll().InitPCIAccess(0x1172, 0x5680, 0), 0);
  EXPECT_NE(PcieDll().Mmap(&G.gPcieBase, 0, 0), 0);
  ASSERT_EQ(G.gPcieBase, nullptr);
  Pcie_Close();
  EXPECT_EQ(u.Calls("MUnmap"), 0);
  EXPECT_EQ(u.Calls("Close"), 1);
  EXPECT_EQ(PcieDllHandle(), nullptr);
}

// Pcie_ClrDllHandle clears only the handle, so each ClosePcieDllAccess still reaches Close through
// its stored entry, giving two calls.
TEST_F(PcieInitTest, ForgettingTheHandleKeepsTheEntriesButSkipsTheRelease) {
  sim::Unit& u = Fresh();
  ASSERT_EQ(InitPcieDllAccess(), 0);
  Pcie_ClrDllHandle();
  EXPECT_EQ(PcieDllHandle(), nullptr);
  ClosePcieDllAccess();
  ClosePcieDllAccess();
  EXPECT_EQ(u.Calls("Close"), 2) << "Close is still reached through its entry";
}

// The word 0x44332211 is poked little-endian, so the bytes at 0x100..0x103 are 11 22 33 44.
TEST_F(PcieInitTest, BufferCopiesGoByteByByteInAscendingOrder) {
  sim::Unit& u = InstallSim("trace = buf.trc");
  u.Poke(0x100, 4, 0x44332211);
  std::vector<uint8_t> buf(4, 0xEE);

  // Counts of 0 and -3 must neither touch the buffer nor make any window access.
  Pcie_RdBuf(0x100, 0, buf);
  Pcie_RdBuf(0x100, -3, buf);
  EXPECT_EQ(buf, std::vector<uint8_t>(4, 0xEE)) << "a count of 0 or less copies nothing";
  EXPECT_TRUE(TraceAccesses("buf.trc").empty());

  // A count of 3 copies three single-byte reads at ascending addresses and leaves the fourth byte
  // at 0xEE.
  Pcie_RdBuf(0x100, 3, buf);
  EXPECT_EQ(buf, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0xEE}));
  EXPECT_EQ(TraceAccesses("buf.trc"), (std::vector<std::string>{"00100 8 R 11", "00101 8 R 22", "00102 8 R 33"}));

  // Never more than the buffer holds.
  std::vector<uint8_t> two = {0xA1, 0xA2};
  // A count of 5 with a two-byte buffer writes only those two bytes, so the 4-byte peek shows
  // 0xA2A1 followed by zeros.
  Pcie_WrBuf(0x200, 5, two);
  EXPECT_EQ(u.Peek(0x200, 4), 0x0000A2A1u);
  Pcie_WrBuf(0x300, 0, two);
  EXPECT_EQ(u.Peek(0x300, 2), 0u);
}

// After Pcie_Init, byte copies go through the library's byte entries. Reading two bytes from 0x401
// gives 2 and 3 and leaves in[2] at 0.
TEST_F(PcieInitTest, ByteCopiesToDeviceAddressesUseTheLibrarysByteEntries) {
  sim::Unit& u = Fresh("trace = b.trc");
  Pcie_Init();
  std::vector<uint8_t> out = {1, 2, 3};
  Pcie_WrBytes(0x400, 3, out);
  std::vector<uint8_t> in(3, 0);
  Pcie_RdBytes(0x401, 2, in);
  EXPECT_EQ(in, (std::vector<uint8_t>{2, 3, 0}));
  EXPECT_EQ(u.Peek(0x400, 4), 0x00030201u);
}

// The restore writes the saved bytes back only while the saved device id matches. After byte 2 is
// changed, it refuses, leaves 0x3C as it was and shows an error that waits for a key.
TEST_F(PcieInitTest, ConfigSpaceIsRestoredOnlyToTheSameDevice) {
  sim::Unit& u = Fresh();
  Pcie_Init();
  u.ConfigSpace()[0x3C] = 0x55;  // changed since start-up
  Pcie_RestoreCfgSpace();
  EXPECT_EQ(u.ConfigSpace()[0x3C], G.gPcieCfgSpace(0x3C));

  G.gPcieCfgSpace(0x3C) = 0x77;
  G.gPcieCfgSpace(2) = 0x81;  // another device id
  Press({"x"});
  Pcie_RestoreCfgSpace();
  EXPECT_NE(u.ConfigSpace()[0x3C], 0x77);
  EXPECT_EQ(Keys().Left(), 0u) << "the error line waited for a key";
}

// The pattern 255 - i makes byte 0 equal 255 and byte 255 equal 0, so a reversed or shifted file
// would fail the later checks.
TEST_F(PcieInitTest, ConfigSpaceFileHoldsExactlyTheRawBytesInTheProgramFolder) {
  for (int i = 0; i < 256; ++i) G.gPcieCfgSpace(i) = uint8_t(255 - i);
  ASSERT_TRUE(plat::ChDir(settingsDir_));
  // The file lands in progDir_ even though the current folder is settingsDir_.
  ASSERT_TRUE(Pcie_SaveCfgFile("cfg.bin"));
  EXPECT_EQ(plat::FileLen(progDir_ + "/cfg.bin"), 256);
  EXPECT_FALSE(plat::FileExists(settingsDir_ + "/cfg.bin"));

  G.gPcieCfgSpace.Fill(0);
  // The load finds the file although its name is given in upper case.
  ASSERT_TRUE(Pcie_LoadCfgFile("CFG.BIN"));
  EXPECT_EQ(G.gPcieCfgSpace(0), 255);
  EXPECT_EQ(G.gPcieCfgSpace(255), 0);

  // A file of another length is not taken.
  std::ofstream(progDir_ + "/short.bin", std::ios::binary) << std::string(255, 'x');
  // A 255-byte file and a missing file are both refused and leave the loaded bytes as they were,
  // so byte 0 is still 255.
  EXPECT_FALSE(Pcie_LoadCfgFile("short.bin"));
  EXPECT_FALSE(Pcie_LoadCfgFile("missing.bin"));
  EXPECT_EQ(G.gPcieCfgSpace(0), 255);
}

}  // namespace
