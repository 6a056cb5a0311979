/*
 * Starts the codec modules recording or playing. VcodPreIni reads each active module's current
 * direction, shows what changes and starts only the modules whose direction must change, at a
 * fixed pre-init address. CodPlayAllMod and CodRecAllMod start every active module at address 0.
 * When gQ3mTDCh is non-zero, each start uses the extended command with the operating-mode word
 * from GenN3MOpMode; otherwise it uses the plain command in loop mode.
 */
#include "codec/rec_ply_starts.h"

#include <string>

#include "access/channel_cmds.h"
#include "access/host_play_rec.h"
#include "codec/settings.h"
#include "base/numtext.h"
#include "codec/rec_ply_mods.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr uint32_t kPreIniAddress = 0x1FC0000;
constexpr int kDirByte = 5;     // channel data area byte holding the direction
constexpr int kDirBit = 2;
constexpr int kLoopMode = 2;
constexpr int kAllModWaitMs = 500;
constexpr int kPreIniShowMs = 1000;

bool InRange(int m) { return m >= 0 && m <= 7; }

const char* DirText(int dir) { return dir == 0 ? "R " : dir == 1 ? "P " : "- "; }

// The sub-mode and word of the extended starts of the running operating mode.
void OpModeWord(int& subMode, int& word) { GenN3MOpMode(G.gNmmFwOpMode, 0, 1, subMode, word); }

}  // namespace

void RdModDirs(ModDirs& dirs) {
  // Modules that are not read keep -1, which DirText shows as "-".
  dirs.fill(-1);
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    if (!InRange(m)) continue;
    int value = 0;
    RdChBlock(m, kDirByte, value);
    // Bit 2 of byte 5: 0 is recording, 1 is playing.
    dirs[size_t(m)] = value >> kDirBit & 1;
  }
}

void VcodPreIni(int recMask, int plyMask) {
  const bool tdch = G.gQ3mTDCh != 0;
  int subMode = 0, word = 0;
  if (tdch) OpModeWord(subMode, word);
  ModDirs dirs;
  RdModDirs(dirs);
  std::string current, next;
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    const int dir = InRange(m) ? dirs[size_t(m)] : -1;
    current += DirText(dir);
    const bool rec = InRange(m) && (recMask >> m & 1), ply = InRange(m) && (plyMask >> m & 1);
    // A module in both masks is shown as recording.
    next += rec ? "R " : ply ? "P " : "- ";
  }
  int started = 0;
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    if (!InRange(m)) continue;
    const int dir = dirs[size_t(m)];
    // A module is started only when it must change: record wanted while it plays, or play wanted
    // while it records. A module already in the wanted direction, or one with -1, is left as it
    // is.
    if ((recMask >> m & 1) && dir == 1) {
      ++started;
      if (tdch)
        CodRecEx2(m, 1, subMode, word, kPreIniAddress, 0, -1, 0);
      else
        CodRec(m, 1, kPreIniAddress, -1, kLoopMode);
    } else if ((plyMask >> m & 1) && dir == 0) {
      ++started;
      if (tdch)
        CodPlayEx2(0, 0, 0, m, 1, subMode, word, kPreIniAddress, 0, -1, 0, 0, 0, 0);
      else
        CodPlay(0, m, 1, kPreIniAddress, -1, kLoopMode);
    }
  }
  // Nothing is shown when no module was started.
  if (started == 0) return;
  MsgLine(kMsgSaveShow, 24, 1, 15,
          StrS(started) + "X VcodPreIni     Current: " + current + "  ->  Next: " + next);
  plat::SleepKey(kPreIniShowMs);
  MsgLine(kMsgClear, 24, 1, 15, "");
}

void CodPlayAllMod() {
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    if (G.gQ3mTDCh != 0) {
      int subMode = 0, word = 0;
      OpModeWord(subMode, word);
      CodPlayEx2(m, 0, 0, m, 1, subMode, word, 0, 0, 0, 0, 0, 0, 0);
    } else {
      CodPlay(m, m, 1, 0, 0, kLoopMode);
    }
  }
  // One pause after all the starts, not one per module.
  plat::SleepKey(kAllModWaitMs);
}

void CodRecAllMod() {
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    if (G.gQ3mTDCh != 0) {
      int subMode = 0, word = 0;
      OpModeWord(subMode, word);
      CodRecEx2(m, 1, subMode, word, 0, 0, 0, 0);
    } else {
      CodRec(m, 1, 0, 0, kLoopMode);
    }
  }
  plat::SleepKey(kAllModWaitMs);
}
