#include "host_storage/host_files.h"

#include "platform/paths.h"

std::string ProgramFile(const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos) return name;
  return plat::ExePath() + "\\" + name;
}
