// EEPROM image files of the EEPROM dump screens (raw bytes, one a byte of the EEPROM)
// loaded from the start offset the operator types, and ranges saved from the start and
// end typed, against an EEPROM behind an SDI I/O board PIC of the simulated unit. The
// input: a byte choosing the EEPROM size the screen works with, the typed start of the
// load up to a line feed, then the typed start and end of the save each up to a line
// feed, then the image file.
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/global_vars.h"
#include "console/msgline.h"
#include "fuzz_console.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_epr_files.h"
#include "pic/zulp_com.h"

namespace {

constexpr int kSx = 0x0001;  // the host board's SDTI link
constexpr int kSizes[] = {0x100, 0x2000, 0x8000, 0x10000};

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

// The text up to the next line feed, as a line typed at a prompt (no Enter inside).
std::string TypedLine(fuzz::Input& in) {
  std::string line;
  while (in.Left() > 0) {
    const char c = char(in.Byte());
    if (c == '\n') break;
    if (c != '\r') line += c;
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int Sx = DebugLink();
  fuzz::Input in(data, size);
  const EprFileTarget target{ZulpI2c(Sx, 1), 0xA0, kSizes[in.Byte() & 3], "I2CEprDump"};
  const std::string loadStart = TypedLine(in), saveStart = TypedLine(in), saveEnd = TypedLine(in);
  fuzz::WriteFile("image.bin", in.Rest(), in.Left());
  fuzz::Type("");  // Enter at the file selector: the image
  fuzz::Type(loadStart);
  EprLoadDialog(target, false);
  FlushKeys();
  fuzz::Type("saved");
  fuzz::Type(saveStart);
  fuzz::Type(saveEnd);
  EprSaveAsked(target);
  FlushKeys();
  return 0;
}
