/*
 * Tests the sysfs-backed PCI access library against a fake sysfs tree built under the fixture's
 * temporary folder. The tests cover how a device is chosen by its two ids and an index, how the
 * first memory BAR is mapped into the window, how config space is read and written through the
 * config file, and how an open device is held with an flock lock. SetUp points the library at the
 * fake tree before any call, and TearDown resets it. Each test opens a device with InitPCIAccess
 * before it maps the window or touches config space, and Close gives the device up.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fake_sysfs.h"
#include "fixture.h"
#include "platform/pci_sysfs.h"
#include "platform/pcie_window.h"

namespace {

// Each test gets its own fake sysfs root inside the fixture's folder.
class PciSysfsTest : public Q3mTest {
 protected:
  void SetUp() override {
    Q3mTest::SetUp();
    root = root_ + "/sys";
    std::filesystem::create_directories(root);
    // This must come before any Lib() call, so that the device search scans the fake tree and not
    // the host's own.
    plat::SetPciSysfsRoot(root);
  }
  void TearDown() override {
    // The reset runs after every test, so a device left open or the root set here does not carry
    // into the next test.
    plat::ResetPciSysfs();
    Q3mTest::TearDown();
  }
  // The tests drive the sysfs library only through the PciAccessApi interface, as its callers do.
  const plat::PciAccessApi& Lib() { return *plat::SysfsPciLibrary(); }
  std::string root;
};

// The name the kernel gives a process of this test program (a forked one keeps it).
std::string OwnProcessName() {
  // /proc/self/comm holds one line, the kernel's name for the process; the fault message quotes it
  // after the pid.
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

TEST_F(PciSysfsTest, TheIndexCountsMatchingDevicesInBusOrder) {
  // The matching devices are added out of bus order, and 01:00.0 has another device id. Index 0
  // must find 02:00.0 ("first") and index 1 05:00.0 ("second"), so the index counts only matching
  // devices, in ascending bus address.
  AddFakePciDevice(root, "0000:05:00.0", 0x1172, 0x5680).WriteText("resource0", "second");
  AddFakePciDevice(root, "0000:02:00.0", 0x1172, 0x5680).WriteText("resource0", "first");
  AddFakePciDevice(root, "0000:01:00.0", 0x1172, 0x0001);
  uint8_t* w = nullptr;
  for (int index : {0, 1}) {
    ASSERT_EQ(Lib().InitPCIAccess(0x1172, 0x5680, index), 0);
    ASSERT_EQ(Lib().Mmap(&w, 0, 0), 0);
    // The window and ReadB both read byte 0 of the mapped resource0.
    EXPECT_EQ(plat::Window().Rd8(0), index == 0 ? 'f' : 's');
    EXPECT_EQ(Lib().ReadB(0, 0), index == 0 ? 'f' : 's');
    // Closed before the next InitPCIAccess, because an open device stays locked.
    Lib().Close();
  }
  // Index 2 is past the two matching devices, and an unknown device id matches nothing; neither
  // call leaves a device open.
  EXPECT_NE(Lib().InitPCIAccess(0x1172, 0x5680, 2), 0);
  EXPECT_NE(Lib().InitPCIAccess(0x1172, 0x9999, 0), 0);
  EXPECT_NE(Lib().Mmap(&w, 0, 0), 0) << "nothing is open";
}

TEST_F(PciSysfsTest, TheFirstMemoryBarIsMapped) {
  FakePciDevice d = AddFakePciDevice(root, "0000:03:00.0", 0x1172, 0x5680);
  // BAR 0 is an I/O BAR, BAR 1 a memory BAR.
  d.WriteText("resource",
              "0x000000000000e000 0x000000000000e0ff 0x0000000000040101\n"
              "0x00000000f7000000 0x00000000f700ffff 0x0000000000040200\n");
  // BAR 1 spans 0xf7000000 to 0xf700ffff, 0x10000 bytes, so resource1 is filled to exactly that
  // size.
  d.Write("resource1", std::vector<uint8_t>(0x10000, 0x3C));
  uint8_t* w = nullptr;
  ASSERT_EQ(Lib().InitPCIAccess(0x1172, 0x5680, 0), 0);
  ASSERT_EQ(Lib().Mmap(&w, 0, 0), 0);
  // Only resource1 holds 0x3C, so reading the last dword at 0xFFFC shows that BAR 1, not BAR 0,
  // was mapped.
  EXPECT_EQ(plat::Window().Rd32(0xFFFC), 0x3C3C3C3Cu);
  // One byte past the 0x10000-byte BAR reads as 0xFF rather than faulting.
  EXPECT_EQ(plat::Window().Rd8(0x10000), 0xFF) << "past the BAR";
  // The dword is stored low byte first: 0x44 lands at offset 8 and 0x11 at offset 11.
  Lib().WriteDW(0x11223344, 8, 0);
  EXPECT_EQ(w[8], 0x44);
  EXPECT_EQ(Lib().MUnmap(w), 0);
  EXPECT_FALSE(plat::WindowMapped());
  EXPECT_EQ(d.Bytes("resource1")[11], 0x11) << "stores reach the device";
}

TEST_F(PciSysfsTest, ConfigSpaceIsReadAndWrittenThroughTheConfigFile) {
  FakePciDevice d = AddFakePciDevice(root, "0000:03:00.0", 0x1172, 0x5680);
  ASSERT_EQ(Lib().InitPCIAccess(0x1172, 0x5680, 0), 0);
  uint8_t buf[256] = {};
  // A last argument of -1 reads; 256 bytes from offset 0 give the fake config file's contents.
  ASSERT_EQ(Lib().ReadWriteConfigSpace(buf, 256, 0, -1), 0);
  EXPECT_EQ(buf[2], 0x80);
  EXPECT_EQ(buf[200], 200);
  uint8_t two[2] = {0xAB, 0xCD};
  // A last argument of 0 writes: the two bytes go to 0x40 and 0x41, so 0xCD lands at 0x41.
  ASSERT_EQ(Lib().ReadWriteConfigSpace(two, 2, 0x40, 0), 0);
  EXPECT_EQ(d.Bytes("config")[0x41], 0xCD);
  // Past the end of the file the bytes read as zeros and the read reports it.
  uint8_t tail[8];
  // Eight bytes from 252 cover 252 to 255, which the file holds (tail[3] is byte 255), and four
  // bytes past its end.
  EXPECT_NE(Lib().ReadWriteConfigSpace(tail, 8, 252, -1), 0);
  EXPECT_EQ(tail[3], 255);
  EXPECT_EQ(tail[4], 0);
}

TEST_F(PciSysfsTest, AMappingRefusedForWantOfRightsIsExplained) {
  // Root ignores file permissions, so the refusal cannot be shown.
  if (geteuid() == 0) GTEST_SKIP() << "root may map anything";
  FakePciDevice d = AddFakePciDevice(root, "0000:03:00.0", 0x1172, 0x5680);
  // Without write permission on resource0, the mapping is refused.
  chmod((d.dir + "/resource0").c_str(), 0444);
  uint8_t* w = nullptr;
  ASSERT_EQ(Lib().InitPCIAccess(0x1172, 0x5680, 0), 0);
  EXPECT_NE(Lib().Mmap(&w, 0, 0), 0);
  EXPECT_EQ(w, nullptr);
  // The first output row explains the refusal; the second names the resource file, indented by two
  // spaces ("/resource0" is 10 characters).
  EXPECT_EQ(Row(1).substr(0, 52), "Mapping refused - only root may map the PCIe window ");
  EXPECT_EQ(Row(2).substr(0, 2 + d.dir.size() + 10), "  " + d.dir + "/resource0");
}

TEST_F(PciSysfsTest, AnOpenDeviceIsHeldUntilItIsClosed) {
  FakePciDevice d = AddFakePciDevice(root, "0000:03:00.0", 0x1172, 0x5680);
  ASSERT_EQ(Lib().InitPCIAccess(0x1172, 0x5680, 0), 0);
  EXPECT_EQ(plat::PciFault(), "");
  // Another opener of the device (a second program) finds it taken...
  const int other = open((d.dir + "/config").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // LOCK_NB makes the attempt fail at once instead of blocking the test.
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  // ...and has it once the library closed it.
  Lib().Close();
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

  // Held by that other opener, the device is refused, naming the holder.
  const std::string who =
      "device 0000:03:00.0 is in use by process " + std::to_string(getpid()) + " (" + OwnProcessName() + ")";
  // 3 is the code for a device held elsewhere; the holder here is this test process itself.
  EXPECT_EQ(Lib().InitPCIAccess(0x1172, 0x5680, 0), 3);
  EXPECT_EQ(plat::PciFault(), who);
  EXPECT_EQ(Row(1).substr(0, who.size() + 4), "The " + who);
  uint8_t* w = nullptr;
  EXPECT_NE(Lib().Mmap(&w, 0, 0), 0) << "nothing was opened";
  close(other);
  // Closing the descriptor drops its lock, so the device can be opened again.
  EXPECT_EQ(Lib().InitPCIAccess(0x1172, 0x5680, 0), 0);
}

TEST_F(PciSysfsTest, TheDeviceIsFreedWhenTheProcessHoldingItDies) {
  FakePciDevice d = AddFakePciDevice(root, "0000:03:00.0", 0x1172, 0x5680);
  // The child reports on ready whether it got the lock; it then blocks reading release until every
  // write end is closed.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Holds the device until killed (or until this test goes away).
    close(ready[0]);
    // The child drops its copy of release's write end, so its read can see end of file.
    close(release[1]);
    const int fd = open((d.dir + "/config").c_str(), O_RDONLY);
    // 'y' only if both the open and the blocking lock succeeded.
    const char mark = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    // _exit leaves without running the test framework's exit handlers in the forked copy.
    if (write(ready[1], &mark, 1) != 1) _exit(1);
    char c;
    while (read(release[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  // The parent closes ready's write end, so if the child dies without writing, the read returns 0
  // instead of hanging.
  close(ready[1]);
  close(release[0]);
  char mark = 0;
  // Waiting for the mark guarantees that the child holds the lock before InitPCIAccess is tried.
  ASSERT_EQ(read(ready[0], &mark, 1), 1);
  ASSERT_EQ(mark, 'y');

  // The fault names the child's pid but this program's name, which the forked child kept.
  EXPECT_EQ(Lib().InitPCIAccess(0x1172, 0x5680, 0), 3);
  EXPECT_EQ(plat::PciFault(),
            "device 0000:03:00.0 is in use by process " + std::to_string(child) + " (" + OwnProcessName() + ")");

  // SIGKILL ends the child without any cleanup; the kernel releases its flock on exit, and waitpid
  // waits until that exit has happened.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(release[1]);
  EXPECT_EQ(Lib().InitPCIAccess(0x1172, 0x5680, 0), 0) << "the kernel let go of the dead holder's lock";
  EXPECT_EQ(plat::PciFault(), "");
}

}  // namespace
