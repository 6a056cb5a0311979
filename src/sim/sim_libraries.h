// The simulated unit as the program meets it: installed as the one active unit, with
// stand-ins for the PCI access library (its Mmap makes the unit the window backend) and
// for the host board's boot library (which boots the simulated codec modules). The PCI
// library records as protocol faults a map or a configuration space access before the
// device is open, an unmap of another address and a configuration access outside its
// 256 bytes or in an unknown direction.
#pragma once
#include <memory>

#include "platform/boot_library.h"
#include "platform/pci_access_lib.h"
#include "sim/unit.h"

namespace sim {

// The active unit, null when none is installed.
Unit* Active();
// Makes the unit the active one (replacing and unmapping any earlier one).
void Install(std::unique_ptr<Unit> unit);
// Removes the active unit; a window it served becomes empty.
void Uninstall();

// The PCI access library of the active unit: null when its scenario says the library
// does not load; entries it lacks are null.
const plat::PciAccessApi* PciLibrary();
// The table a unit offers for its scenario.
plat::PciAccessApi MakePciLibrary(const Scenario& scenario);

// Maps the active unit's window as Mmap does and returns its address (null without a
// unit). For tests that start with the window already mapped.
uint8_t* MapWindow();

// The boot library stand-in: present, missing, unloadable or lacking entries as the
// active unit's scenario says.
class BootLibraryStandIn final : public plat::BootLibraryLoader {
 public:
  bool Exists(const std::string& hostPath) override;
  uintptr_t Load(const std::string& hostPath) override;
  void* Lookup(uintptr_t handle, const std::string& entry) override;
};

}  // namespace sim
