// Pcie_Init through the real PCI layer, on a fake sysfs tree, and the real boot library
// loader.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "access/pcie.h"
#include "access/pcie_libs.h"
#include "access/window.h"
#include "access/settings.h"
#include "fake_sysfs.h"
#include "fixture.h"
#include "platform/pci_sysfs.h"
#include "platform/pcie_window.h"

namespace {

// These globals record calls to the fake InitPCIe entry and the window it was handed; SetUp resets
// both before each test.
int gInitPcieCalls = 0;
uint8_t* gInitPcieWindow = nullptr;
int FakeInitPcie(uint8_t* window) {
  ++gInitPcieCalls;
  gInitPcieWindow = window;
  return 0;
}
// The fake boot entry accepts any module mask and folder and always returns 0.
int FakeN4MBoot(uint32_t, const char*) { return 0; }

// A boot library that is always there, so that the real PCI layer can be followed
// through all of Pcie_Init.
class PresentBootLibrary final : public plat::BootLibraryLoader {
 public:
  // Exists is always true and Load returns the non-zero handle 1. Lookup yields the fakes only for
  // the two decorated entry names and null for any other name.
  bool Exists(const std::string&) override { return true; }
  uintptr_t Load(const std::string&) override { return 1; }
  void* Lookup(uintptr_t, const std::string& entry) override {
    if (entry == "_InitPCIe@4") return reinterpret_cast<void*>(&FakeInitPcie);
    if (entry == "_N4MBoot@8") return reinterpret_cast<void*>(&FakeN4MBoot);
    return nullptr;
  }
};

// SetUp points the real sysfs PCI layer at an empty tree under root_, so each test sees only the
// devices it adds.
class PcieRealTest : public Q3mTest {
 protected:
  void SetUp() override {
    Q3mTest::SetUp();
    sysfs_ = root_ + "/sys";
    std::filesystem::create_directories(sysfs_);
    plat::SetPciSysfsRoot(sysfs_);
    gInitPcieCalls = 0;
    gInitPcieWindow = nullptr;
  }
  std::string sysfs_;
};

TEST_F(PcieRealTest, FindsMapsAndReadsTheDevice) {
  // This device has the same device id but another vendor, so the search must tell the two apart
  // by vendor id.
  AddFakePciDevice(sysfs_, "0000:00:1f.0", 0x8086, 0x5680);  // another vendor first
  FakePciDevice dev = AddFakePciDevice(sysfs_, "0000:03:00.0", 0x1172, 0x5680);
  // The byte written at offset 0x10 of the resource0 file is later read back through the mapped
  // window.
  std::vector<uint8_t> bar = dev.Bytes("resource0");
  bar[0x10] = 0x5A;
  dev.Write("resource0", bar);
  // The first argument is a factory for the PCI library; the second is the boot library loader.
  SetPcieLibraries([] { return plat::SysfsPciLibrary(); }, std::make_unique<PresentBootLibrary>());

  Pcie_Init();

  ASSERT_NE(G.gPcieBase, nullptr);
  EXPECT_EQ(gInitPcieWindow, G.gPcieBase);
  EXPECT_EQ(WinRd8(0x10), 0x5A) << "the window is the device's BAR";
  EXPECT_EQ(G.gPcieCfgSpace(0), 0x72);
  EXPECT_EQ(G.gPcieCfgSpace(1), 0x11);
  EXPECT_EQ(G.gPcieCfgSpace(0x80), 0x80);
  Pcie_Close();
  EXPECT_FALSE(plat::WindowMapped());
  // The parameter bytes went through the mapping into the device's memory.
  bar = dev.Bytes("resource0");
  // After Pcie_Close the resource file holds the parameter bytes, so the writes went through the
  // mapping into the file.
  EXPECT_EQ(bar[0x1C000], 0x04);
  EXPECT_EQ(bar[0x1C00A], 0x37);
  EXPECT_EQ(bar[0x1C00F], 0x63);
}

TEST_F(PcieRealTest, WithoutTheDeviceTheProgramSaysSoAndEndsAfterAKey) {
  AddFakePciDevice(sysfs_, "0000:00:1f.0", 0x8086, 0x1234);
  Press({"a"});
  // The failure line names the ids searched for and the sysfs root that was searched.
  EXPECT_PROGRAM_FAILS(Pcie_Init(), "Cannot Open Selected Device - no PCI device 1172:5680 in " + sysfs_);
  EXPECT_EQ(Row(1).substr(0, 28), "Cannot Open Selected Device ");
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(G.gPcieBase, nullptr);
}

// The boot library is looked for in progDir_. With no file start-up fails, while a file that is
// not a shared object is reported and start-up goes on with the window mapped.
TEST_F(PcieRealTest, BootLibraryFileInTheProgramFolder) {
  AddFakePciDevice(sysfs_, "0000:03:00.0", 0x1172, 0x5680);
  // No file: start-up ends.
  Press({"a"});
  EXPECT_PROGRAM_FAILS(Pcie_Init(), "Dll File not found: RuraDiruVEDo.so");
  EXPECT_EQ(Row(1).substr(0, 36), "Dll File not found: RuraDiruVEDo.so ");

  // A file that is no shared object: reported, start-up goes on.
  Screen().Cls();
  std::ofstream(progDir_ + "/RuraDiruVEDo.so") << "not a library";
  Press({"a"});
  Pcie_Init();
  EXPECT_EQ(Row(1).substr(0, 49), "Access to RuraDiruVEDo.so failed - DllHandle = 0 ");
  EXPECT_NE(G.gPcieBase, nullptr);
  Pcie_Close();
}

TEST_F(PcieRealTest, ALoadableLibraryWithoutTheBootEntriesEndsStartUp) {
  AddFakePciDevice(sysfs_, "0000:03:00.0", 0x1172, 0x5680);
  // Any real shared object serves: the maths library has neither entry.
  Dl_info info{};
  // dladdr names the shared object that holds std::cos. Copied under the boot library's file name,
  // it loads but has neither boot entry.
  double (*cosine)(double) = &std::cos;
  ASSERT_NE(dladdr(reinterpret_cast<void*>(cosine), &info), 0);
  ASSERT_NE(info.dli_fname, nullptr);
  std::filesystem::copy_file(info.dli_fname, progDir_ + "/RuraDiruVEDo.so");
  Press({"a"});
  EXPECT_PROGRAM_FAILS(Pcie_Init(), "Info about N4MBoot in RuraDiruVEdo.Dll failed - Function pointer is null!");
  EXPECT_EQ(Row(1).substr(0, 74), "Info about N4MBoot in RuraDiruVEdo.Dll failed - Function pointer is null! ");
}

// Both decorated names lose their leading underscore and @ suffix, and a name already plain stays
// as it is. "_x@y" and "_@4" also come back unchanged.
TEST(BootLibraryNames, DecoratedEntryNamesAreLookedUpUndecorated) {
  EXPECT_EQ(plat::UndecoratedName("_N4MBoot@8"), "N4MBoot");
  EXPECT_EQ(plat::UndecoratedName("_InitPCIe@4"), "InitPCIe");
  EXPECT_EQ(plat::UndecoratedName("InitPCIe"), "InitPCIe");
  EXPECT_EQ(plat::UndecoratedName("_x@y"), "_x@y");
  EXPECT_EQ(plat::UndecoratedName("_@4"), "_@4");
}

}  // namespace
