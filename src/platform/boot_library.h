// The host board's boot library, a shared library in the program folder that is handed
// the window at start-up and boots codec modules on request. This is how such a library
// is found, loaded and its entries looked up; the simulated unit brings a stand-in.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// "_InitPCIe@4": given the window address; its result is not used.
using InitPCIeFn = int (*)(uint8_t* window);
// "_N4MBoot@8": boots the codec modules of the mask (bit n = module n) from the code
// folder; the status is shown to the user.
using N4MBootFn = int (*)(uint32_t moduleMask, const char* codeFolder);

class BootLibraryLoader {
 public:
  virtual ~BootLibraryLoader() = default;
  // Whether the library file exists (an absolute host path).
  virtual bool Exists(const std::string& hostPath) = 0;
  // The handle of the loaded library, 0 when it does not load.
  virtual uintptr_t Load(const std::string& hostPath) = 0;
  // The entry of that name, null when the library has none. Names are given in their
  // decorated form ("_N4MBoot@8").
  virtual void* Lookup(uintptr_t handle, const std::string& entry) = 0;
};

// Shared objects through the dynamic loader. Linux knows no call-convention decoration,
// so a decorated name "_Name@n" is looked up as the plain C name "Name".
class DlBootLibraryLoader final : public BootLibraryLoader {
 public:
  bool Exists(const std::string& hostPath) override;
  uintptr_t Load(const std::string& hostPath) override;
  void* Lookup(uintptr_t handle, const std::string& entry) override;
};

// The plain C name of a decorated entry name ("_N4MBoot@8" gives "N4MBoot"); other
// names are returned as they are.
std::string UndecoratedName(const std::string& entry);

}  // namespace plat
