// The GS chips' files: a register-set file loaded into a set, saved and loaded again,
// and a configuration word file sent through a GS link in debug mode of the simulated
// unit. The input: a byte choosing the file kind (even: register set, odd: words), then
// the file.
#include <cstdint>
#include <string>

#include "settings/global_vars.h"
#include "fuzz_console.h"
#include "pic/gs_reg_files.h"
#include "pic/gs_spi.h"
#include "pic/sdi_debug.h"
#include "pic/zulp_com.h"

namespace {

constexpr int kSx = 0x0001;  // the host board's SDTI link
constexpr int kSet = 9, kAgain = 10;

int DebugLink() {
  fuzz::InstallUnit();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  G.gFpgaHbufBase = int(0xFF200000u);
  Zulp_ComIni(kSx, kSdiAppBaud);
  Zulp_EnterDebug(kSx);
  return kSx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int Sx = DebugLink();
  fuzz::Input in(data, size);
  const bool words = (in.Byte() & 1) != 0;
  fuzz::WriteFile("input.dat", in.Rest(), in.Left());
  if (words) {
    Zulp_GS_LdWordFile(Sx, "input.dat");
    return 0;
  }
  Tulp_GS_LdRegVal("input.dat", kSet);
  GS_SvRegVal("saved.dat", kSet);
  Tulp_GS_LdRegVal("saved.dat", kAgain);
  return 0;
}
