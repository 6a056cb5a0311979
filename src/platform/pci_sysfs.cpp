#include "platform/pci_sysfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/io.h"
#include "platform/pcie_window.h"

namespace plat {

namespace {

struct SysfsState {
  std::string root = kSysfsPciDevices;
  std::string device;  // folder of the open device, "" when none
  int configFd = -1;
  uint8_t* map = nullptr;
  size_t mapSize = 0;
  std::string fault;  // why the last open or mapping failed
};

SysfsState& St() {
  static SysfsState s;
  return s;
}

// The number in a sysfs attribute file such as "0x1172\n"; -1 when unreadable.
long ReadNumberFile(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text)) return -1;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 0);
  return end == text.c_str() ? -1 : v;
}

std::vector<std::string> DeviceFolders(const std::string& root) {
  std::vector<std::string> names;
  DIR* d = opendir(root.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());  // bus address order
  return names;
}

void Unmap() {
  SysfsState& s = St();
  if (!s.map) return;
  ClearWindow();
  munmap(s.map, s.mapSize);
  s.map = nullptr;
  s.mapSize = 0;
}

void CloseDevice() {
  SysfsState& s = St();
  Unmap();
  if (s.configFd >= 0) close(s.configFd);
  s.configFd = -1;
  s.device.clear();
}

// The process that holds a lock on the file, from the kernel's table of locks (lines
// such as "1: FLOCK  ADVISORY  WRITE 1234 00:15:4835 0 EOF": the holder's process id,
// then the file's device as major:minor in hexadecimal and its inode); 0 when unknown.
long LockHolder(int fd) {
  struct stat st{};
  if (fstat(fd, &st) != 0) return 0;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream f(line);
    std::string slot, kind, mode, access, where;
    long pid = 0;
    if (!(f >> slot >> kind)) continue;
    if (kind == "->") f >> kind;  // a waiter, listed under the holder
    if (!(f >> mode >> access >> pid >> where) || kind != "FLOCK") continue;
    unsigned devMajor = 0, devMinor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &devMajor, &devMinor, &inode) != 3) continue;
    if (inode == st.st_ino && devMajor == major(st.st_dev) && devMinor == minor(st.st_dev) && pid > 0) return pid;
  }
  return 0;
}

// The name of a process ("q3m"), "" when it cannot be read.
std::string ProcessName(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// Takes the device for this process: an exclusive lock on its open config file. Returns
// false, with the reason, when another process holds it.
bool LockDevice(int fd, const std::string& name, std::string& fault) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK) return true;  // a file system without locks: nothing to go by
  fault = "device " + name + " is in use by ";
  const long holder = LockHolder(fd);
  if (holder <= 0) {
    fault += "another process";
  } else {
    const std::string program = ProcessName(holder);
    fault += "process " + std::to_string(holder) + (program.empty() ? "" : " (" + program + ")");
  }
  return false;
}

// Whether BAR n is a memory BAR according to the device's "resource" table; a device
// folder without the table (as in a fake tree) leaves every BAR eligible.
bool IsMemoryBar(const std::string& device, int n) {
  std::ifstream in(device + "/resource");
  if (!in) return true;
  std::string line;
  for (int i = 0; std::getline(in, line); ++i) {
    if (i != n) continue;
    unsigned long long start = 0, end = 0, flags = 0;
    std::istringstream fields(line);
    fields >> std::hex >> start >> end >> flags;
    constexpr unsigned long long kMemResource = 0x200;
    return (flags & kMemResource) != 0;
  }
  return false;
}

int InitPCIAccess(int vendorId, int deviceId, int index) {
  CloseDevice();
  SysfsState& s = St();
  s.fault.clear();
  int seen = 0;
  for (const std::string& name : DeviceFolders(s.root)) {
    std::string dir = s.root + "/" + name;
    if (ReadNumberFile(dir + "/vendor") != vendorId || ReadNumberFile(dir + "/device") != deviceId) continue;
    if (seen++ != index) continue;
    // Writing the configuration space needs root; reading works for everyone.
    int fd = open((dir + "/config").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) fd = open((dir + "/config").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      s.fault = "device " + name + ": " + std::strerror(errno);
      return 2;
    }
    if (!LockDevice(fd, name, s.fault)) {
      close(fd);
      Scr().PrintLine("The " + s.fault);
      return 3;
    }
    s.device = dir;
    s.configFd = fd;
    return 0;
  }
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04x:%04x", vendorId & 0xFFFF, deviceId & 0xFFFF);
  s.fault = "no PCI device " + std::string(ids) + (index > 0 ? " number " + std::to_string(index + 1) : "") +
            " in " + s.root;
  return 1;
}

int Close() {
  CloseDevice();
  return 0;
}

int Mmap(uint8_t** window, int /*bar*/, int /*flags*/) {
  SysfsState& s = St();
  if (s.device.empty() || !window) return -1;
  Unmap();
  s.fault.clear();
  for (int n = 0; n < 6; ++n) {
    std::string path = s.device + "/resource" + std::to_string(n);
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) continue;
    if (!IsMemoryBar(s.device, n)) continue;
    int fd = open(path.c_str(), O_RDWR | O_SYNC | O_CLOEXEC);
    if (fd < 0) {
      int err = errno;
      s.fault = err == EACCES || err == EPERM ? "Mapping refused - only root may map the PCIe window"
                                              : std::string("Mapping failed - ") + std::strerror(err);
      Scr().PrintLine(s.fault);
      Scr().PrintLine("  " + path);
      s.fault += ": " + path;
      return -1;
    }
    size_t size = static_cast<size_t>(st.st_size);
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    int err = errno;
    close(fd);
    if (p == MAP_FAILED) {
      s.fault = std::string("Mapping failed - ") + std::strerror(err);
      Scr().PrintLine(s.fault);
      Scr().PrintLine("  " + path);
      s.fault += ": " + path;
      return -1;
    }
    s.map = static_cast<uint8_t*>(p);
    s.mapSize = size;
    SetWindow(std::make_unique<MappedWindow>(s.map, s.mapSize));
    *window = s.map;
    return 0;
  }
  s.fault = "No memory BAR to map in " + s.device;
  Scr().PrintLine(s.fault);
  return -1;
}

int MUnmap(uint8_t* window) {
  SysfsState& s = St();
  if (!s.map || window != s.map) return -1;
  Unmap();
  return 0;
}

int ReadWriteConfigSpace(uint8_t* buffer, int count, int offset, int direction) {
  SysfsState& s = St();
  if (s.configFd < 0 || !buffer || count < 0 || offset < 0) return -1;
  if (direction == -1) {
    ssize_t n = pread(s.configFd, buffer, size_t(count), offset);
    if (n < 0) n = 0;
    // Without root only the standard header can be read; the rest reads as zeros.
    std::fill(buffer + n, buffer + count, uint8_t(0));
    return n == count ? 0 : -1;
  }
  if (direction == 0) return pwrite(s.configFd, buffer, size_t(count), offset) == count ? 0 : -1;
  return -1;
}

MappedWindow Mapped() { return MappedWindow(St().map, St().mapSize); }

uint32_t ReadDW(uint32_t address, int) { return Mapped().Rd32(address); }
void WriteDW(uint32_t value, uint32_t address, int) { Mapped().Wr32(address, value); }
uint16_t ReadW(uint32_t address, int) { return Mapped().Rd16(address); }
void WriteW(uint16_t value, uint32_t address, int) { Mapped().Wr16(address, value); }
uint8_t ReadB(uint32_t address, int) { return Mapped().Rd8(address); }
void WriteB(uint8_t value, uint32_t address, int) { Mapped().Wr8(address, value); }

int ReadDWBuffer(uint32_t address, uint32_t* buffer, int count, int) {
  if (!St().map || !buffer) return -1;
  MappedWindow w = Mapped();
  for (int i = 0; i < count; ++i) buffer[i] = w.Rd32(address + 4u * uint32_t(i));
  return 0;
}

int WriteDWBuffer(uint32_t address, const uint32_t* buffer, int count, int) {
  if (!St().map || !buffer) return -1;
  MappedWindow w = Mapped();
  for (int i = 0; i < count; ++i) w.Wr32(address + 4u * uint32_t(i), buffer[i]);
  return 0;
}

// DMA buffers with a bus address need a kernel driver; sysfs offers none.
int AllocateMemory(uint32_t, void** userAddress, uint64_t* busAddress) {
  if (userAddress) *userAddress = nullptr;
  if (busAddress) *busAddress = 0;
  return -1;
}

int ReleaseMemory(void*) { return -1; }

const PciAccessApi kSysfsApi = {
    InitPCIAccess, Close,        ReadDW,        WriteDW,        ReadW,
    WriteW,        ReadB,        WriteB,        ReadDWBuffer,   WriteDWBuffer,
    AllocateMemory, ReleaseMemory, ReadWriteConfigSpace, Mmap, MUnmap,
};

}  // namespace

void SetPciSysfsRoot(const std::string& folder) { St().root = folder; }

const std::string& PciSysfsRoot() { return St().root; }

const PciAccessApi* SysfsPciLibrary() { return &kSysfsApi; }

void ResetPciSysfs() {
  CloseDevice();
  St().root = kSysfsPciDevices;
  St().fault.clear();
}

const std::string& PciFault() { return St().fault; }

}  // namespace plat
