// The list of the SDI I/O board PICs' firmware builds ("PIC\N4mTulp_Pic.dat"): read, and
// the update decision made for the board of each key it lists.
#include <filesystem>
#include <string>

#include "settings/global_vars.h"
#include "fuzz_console.h"
#include "pic/pic_fw_list.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = fuzz::Console();
  static const bool made = std::filesystem::create_directories(folder + "/PIC") || true;
  (void)made;
  fuzz::WriteFile("PIC/" + G.gPicListFin, data, size);
  Tulp_PIC_Version();
  plat::ChDir(folder);
  for (int i = 1; i <= G.gPicFwCount && i <= 4; ++i) {
    const std::string key = G.gPicFwList(2, i);
    FwVersionOf(key);
    for (int mode : {0, 1, 2}) {
      int sta = 0, upd = 0;
      std::string gp, newFin;
      PicUpdDecide(mode, key, sta, gp, upd, newFin);
    }
  }
  return 0;
}
