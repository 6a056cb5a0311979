/*
 * Keeps both loaders in one function-local static: SetPcieLibraries replaces them, and
 * UseRealPcieLibraries puts back the sysfs layer and the dynamic loader, which the state reset
 * also runs.
 */
#include "access/pcie_libs.h"

#include "platform/pci_sysfs.h"
#include "platform/state_reset.h"

namespace {

struct Libraries {
  PciLibraryLoader pci = [] { return plat::SysfsPciLibrary(); };
  std::unique_ptr<plat::BootLibraryLoader> boot = std::make_unique<plat::DlBootLibraryLoader>();
};

Libraries& Libs() {
  // Built on first use, so the loaders exist before any caller asks for them.
  static Libraries libs;
  return libs;
}

}  // namespace

void SetPcieLibraries(PciLibraryLoader pci, std::unique_ptr<plat::BootLibraryLoader> boot) {
  Libs().pci = std::move(pci);
  Libs().boot = std::move(boot);
}

void UseRealPcieLibraries() { Libs() = Libraries{}; }
Q3M_STATE_RESET(UseRealPcieLibraries);

const PciLibraryLoader& PciLibLoader() { return Libs().pci; }

plat::BootLibraryLoader& BootLibLoader() { return *Libs().boot; }
