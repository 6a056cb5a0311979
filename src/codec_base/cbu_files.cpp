/*
 * Saves and loads cbu picture files. A selector loop picks the name and the file is opened on the
 * host path. Each part in kCbuParts then goes through the watched burst-file routines of codbuf,
 * nMB bursts at a time.
 */
#include "codec_base/cbu_files.h"

#include <cstdio>
#include <string>

#include "codec_base/codbuf.h"
#include "console/file_selector.h"
#include "console/files.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr const char* kCbuExt = "cbu";
// These are the parts in file order. The second part starts in the file after nMB * 256 bytes, for
// example at byte 2,088,960 for nMB 8160.
constexpr int64_t kCbuParts[] = {0, 0x400000};

// The selector until Esc ("") or Enter or Insert with a name.
std::string ChooseCbuFile(const char* title, int mode) {
  for (;;) {
    std::string name;
    plat::KeyCode key;
    FileSel(title, "", "", kCbuExt, name, mode, key, 1);
    if (key == KeyEsc) return "";
    if ((key == KeyEnter || key == KeyIns) && !name.empty()) return name;
  }
}

void CbuTitle(const std::string& text) {
  ClrScr();
  plat::Scr().Locate(1, 1);
  plat::Scr().Print(text);
}

}  // namespace

void Tq27n_SaveCbu(int module, int nMB) {
  ClrScr();
  const std::string name = ChooseCbuFile("Save Pict (CodBuf data) to file", 1);
  if (name.empty()) return;
  if (FileExist(name)) plat::Kill(name);
  CbuTitle("Save " + name);
  std::FILE* f = std::fopen(plat::HostPath(name).c_str(), "wb");
  if (!f) {
    ErrMsg("Tq27n_SaveCbu - Cannot create file: " + name);
    return;
  }
  // The result is not used, so Esc during the first part still goes on to the second.
  for (int64_t base : kCbuParts) CodBufToFile(module, f, base, nMB, true);
  std::fclose(f);
  ClrScr();
}

void Tq27n_GetCbu(int module, int nMB) {
  ClrScr();
  plat::ChDir(plat::ExePath());
  const std::string name = ChooseCbuFile("Get Pict (CodBuf data) from file", 0);
  if (name.empty()) return;
  CbuTitle("Get " + name);
  std::FILE* f = std::fopen(plat::HostPath(name).c_str(), "rb");
  if (!f) {
    ErrMsg("Tq27n_GetCbu - Cannot open file: " + name);
    return;
  }
  for (int64_t base : kCbuParts) CodBufFromFile(module, f, base, nMB, true);
  std::fclose(f);
  ClrScr();
}
