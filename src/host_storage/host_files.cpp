#include "host_storage/host_files.h"

#include "platform/paths.h"

std::string ProgramFile(const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos) return name;
  const std::string folder = plat::ExePath();
  // The root of a drive, "C:\", already ends in its separator.
  return folder.ends_with('\\') ? folder + name : folder + "\\" + name;
}
