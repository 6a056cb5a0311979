#include "app/get_conf.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "access/codec_mbx.h"
#include "access/genlock_waits.h"
#include "access/host_qmm.h"
#include "access/window.h"
#include "app/settings.h"
#include "app/host_board.h"
#include "app/host_detect.h"
#include "app/hw_detect_screen.h"
#include "app/module_range.h"
#include "app/n4m_base.h"
#include "app/n4m_board_info.h"
#include "app/n4m_detect.h"
#include "app/n4m_modules.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/q4m_regs.h"
#include "pic/module_pic_menu.h"
#include "platform/io.h"

namespace {

constexpr int kOpModeNoHost = 1;
constexpr int kIncompatibleCodecId = 0xC2;
constexpr int kHostTimeoutMs = 30000;
constexpr int kNotManagedShowMs = 2000;
constexpr int kResetShowMs = 2000;
constexpr int kRunModeGapMs = 10;
constexpr int kZoveVcnt = 50;
constexpr uint32_t kZoveRev = 0x1FE, kZoveRevE = 0x1FD, kZoveRevE2 = 0x1FC;
constexpr int kNoZove = 0xFE;

// "Q4M" flag nibbles of the host board's flag byte.
bool QyMode() {
  const int nibble = WinRd8(kHostFlagsByte) & 0x0F;
  return nibble == 0xA || nibble == 0xB;
}

void ResetGxAndDetect() {
  N4m_ResetGx();
  plat::KeyCode shown;
  MsgLineWait(24, 5, 15, "Reset C4 GX", shown, kResetShowMs);
  N4m_Detect();
}

constexpr const char* kDebugLoopKeysLine = "<R>Reset C4 & retry     <P>PicMenu     < >New N4MDetect_Status";

constexpr MenuRow kDebugLoopRows[] = {{23, 1, kDebugLoopKeysLine}};

// Any other key shows the table anew.
constexpr MenuKey<> kDebugLoopKeys[] = {
    {{"q", "Q"}, MENU_QUIT},
    {{"r", "R"}, MENU_CALL(ResetGxAndDetect)},
    {{"p", "P"}, MENU_CALL(TQ27n_PicMenu)},
};

// The board table above the keys; the cursor waits behind them.
constexpr Menu<> kDebugLoop{
    .rows = kDebugLoopRows,
    .keys = kDebugLoopKeys,
    .head = [](auto&) { N4m_DisBrdInfo(7, 14, 10); },
    .cursorRow = 23,
    .cursorCol = 1 + int(std::string_view(kDebugLoopKeysLine).size()),
};

// The board table until "Q": "R" resets the codec boards' transceivers and detects
// again, "P" opens the module PIC menu.
void ModuleDebugLoop() {
  RunMenu(kDebugLoop);
  ClrScr();
}

// The codec modules on and running; a wait when some have not booted, and when they
// still have not, a stop (with the debug loop on F9) and one more power cycle.
void BringUpModules() {
  N4mRunModeMod(kModRunOn);
  VSelCod(1);
  std::string version, status;
  int notReady = 0;
  Tq27n_RdPicVer(version, status, notReady);
  if (notReady == 0) return;

  Tq27n_WaitBoot("");
  Tq27n_RdPicVer(version, status, notReady);
  if (notReady != 0) {
    FlushKeys();
    plat::KeyCode key;
    MsgLineWait(24, 5, 15, "Stop for debug (F9=Debug)! " + status, key, 0);
    if (key == KeyF9) ModuleDebugLoop();
    N4mRunModeMod(kModRunReset);
    plat::SleepFixed(kRunModeGapMs);
    N4mRunModeMod(kModRunOn);
    Tq27n_WaitBoot("");
    Tq27n_RdPicVer(version, status, notReady);
    if (notReady != 0) ErrMsg("Fatal Error - TQ27N module not responding! " + status);
  }
  N4m_Detect();
}

void ReadZoveRevision() {
  Glk_WaitVcntAny(kZoveVcnt);
  const uint32_t base = uint32_t(G.gCodVidBase);
  RdQmm8(base + kZoveRev);
  G.gRevA = RdQmm8(base + kZoveRev);
  G.gRevAe = RdQmm8(base + kZoveRevE);
  G.gRevAe2 = RdQmm8(base + kZoveRevE2);
  if (G.gRevA == kNoZove) G.gRevA = G.gRevAe = G.gRevAe2 = 0;
}

}  // namespace

void GetConf(int detectN4m, int display) {
  G.gQyMd = QyMode() ? 1 : 0;
  HwDetectTexts texts;
  const bool managed = G.gOpMode != kOpModeNoHost;
  if (!managed) {
    G.gHboot = 0;
    G.gEnQ3M = -1;
    G.gRevRvq = 0xFF;
    texts.hostInfo = "QMM Board not Managed";
    texts.ucVersion = "QMM uC unknown  ";
    plat::KeyCode key;
    MsgLineWait(24, 12, 15, "Qmm detect Aborted - Qmm Board not managed", key, kNotManagedShowMs);
  } else {
    GetQmmVersion(0, texts.hostInfo, texts.ucVersion, kHostTimeoutMs);
  }
  SetFpgaBases();

  int l4mPresent = 0;
  if (G.gEnQ3M == kQ4mType && managed) {
    Tq27l_GetPicSta(l4mPresent, texts.l4mPicVersion, texts.l4mPicStatus);
    if (l4mPresent == 1) {
      int mode = 1;
      TQ27L_RunMode(mode);
    }
  } else {
    G.gL4mKind = 0;
  }

  if (G.gEnN4M == 0) {
    ErrMsg("N4M detect not enabled");
  } else {
    N4m_Detect();
    if (detectN4m != 0) {
      BringUpModules();
      VSelCod(0);
    }
  }

  // The storage board's module is reached through the Q4M's registers only: without a
  // Q4M its UART would time out on floating ports.
  if (G.gEnQ3M == kQ4mType && managed) Tq27l_GetPicSta(l4mPresent, texts.l4mPicVersion, texts.l4mPicStatus);

  if (G.gEnQ3M == kQ4mType && G.gRevV == kIncompatibleCodecId)
    ErrMsg("Codec Board " + Hex(uint32_t(G.gRevV)) + " Not Compatible with Q4M!");
  if (G.gEnQ3M >= 0 && G.gEnQ3M <= 2) ErrMsg("Invalid QMM type " + Hex(uint32_t(G.gEnQ3M), 2));

  if (managed) ReadZoveRevision();
  SelModuleConf(G.gModCfgMode);

  if (display > 0) ShowHwDetect(texts, display);
}

std::span<const MenuKey<>> ModuleDebugLoopKeys() { return kDebugLoopKeys; }
