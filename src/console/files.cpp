/*
 * Looks for a file by listing the path's folder, matching the path's name against each entry as a
 * wildcard, and then requiring the entry's name to end the path.
 */
#include "console/files.h"

#include <string>

#include "base/text.h"
#include "platform/paths.h"

int FileExist(std::string_view path) {
  size_t cut = path.find_last_of("\\/:");
  // With no separator, the current folder is searched.
  std::string folder = cut == std::string_view::npos ? "." : std::string(path.substr(0, cut + 1));
  std::string_view pattern = cut == std::string_view::npos ? path : path.substr(cut + 1);
  if (pattern.empty()) return 0;
  for (const plat::DirEntry& e : plat::ListDir(folder)) {
    if (e.folder || e.hidden || e.system || !plat::MatchWild(e.name, pattern)) continue;
    if (e.name.size() <= path.size() && UCase(path.substr(path.size() - e.name.size())) == UCase(e.name))
      return -1;
  }
  return 0;
}
