/*
 * Loads a boot library with the dynamic loader and looks up its entries by plain C name, with
 * UndecoratedName stripping a decorated name before dlsym.
 */
#include "platform/boot_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace plat {

std::string UndecoratedName(const std::string& entry) {
  size_t at = entry.rfind('@');
  // Only _Name@digits is stripped: "_N4MBoot@8" gives "N4MBoot", while "_X@", "@8" or
  // "_N4MBoot@8a" come back unchanged.
  if (entry.size() < 3 || entry[0] != '_' || at == std::string::npos || at < 2 || at + 1 == entry.size())
    return entry;
  for (size_t i = at + 1; i < entry.size(); ++i)
    if (entry[i] < '0' || entry[i] > '9') return entry;
  return entry.substr(1, at - 1);
}

bool DlBootLibraryLoader::Exists(const std::string& hostPath) {
  struct stat st{};
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uintptr_t DlBootLibraryLoader::Load(const std::string& hostPath) {
  // An absolute path: the loader must not search its own folders for the name.
  if (hostPath.empty() || hostPath[0] != '/') return 0;
  return reinterpret_cast<uintptr_t>(dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* DlBootLibraryLoader::Lookup(uintptr_t handle, const std::string& entry) {
  if (handle == 0) return nullptr;
  return dlsym(reinterpret_cast<void*>(handle), UndecoratedName(entry).c_str());
}

}  // namespace plat
