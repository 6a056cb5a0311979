/*
 * Shows the genlock status screen and redraws it in a loop until a key other than space is
 * pressed; the cursor is hidden only while the loop runs.
 */
#include "app/video_status.h"

#include <cstdint>

#include "access/codec_mbx_cmds.h"
#include "base/numtext.h"
#include "console/screen_draw.h"
#include "ip/crc_pvid.h"
#include "platform/io.h"

namespace {

constexpr uint32_t kRegGlkStatus = 0x1002;
constexpr int kInputs = 4;
constexpr int kStatusPassMs = 20;

}  // namespace

void DisVidGlkStat() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  PrintAt(1, 1, 15, "Video Status:");
  PrintAt(2, 1, 15, "-------------");
  PrintAt(4, 1, 15, " Glk Status:");
  s.ShowCursor(false);
  int labels = 1, clear = 1;
  for (;;) {
    PrintAt(4, 14, 14, Bin8(VRd8(kRegGlkStatus)));
    Xcvr_ShowCrcPvidErr(6, kInputs, labels, clear);
    plat::SleepKey(kStatusPassMs);
    const plat::KeyCode key = plat::Inkey();
    // No key: keep refreshing.
    if (key.empty()) continue;
    if (key != " ") break;
    // Back to 1, so the next Xcvr_ShowCrcPvidErr pass starts the totals again.
    clear = 1;
  }
  s.ShowCursor(true);
}
