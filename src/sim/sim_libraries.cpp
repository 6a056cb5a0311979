/*
 * Keeps one active unit in a function-local static and routes the PCI access library entries and
 * the boot library entries to it. Mmap or MapWindow makes a SimWindow over the unit the platform
 * window, so window accesses and legacy port writes reach the unit's Read and Write. Install and
 * Uninstall clear such a window before its unit is destroyed. Entries that find no unit return
 * failure values, or all ones on reads. The PCI entries also count and trace each call and raise
 * protocol faults for out-of-order or out-of-range use.
 */
#include "sim/sim_libraries.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/numtext.h"
#include "platform/pcie_window.h"
#include "sim/codec_modules.h"

namespace sim {

namespace {

// InitPCIAccess opens the device only for this vendor and device pair at index 0.
constexpr int kVendorId = 0x1172;
constexpr int kDeviceId = 0x5680;

std::unique_ptr<Unit>& Slot() {
  // Being a function-local static, the slot is built on first use, whatever the order of static
  // initialisation across files.
  static std::unique_ptr<Unit> unit;
  return unit;
}

// The window as a unit serves it: the active one when the window was mapped. Installing
// another unit or none clears this window first (Install, Uninstall), so the unit
// outlives it.
class SimWindow final : public plat::WindowBackend {
 public:
  explicit SimWindow(Unit& unit) : unit_(unit) {}
  uint8_t Rd8(uint32_t off) override { return uint8_t(unit_.Read(off, 1)); }
  void Wr8(uint32_t off, uint8_t v) override { unit_.Write(off, 1, v); }
  uint16_t Rd16(uint32_t off) override { return uint16_t(unit_.Read(off, 2)); }
  void Wr16(uint32_t off, uint16_t v) override { unit_.Write(off, 2, v); }
  uint32_t Rd32(uint32_t off) override { return unit_.Read(off, 4); }
  void Wr32(uint32_t off, uint32_t v) override { unit_.Write(off, 4, v); }
  // The host board answers its legacy ports on the PC's own port bus too: the same
  // model as the window byte of the port.
  bool OutPort8(uint16_t port, uint8_t v, std::string&) override {
    // Port p lands on byte kLegacyIo + p of the unit, so a port write and a window write to that
    // offset reach the same register model.
    unit_.Write(kLegacyIo + port, 1, v);
    return true;
  }

 private:
  Unit& unit_;
};

// Unmapping checks this first, so it only clears a window that this file installed and never one
// served by another backend.
bool SimWindowActive() { return dynamic_cast<SimWindow*>(&plat::Window()) != nullptr; }

// --- PCI access library stand-in -------------------------------------------------------

// Notes a library call in the unit and the trace; null when no unit is installed.
Unit* Called(const char* entry) {
  Unit* u = Active();
  if (u) {
    // The count and the trace event are recorded even when the call then fails on its arguments.
    u->CountCall(entry);
    u->Event(std::string("LIB ") + entry);
  }
  return u;
}

int InitPCIAccess(int vendorId, int deviceId, int index) {
  Unit* u = Called("InitPCIAccess");
  // Any mismatch returns 1 without touching deviceOpen, so a failed open after a good one leaves
  // the device open.
  if (!u || u->Scn().Is("pci.device", "absent") || vendorId != kVendorId || deviceId != kDeviceId || index != 0)
    return 1;
  u->deviceOpen = true;
  return 0;
}

int Close() {
  // Close returns 0 even when no device was open.
  if (Unit* u = Called("Close")) u->deviceOpen = false;
  return 0;
}

// A call the library refuses because the program made it out of order or with
// arguments it does not take.
void LibraryFault(Unit& u, const std::string& text) { u.ProtocolFault("PCI access library", text); }

int Mmap(uint8_t** window, int, int) {
  Unit* u = Called("Mmap");
  // The fault is recorded here and the same condition then returns -1 below; a null window pointer
  // fails without a fault.
  if (u && !u->deviceOpen) LibraryFault(*u, "Mmap before the device was opened");
  if (!u || !window || !u->deviceOpen || u->Scn().Is("pci.map", "refused")) return -1;
  // Replaces whatever window is current with one served by this unit before the program gets the
  // unit's memory address.
  plat::SetWindow(std::make_unique<SimWindow>(*u));
  *window = u->Memory();
  return 0;
}

int MUnmap(uint8_t* window) {
  Unit* u = Called("MUnmap");
  if (u && window != u->Memory()) LibraryFault(*u, "MUnmap of an address Mmap did not give");
  if (!u || window != u->Memory()) return -1;
  // Only the exact address Mmap gave unmaps, and the platform window is cleared only while it is
  // still a SimWindow.
  if (SimWindowActive()) plat::ClearWindow();
  return 0;
}

int ReadWriteConfigSpace(uint8_t* buffer, int count, int offset, int direction) {
  Unit* u = Called("ReadWriteConfigSpace");
  // At most one fault is recorded per call, and an unopened device takes precedence: 8 bytes at
  // offset 252 reach byte 260 and fault for the range only once the device is open.
  if (u && !u->deviceOpen) LibraryFault(*u, "configuration space access before the device was opened");
  else if (u && (!buffer || count < 0 || offset < 0 || offset + count > 256))
    LibraryFault(*u, "configuration space access of " + std::to_string(count) + " bytes at " + std::to_string(offset) +
                         ", outside its 256 bytes");
  if (!u || !u->deviceOpen || !buffer || count < 0 || offset < 0 || offset + count > 256) return -1;
  uint8_t* cfg = u->ConfigSpace();
  // Direction -1 copies count bytes out of configuration space into buffer; direction 0 copies
  // buffer in.
  if (direction == -1) {
    std::memcpy(buffer, cfg + offset, size_t(count));
    return 0;
  }
  if (direction != 0) {
    LibraryFault(*u, "configuration space access in direction " + std::to_string(direction) + ", not -1 or 0");
    return -1;
  }
  for (int i = 0; i < count; ++i)
    if (offset + i >= 4) cfg[offset + i] = buffer[i];  // the ids are read-only
  return 0;
}

// The bar argument is ignored and every address goes to the unit's one space. With no unit, reads
// give all ones, as an absent PCI device answers, and writes are dropped.
uint8_t ReadB(uint32_t address, int) { return Active() ? uint8_t(Active()->Read(address, 1)) : 0xFF; }
void WriteB(uint8_t value, uint32_t address, int) {
  if (Active()) Active()->Write(address, 1, value);
}
uint16_t ReadW(uint32_t address, int) { return Active() ? uint16_t(Active()->Read(address, 2)) : 0xFFFF; }
void WriteW(uint16_t value, uint32_t address, int) {
  if (Active()) Active()->Write(address, 2, value);
}
uint32_t ReadDW(uint32_t address, int) { return Active() ? Active()->Read(address, 4) : 0xFFFFFFFFu; }
void WriteDW(uint32_t value, uint32_t address, int) {
  if (Active()) Active()->Write(address, 4, value);
}

int ReadDWBuffer(uint32_t address, uint32_t* buffer, int count, int bar) {
  if (!Active() || !buffer) return -1;
  // Each word goes through ReadDW at a 4-byte stride, so a count of 0 or less reads nothing and
  // still returns 0.
  for (int i = 0; i < count; ++i) buffer[i] = ReadDW(address + 4u * uint32_t(i), bar);
  return 0;
}

int WriteDWBuffer(uint32_t address, const uint32_t* buffer, int count, int bar) {
  if (!Active() || !buffer) return -1;
  for (int i = 0; i < count; ++i) WriteDW(buffer[i], address + 4u * uint32_t(i), bar);
  return 0;
}

// The unit has no DMA engine.
int AllocateMemory(uint32_t, void** userAddress, uint64_t* busAddress) {
  // Both outputs are cleared before failing, so the caller is not left with an earlier address.
  if (userAddress) *userAddress = nullptr;
  if (busAddress) *busAddress = 0;
  return -1;
}

int ReleaseMemory(void*) { return -1; }

// --- Boot library stand-in -------------------------------------------------------------

int InitPCIe(uint8_t* window) {
  Unit* u = Active();
  if (!u) return -1;
  // Only stores the window pointer; nothing is mapped here.
  u->bootWindow = window;
  u->Event("BOOTLIB InitPCIe");
  return 0;
}

int N4MBoot(uint32_t moduleMask, const char* codeFolder) {
  Unit* u = Active();
  if (!u) return -1;
  CodecModules* codecs = u->Find<CodecModules>();
  // With no codec module model the status echoes the mask, so a mask of 0x3 returns 3.
  int status = codecs ? codecs->Boot(moduleMask, codeFolder ? codeFolder : "") : int(moduleMask);
  u->Event("BOOTLIB N4MBoot " + Hex(moduleMask, 8) + " " + (codeFolder ? codeFolder : "") + " status " +
           std::to_string(status));
  return status;
}

}  // namespace

Unit* Active() { return Slot().get(); }

void Install(std::unique_ptr<Unit> unit) {
  // Uninstall runs first so that a window over the old unit is cleared before that unit is
  // destroyed.
  Uninstall();
  Slot() = std::move(unit);
}

void Uninstall() {
  if (SimWindowActive()) plat::ClearWindow();
  Slot().reset();
}

plat::PciAccessApi MakePciLibrary(const Scenario& scenario) {
  // The entries are set by position, so this order must match the member order of PciAccessApi.
  plat::PciAccessApi api = {
      InitPCIAccess, Close,          ReadDW,        WriteDW,              ReadW,
      WriteW,        ReadB,          WriteB,        ReadDWBuffer,         WriteDWBuffer,
      AllocateMemory, ReleaseMemory, ReadWriteConfigSpace, Mmap,          MUnmap,
  };
  if (scenario.Is("pci.library.lacks", "none")) return api;  // (the unit is built at every start)
  // Each of the 15 entries the scenario lists under pci.library.lacks is nulled, so the program
  // sees it as absent.
  auto lacks = [&](const char* name) { return scenario.Lists("pci.library.lacks", name); };
  if (lacks("InitPCIAccess")) api.InitPCIAccess = nullptr;
  if (lacks("Close")) api.Close = nullptr;
  if (lacks("ReadDW")) api.ReadDW = nullptr;
  if (lacks("WriteDW")) api.WriteDW = nullptr;
  if (lacks("ReadW")) api.ReadW = nullptr;
  if (lacks("WriteW")) api.WriteW = nullptr;
  if (lacks("ReadB")) api.ReadB = nullptr;
  if (lacks("WriteB")) api.WriteB = nullptr;
  if (lacks("ReadDWBuffer")) api.ReadDWBuffer = nullptr;
  if (lacks("WriteDWBuffer")) api.WriteDWBuffer = nullptr;
  if (lacks("AllocateMemory")) api.AllocateMemory = nullptr;
  if (lacks("ReleaseMemory")) api.ReleaseMemory = nullptr;
  if (lacks("ReadWriteConfigSpace")) api.ReadWriteConfigSpace = nullptr;
  if (lacks("Mmap")) api.Mmap = nullptr;
  if (lacks("MUnmap")) api.MUnmap = nullptr;
  return api;
}

const plat::PciAccessApi* PciLibrary() {
  Unit* u = Active();
  // The table comes from the unit, so the entries it lacks follow that unit's scenario; a missing
  // library hides the whole table.
  if (!u || u->Scn().Is("pci.library", "missing")) return nullptr;
  return u->PciLibrary();
}

uint8_t* MapWindow() {
  Unit* u = Active();
  if (!u) return nullptr;
  // Marks the device open without InitPCIAccess, so later configuration space accesses raise no
  // fault.
  u->deviceOpen = true;
  plat::SetWindow(std::make_unique<SimWindow>(*u));
  return u->Memory();
}

bool BootLibraryStandIn::Exists(const std::string&) {
  return Active() && !Active()->Scn().Is("boot.library", "missing");
}

uintptr_t BootLibraryStandIn::Load(const std::string&) {
  Unit* u = Active();
  if (!u || !Exists("") || u->Scn().Is("boot.library", "unloadable")) return 0;
  // The handle is the unit's own address, so Lookup accepts only the handle of the unit that is
  // active now.
  return reinterpret_cast<uintptr_t>(u);
}

void* BootLibraryStandIn::Lookup(uintptr_t handle, const std::string& entry) {
  Unit* u = Active();
  if (!u || handle != reinterpret_cast<uintptr_t>(u) || u->Scn().Lists("boot.library.lacks", entry)) return nullptr;
  // Entries are matched by their exact decorated names; any other name gives null.
  if (entry == "_InitPCIe@4") return reinterpret_cast<void*>(&InitPCIe);
  if (entry == "_N4MBoot@8") return reinterpret_cast<void*>(&N4MBoot);
  return nullptr;
}

}  // namespace sim
