// The PCI Express capability search over UDP: on the simulated board's devices, on
// lists without it or going round in a circle, and on this machine's own devices.
#include "access/udp_pci.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/scripted_keys.h"
#include "udp_support.h"

namespace {

class UdpPciTest : public UdpTest {
 protected:
  // A configuration space given as bytes, loaded into the board's device.
  void Load(int bus, int device, int function, const std::vector<uint8_t>& space) {
    for (size_t r = 0; r + 4 <= space.size(); r += 4)
      Board().SetPciReg(bus, device, function, uint32_t(r),
                        uint32_t(space[r]) | uint32_t(space[r + 1]) << 8 | uint32_t(space[r + 2]) << 16 |
                            uint32_t(space[r + 3]) << 24);
  }
  // A capability list: each entry (offset, ID) links to the next; the last to next.
  void Chain(int bus, std::vector<std::pair<int, int>> caps, int last = 0) {
    Board().SetPciReg(bus, 0, 0, 0x34, uint32_t(caps.front().first));
    for (size_t i = 0; i < caps.size(); ++i) {
      const int next = i + 1 < caps.size() ? caps[i + 1].first : last;
      Board().SetPciReg(bus, 0, 0, uint32_t(caps[i].first), uint32_t(caps[i].second | next << 8));
    }
  }
};

TEST_F(UdpPciTest, FindsThePcieCapabilityOrNone) {
  EXPECT_EQ(UPciFindPcieCap(0, 0, 0), 0x80) << "the root port: power management, MSI, then PCI Express";
  EXPECT_EQ(UPciFindPcieCap(1, 0, 0), 0x70) << "the SAS controller";
  EXPECT_EQ(UPciCfgRd(1, 0, 0, 0), 0x14951B4B);

  Chain(2, {{0x40, 0x01}, {0x48, 0x05}, {0x60, 0x11}});
  EXPECT_EQ(UPciFindPcieCap(2, 0, 0), 0) << "no ID 0x10 in the list";
  EXPECT_EQ(UPciFindPcieCap(3, 0, 0), 0) << "no list at all";
  Chain(4, {{0xF0, 0x09}, {0x44, 0x10}});
  EXPECT_EQ(UPciFindPcieCap(4, 0, 0), 0x44);
}

TEST_F(UdpPciTest, ACircularListEndsAfter48Capabilities) {
  Chain(2, {{0x40, 0x01}, {0x50, 0x05}}, 0x40);
  const size_t before = Sent().size();
  EXPECT_EQ(UPciFindPcieCap(2, 0, 0), 0);
  EXPECT_EQ(Sent().size() - before, 1u + 48) << "the pointer and 48 capabilities";
}

TEST_F(UdpPciTest, FailedReadsGiveMinusOneAndEndTheSearch) {
  InstallSim("linux.fault = error\nlinux.fault.cmd = 0x8000");
  EXPECT_EQ(UPciCfgRd(0, 0, 0, 0), -1);
  EXPECT_EQ(UPciFindPcieCap(0, 0, 0), 0);
}

TEST_F(UdpPciTest, ConfigurationWritesReachTheDeviceAndGiveTheCommandsResult) {
  EXPECT_GT(UPciCfgWr(2, 1, 3, 0x10, int32_t(0xFEDC0000)), 0);
  EXPECT_EQ(Board().PciReg(2, 1, 3, 0x10), 0xFEDC0000u);
  EXPECT_EQ(Board().PciReg(2, 0, 0, 0x10), 0u) << "only the device named";
  EXPECT_EQ(UPciCfgRd(2, 1, 3, 0x10), int32_t(0xFEDC0000));

  InstallSim("linux.fault = error\nlinux.fault.cmd = 0x8000");
  EXPECT_EQ(UPciCfgWr(2, 1, 3, 0x10, 1), -1);
}

// Bit 4 of the root port's link control register is set first; after a key, bit 5 over
// what the register then holds.
TEST_F(UdpPciTest, LinkRetrainSetsTheDisableBitThenAfterAKeyTheRetrainBit) {
  Board().SetPciReg(0, 0, 0, 0x90, 0x00110040);
  EXPECT_THROW(UPciLinkRetrain(), plat::KeysExhausted);  // waits for a key
  EXPECT_EQ(Board().PciReg(0, 0, 0, 0x90), 0x00110050u);
  EXPECT_TRUE(Anywhere("Press any key to continue"));

  Board().SetPciReg(0, 0, 0, 0x90, 0x00110040);
  Press({"x"});
  UPciLinkRetrain();
  EXPECT_EQ(Board().PciReg(0, 0, 0, 0x90), 0x00110070u);
  EXPECT_EQ(Board().PciReg(1, 0, 0, 0x90) & 0x30, 0u) << "no other device";
}

TEST_F(UdpPciTest, LinkRetrainWritesNothingItCouldNotRead) {
  InstallSim("linux.fault = error\nlinux.fault.cmd = 0x8000");
  Board().SetPciReg(0, 0, 0, 0x90, 0x00110040);
  const size_t before = Sent().size();
  Press({"x"});
  UPciLinkRetrain();
  EXPECT_EQ(Board().PciReg(0, 0, 0, 0x90), 0x00110040u);
  size_t writes = 0;
  for (size_t i = before; i < Sent().size(); ++i)
    if (Sent()[i].datagram.size() > 4 && Sent()[i].datagram[4] != 0) ++writes;
  EXPECT_EQ(writes, 0u) << "two reads, no write";
}

// The kernel shows a device's link attributes exactly when the device has a PCI Express
// capability: the search over the same configuration bytes must agree with it.
TEST_F(UdpPciTest, AgreesWithTheKernelOnThisMachinesDevices) {
  namespace fs = std::filesystem;
  int checked = 0;
  std::error_code ec;
  for (const fs::directory_entry& dev : fs::directory_iterator("/sys/bus/pci/devices", ec)) {
    const std::string name = dev.path().filename().string();  // "0000:03:00.0"
    unsigned domain = 0, bus = 0, device = 0, function = 0;
    if (std::sscanf(name.c_str(), "%x:%x:%x.%x", &domain, &bus, &device, &function) != 4 || domain != 0) continue;
    std::ifstream in(dev.path() / "config", std::ios::binary);
    std::vector<uint8_t> space((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (space.size() < 256) continue;  // without the rights, only the header reads
    space.resize(256);
    SCOPED_TRACE(name);
    Load(int(bus), int(device), int(function), space);
    const int cap = UPciFindPcieCap(int(bus), int(device), int(function));
    EXPECT_EQ(cap != 0, fs::exists(dev.path() / "max_link_speed"));
    if (cap != 0) {
      EXPECT_EQ(space[size_t(cap)], 0x10);
    }
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no readable PCI configuration space on this machine";
}

}  // namespace
