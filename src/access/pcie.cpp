/*
 * Opens the PCIe device through a loadable PCI access library, maps its window into G.gPcieBase
 * and starts it through a second, boot library. Pcie_Init copies the library's entry table into
 * the shared PcieState and opens the device by vendor and device ID. It then maps memory, saves
 * the configuration space and writes the mode-0 window parameters. Finally it loads the boot
 * library and calls its init entry with the mapped base. Each fatal step goes through
 * FailAfterKey, which waits for a key, closes everything and ends the run. The configuration-space
 * and byte-access routines call the copied entries and skip their work when an entry is absent.
 */
#include "access/pcie.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "access/pcie_libs.h"
#include "access/settings.h"
#include "access/window.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/pci_sysfs.h"
#include "platform/pcie_window.h"
#include "platform/program_end.h"
#include "platform/state_reset.h"

namespace {

constexpr int kVendorId = 0x1172;
constexpr int kDeviceId = 0x5680;
constexpr int kCfgSpaceSize = 256;
constexpr int kCfgRead = -1;
constexpr int kCfgWrite = 0;

struct PcieState {
  // The PCI access library: its handle and the entries taken from it.
  const plat::PciAccessApi* handle = nullptr;
  // A copy of the table the handle points to; every routine here calls through this copy.
  plat::PciAccessApi dll{};
  // The boot library: its handle and its two entries.
  uintptr_t bootHandle = 0;
  plat::InitPCIeFn initPcie = nullptr;
  plat::N4MBootFn n4mBoot = nullptr;
};

PcieState& St() {
  static PcieState s;
  return s;
}

void Say(const std::string& line) { plat::Scr().PrintLine(line); }

// The line, a key, and the end of a run that failed; the reason given on standard error
// is the line with the PCI library's own account of the fault, when it has one.
[[noreturn]] void FailAfterKey(const std::string& line) {
  Say(line);
  plat::KeyCode key;
  WaitKey(key);
  const bool sysfs = St().handle == plat::SysfsPciLibrary();
  // The library's fault text is added only when the sysfs library is in use and the text is
  // non-empty.
  const std::string why = !sysfs || plat::PciFault().empty() ? line : line + " - " + plat::PciFault();
  Pcie_Close();
  plat::EndProgramFailed(why);
}

}  // namespace

int InitPcieDllAccess() {
  PcieState& s = St();
  // The result is -21 both when no loader is set and when the loader returns no table.
  s.handle = PciLibLoader() ? PciLibLoader()() : nullptr;
  if (!s.handle) {
    s.dll = {};
    return -21;
  }
  s.dll = *s.handle;
  const plat::PciAccessApi& d = s.dll;
  // ReadW, WriteW, ReadB and WriteB are not required.
  bool complete = d.InitPCIAccess && d.Close && d.ReadDW && d.WriteDW && d.ReadDWBuffer && d.WriteDWBuffer &&
                  d.AllocateMemory && d.ReleaseMemory && d.ReadWriteConfigSpace && d.Mmap && d.MUnmap;
  // A single null required entry is enough to return -20.
  return complete ? 0 : -20;
}

void Pcie_Init() {
  PcieState& s = St();

  int result = InitPcieDllAccess();
  if (result != 0) {
    FailAfterKey(result == -20 ? "InitPcieDllAccess failed - at least a function pointer is null"
                               : "InitPcieDllAccess failed - invalid dll handle");
  }

  if (s.dll.InitPCIAccess(kVendorId, kDeviceId, 0) != 0) FailAfterKey("Cannot Open Selected Device");

  // A zero return with a null base also counts as failure, and the base is cleared so that
  // Pcie_Close will not unmap it.
  if (s.dll.Mmap(&G.gPcieBase, 0, 0) != 0 || G.gPcieBase == nullptr) {
    G.gPcieBase = nullptr;
    FailAfterKey("Cannot Map Memory");
  }

  // The configuration space is captured right after the device opens, for later use by
  // Pcie_RestoreCfgSpace and Pcie_SaveCfgFile.
  Pcie_SaveCfgSpace();
  Pcie_SetWinBytes(0);

  // The boot library is looked for in the program folder by its absolute path.
  const std::string name = kBootLibName;
  std::string path = plat::HostPath(plat::ExePath() + "\\" + name);
  plat::BootLibraryLoader& boot = BootLibLoader();
  if (!boot.Exists(path)) FailAfterKey("Dll File not found: " + name);

  s.bootHandle = boot.Load(path);
  // A boot library that fails to load is not fatal. n4mBoot stays null, so CallN4MBoot then
  // returns false, and initPcie is never called.
  if (s.bootHandle == 0) {
    Say("Access to " + name + " failed - DllHandle = " + std::to_string(s.bootHandle));
    plat::KeyCode key;
    WaitKey(key);
    return;
  }

  s.n4mBoot = reinterpret_cast<plat::N4MBootFn>(boot.Lookup(s.bootHandle, "_N4MBoot@8"));
  s.initPcie = reinterpret_cast<plat::InitPCIeFn>(boot.Lookup(s.bootHandle, "_InitPCIe@4"));
  if (!s.n4mBoot) FailAfterKey("Info about N4MBoot in RuraDiruVEdo.Dll failed - Function pointer is null!");
  if (!s.initPcie) FailAfterKey("Info about InitPCIe in RuraDiruVEdo.Dll failed - Function pointer is null!");

  s.initPcie(G.gPcieBase);
}

void Pcie_Close() {
  // Only a live mapping is unmapped, and the base is then cleared so a second close does nothing
  // here.
  if (G.gPcieBase != nullptr && St().dll.MUnmap) {
    St().dll.MUnmap(G.gPcieBase);
    G.gPcieBase = nullptr;
  }
  ClosePcieDllAccess();
}

void ClosePcieDllAccess() {
  PcieState& s = St();
  if (s.dll.Close) s.dll.Close();
  if (s.handle) {
    // Released: its entries can no longer be called.
    s.handle = nullptr;
    // Emptying the copy makes later callers of PcieDll find null entries, and the routines here
    // then skip their work.
    s.dll = {};
  }
}

void Pcie_SaveCfgSpace() {
  auto rw = St().dll.ReadWriteConfigSpace;
  if (rw) rw(G.gPcieCfgSpace.Data(), kCfgSpaceSize, 0, kCfgRead);
}

void Pcie_SetWinBytes(int mode) {
  // The fourth and the twelfth byte of the range are left alone.
  static constexpr uint8_t kOffsets[14] = {0x0, 0x1, 0x2, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xA, 0xC, 0xD, 0xE, 0xF};
  static constexpr uint8_t kMode0[14] = {0x04, 0x15, 0x17, 0x04, 0x12, 0x13, 0x13,
                                         0x04, 0x16, 0x37, 0x04, 0x12, 0x13, 0x63};
  static constexpr uint8_t kMode1[14] = {0x04, 0x15, 0x17, 0x04, 0x12, 0x13, 0x13,
                                         0x04, 0x16, 0x18, 0x04, 0x12, 0x13, 0x63};
  static constexpr uint8_t kMode2[14] = {0x04, 0x1D, 0x29, 0x04, 0x1B, 0x1D, 0x29,
                                         0x04, 0x40, 0xD2, 0x04, 0x3E, 0x40, 0xD2};
  // Any mode other than 1 or 2 uses the mode-0 values.
  const uint8_t* values = mode == 1 ? kMode1 : mode == 2 ? kMode2 : kMode0;
  for (int i = 0; i < 14; ++i) WinWr8(kWinParamBase + kOffsets[i], values[i]);
}

void Pcie_RdBuf(uint32_t offset, int count, std::span<uint8_t> dest) {
  // A count of 0 or below moves nothing, and a count past the span is cut to the span's size.
  size_t n = count > 0 ? std::min(size_t(count), dest.size()) : 0;
  for (size_t i = 0; i < n; ++i) dest[i] = WinRd8(offset + uint32_t(i));
}

void Pcie_WrBuf(uint32_t offset, int count, std::span<const uint8_t> src) {
  size_t n = count > 0 ? std::min(size_t(count), src.size()) : 0;
  for (size_t i = 0; i < n; ++i) WinWr8(offset + uint32_t(i), src[i]);
}

void Pcie_RestoreCfgSpace() {
  auto rw = St().dll.ReadWriteConfigSpace;
  if (!rw) return;
  uint8_t id[2] = {0, 0};
  // Reads the device ID word at configuration offset 2, as PCI lays it out, low byte first.
  rw(id, 2, 2, kCfgRead);
  int now = id[0] | (id[1] << 8);
  int saved = G.gPcieCfgSpace(2) | (G.gPcieCfgSpace(3) << 8);
  // The saved 256 bytes are written back only when the device ID matches; otherwise the
  // configuration space is left as it is.
  if (now == saved) {
    rw(G.gPcieCfgSpace.Data(), kCfgSpaceSize, 0, kCfgWrite);
  } else {
    ErrMsg("Device does not match");
  }
}

bool Pcie_SaveCfgFile(const std::string& name) {
  plat::ChDir(plat::ExePath());
  // After ChDir, a relative name resolves against the program folder; an existing file is
  // truncated.
  std::ofstream out(plat::HostPath(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(G.gPcieCfgSpace.Data()), kCfgSpaceSize);
  out.flush();
  return static_cast<bool>(out);
}

bool Pcie_LoadCfgFile(const std::string& name) {
  plat::ChDir(plat::ExePath());
  std::ifstream in(plat::HostPath(name), std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file of any other length is rejected before the copy, so gPcieCfgSpace stays unchanged.
  if (bytes.size() != size_t(kCfgSpaceSize)) return false;
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(G.gPcieCfgSpace.Data()));
  return true;
}

void Pcie_WrBytes(uint32_t address, int count, std::span<const uint8_t> src) {
  auto wr = St().dll.WriteB;
  // WriteB is not among the entries InitPcieDllAccess requires, so when it is absent the write is
  // simply skipped.
  if (!wr) return;
  size_t n = count > 0 ? std::min(size_t(count), src.size()) : 0;
  for (size_t i = 0; i < n; ++i) wr(src[i], address + uint32_t(i), 0);
}

void Pcie_RdBytes(uint32_t address, int count, std::span<uint8_t> dest) {
  auto rd = St().dll.ReadB;
  if (!rd) return;
  size_t n = count > 0 ? std::min(size_t(count), dest.size()) : 0;
  for (size_t i = 0; i < n; ++i) dest[i] = rd(address + uint32_t(i), 0);
}

// Only the handle is cleared; the copied entries in dll stay callable, and PcieDllHandle then
// returns null.
void Pcie_ClrDllHandle() { St().handle = nullptr; }

bool CallN4MBoot(uint32_t moduleMask, const std::string& codeFolder, int& status) {
  if (!St().n4mBoot) return false;
  // status is set only when the boot entry exists.
  status = St().n4mBoot(moduleMask, codeFolder.c_str());
  return true;
}

const plat::PciAccessApi* PcieDllHandle() { return St().handle; }

const plat::PciAccessApi& PcieDll() { return St().dll; }

void ResetPcieState() {
  St() = PcieState{};
  plat::ResetPciSysfs();
  plat::ClearWindow();
}
Q3M_STATE_RESET(ResetPcieState);
