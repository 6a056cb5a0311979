// The PCI access library on Linux: the device is found under the sysfs PCI tree (one
// folder per device, with "vendor", "device", "config" and "resource<n>" files), its
// first memory BAR is mapped from its resource file and its configuration space is
// read and written through its config file. Mapping a device needs root rights; when
// it is refused, or when another process holds the device, the reason is printed at the
// cursor before the failure is returned.
#pragma once
#include <string>

#include "platform/pci_access_lib.h"

namespace plat {

// The folder searched for devices; tests point it at a fake tree.
inline constexpr const char* kSysfsPciDevices = "/sys/bus/pci/devices";
void SetPciSysfsRoot(const std::string& folder);
const std::string& PciSysfsRoot();

// The library's entries; all 15 are present.
const PciAccessApi* SysfsPciLibrary();

// Closes the device, drops the mapping and returns the root to the default.
void ResetPciSysfs();

// Why the last open or mapping of the device failed, "" when it did not fail. Opening a
// device takes an exclusive lock (flock) on its "config" file for as long as it is open:
// the kernel drops the lock when the device is closed or the process ends, however it
// ends. A device another process holds is refused, naming that process, so that two
// testers never drive one board at once.
const std::string& PciFault();

}  // namespace plat
