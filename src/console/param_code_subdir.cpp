// The code sub-folder file: the folder under the program folder that holds the FPGA
// configuration files.
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "console/param_file.h"
#include "console/param_io.h"
#include "console/settings.h"

namespace {

constexpr const char* kCodeSubDirKey = "@CODECSUBDIR:";

}  // namespace

void SaveCodeSubDir(const std::string& folder, const std::string& fileName, int mode) {
  FolderVisit in("SaveCodeSubDir", folder);
  if (!in.Entered()) return;
  if (mode == 1 && !ParamFilePresent("SaveCodeSubDir", fileName)) return;
  ReplaceTextFile("SaveCodeSubDir", fileName, {std::string(kCodeSubDirKey) + "Sz:" + G.gCodeSubDir});
}

void GetCodeSubDir(const std::string& folder, const std::string& fileName) {
  FolderVisit in("GetCodeSubDir", folder);
  if (!in.Entered()) return;
  if (!ParamFilePresent("GetCodeSubDir", fileName)) return;
  std::vector<std::string> lines;
  if (!ReadParamLines("GetCodeSubDir", fileName, lines)) return;
  for (const std::string& line : lines) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string_view l(line);
    if (UCase(LTrim(l.substr(0, colon + 1))) != kCodeSubDirKey) continue;
    // The tag field before the next ":" is ignored; without one the rest is the folder,
    // and a folder with a drive letter keeps its own ":".
    std::string_view rest = l.substr(colon + 1);
    size_t tagEnd = rest.find(':');
    G.gCodeSubDir = Trim(tagEnd == std::string_view::npos ? rest : rest.substr(tagEnd + 1));
  }
}
