// Where the access layer gets its two libraries from: the PCI access library (a table
// of 15 entries, null when it does not load) and the host board's boot library. The
// real ones are the sysfs PCI layer and shared objects through the dynamic loader; the
// program's entry puts the simulated unit's stand-ins in their place with "/SIM".
#pragma once
#include <functional>
#include <memory>

#include "platform/boot_library.h"
#include "platform/pci_access_lib.h"

// The names the libraries are known by. The boot library is a file in the program
// folder under the platform's name for a shared library.
inline constexpr const char* kPciLibName = "PCIAccessDll";
inline constexpr const char* kBootLibName = "RuraDiruVEDo.so";

using PciLibraryLoader = std::function<const plat::PciAccessApi*()>;

void SetPcieLibraries(PciLibraryLoader pci, std::unique_ptr<plat::BootLibraryLoader> boot);
// The sysfs PCI layer and the dynamic loader (the state after ResetPcieState).
void UseRealPcieLibraries();

const PciLibraryLoader& PciLibLoader();
plat::BootLibraryLoader& BootLibLoader();
