// The loop test of the output switch table's area in the audio board's DPRAM.
#include <array>
#include <cstdint>
#include <string>

#include "access/audio_cmds.h"
#include "access/mod_blocks.h"
#include "audio/audio_data.h"
#include "audio/link_phase.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Two bytes per switch-table entry, each tested on its own.
constexpr int kSwoBytes = 2 * kAudSwoEntries;  // 696
// The window shows DPRAM in 128-byte pages; writing the window byte at offset 253 chooses the
// page.
constexpr int kSwoPageBytes = 128;
constexpr uint32_t kSwoPageReg = 253;

// One DPRAM byte through the window: its page, then the byte.
int ReadSwoByte(int address) {
  const uint32_t base = uint32_t(G.gCodVidCtlBase);
  std::array<int32_t, 1> cell{};
  // Address 300, for example, selects page 2 and reads window offset 44.
  RdModBlk2A8(base + kSwoPageReg, address / kSwoPageBytes, base + uint32_t(address % kSwoPageBytes), 1, cell);
  return cell[0] & 0xFF;
}

}  // namespace

void LoopJ3mDprSwo() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Loop Write/Read in J3M Dpr SWO area");
  s.NewLine();
  int iteration = 1, failed = 0;
  for (;;) {
    // Byte i gets the low byte of its own index, so the pattern repeats every 256 bytes.
    for (int i = 0; i < kSwoBytes; ++i) AudWrReg2(kAudRegSwoTbl + i, i & 0xFF);
    int errors = 0;
    for (int i = 0; i < kSwoBytes; ++i) {
      // The bytes are written through the audio registers but read back through the DPRAM window.
      const int address = kAudRegDpram + kAudRegSwoTbl + i;
      const int read = ReadSwoByte(address);
      if (read == (i & 0xFF)) continue;
      s.PrintLine(Hex(uint32_t(address), 4) + ": " + HexByte(i) + "-" + HexByte(read));
      ++errors;
    }
    // Counts passes with at least one mismatch, not the mismatches themselves.
    if (errors != 0) ++failed;
    s.PrintLine("Nit:" + StrS(iteration) + " Ner:" + StrS(errors) + " Tner:" + StrS(failed));
    ++iteration;
    const plat::KeyCode key = plat::Inkey();
    // Esc ends the test. Any other key pauses until a further key, and with no key the next pass
    // starts at once.
    if (key == KeyEsc) return;
    if (!key.empty()) PressAnyKey();
  }
}
