/*
 * Drives the codec modules through their microcontrollers and reads back what their firmware
 * reports. N4mRunModeMod_Prg turns a mode into a command byte through a step table and sends it to
 * every module. Tq27n_RdPicVer sends one board-level version request, waits, and then reads each
 * module's reply slot from the mailbox. From those slots it builds the version text, the status
 * text and a not-ready bit mask, and then puts the codec-board selection back. Tq27n_WaitBoot
 * calls Tq27n_RdPicVer repeatedly until the mask is empty, a key is pressed or the time limit
 * passes.
 */
#include "app/n4m_modules.h"

#include <array>
#include <cstdint>

#include "access/codec_mbx.h"
#include "access/codec_mbx_files.h"
#include "access/window.h"
#include "app/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/module_pic_link.h"
#include "pic/module_pic_menu.h"
#include "platform/io.h"

namespace {

// What mode 0 to 4 adds to the command byte.
constexpr std::array<int, 5> kRunModeStep = {0, 2, 6, 14, 30};
// For example, mode 3 with programming 1 gives 0x20 + 14 + 1 = 0x2F.
constexpr int kRunModeBase = 0x20;

// A module's answer to the board-level version request, in its reply slot.
constexpr int kVersionReplyMark = 0x90;  // the version command with the shared-request mark
constexpr int kVersionReplyLen = 8;
// Firmware from this version on (with bit 15 set) reports its boot state.
constexpr int kBootStateFrom = 0x105;
constexpr int kVersionSettleMs = 10;
constexpr int kRequestPage = 1;

constexpr int kBootStepMs = 250;
constexpr int kBootLimitMs = 30000;
constexpr int kBootTimeoutShowMs = 500;

}  // namespace

void N4mRunModeMod(int mode) { N4mRunModeMod_Prg(mode, 0); }

void N4mRunModeMod_Prg(int mode, int programming) {
  // The range check comes before indexing kRunModeStep, so a bad mode never reads past the table.
  if (mode < 0 || mode >= int(kRunModeStep.size())) {
    ErrMsg("N4mRunModeMod_Prg: Invalid Mode" + StrS(mode));
    return;
  }
  const int command = kRunModeBase + kRunModeStep[size_t(mode)] + (programming == 1 ? 1 : 0);
  TQ27n_PicSendAll(PicCmd3(command));
}

void Tq27n_RdPicVer(std::string& version, std::string& status, int& notReady) {
  const int selected = G.gNmmBrdCache;
  VSelCod(1);
  VSelMod(kVSelBoard);
  G.gNmmPageCache = -1;
  VRdVersion();
  // The replies need time to arrive after the single board-level request and before any slot is
  // read.
  plat::SleepFixed(kVersionSettleMs);

  version.clear();
  status.clear();
  notReady = 0;
  const std::string noReply(14, '-');
  for (int m = 0; m <= G.gModMax; ++m) {
    // A module that VSelMod rejects gets the dashes and "-" without any read, and it adds no bit
    // to notReady.
    if (VSelMod(m) != 0) {
      version += noReply + "  ";
      status += "-";
      continue;
    }
    VSetPage(kRequestPage);
    VSetAddInc(VMbxSlotAddr(m));
    std::array<int, kVersionReplyLen> b{};
    // Eight reads of the selected port return the slot's bytes in order, starting at the address
    // just set.
    for (int& byte : b) byte = PortRd8(G.gSelModPort);

    if (b[0] != kVersionReplyMark || b[1] != 0) {
      version += noReply;
      status += "0";
      notReady |= 1 << m;
    } else {
      std::string field = Hex(uint32_t(b[2]), 2) + "." + Hex(uint32_t(b[3]), 2) + "-" + Hex(uint32_t(b[4]), 2) + "/" +
                          Hex(uint32_t(b[5]), 2) + "/" + Hex(uint32_t(b[6]), 2);
      const int word = b[2] * 256 + b[3];
      // For example, bytes 0x81 and 0x07 give 0x8107: bit 15 is set and 0x107 >= 0x105, so a zero
      // in b[7] means the module is still booting. With 0x81 and 0x04 the module is always counted
      // ready.
      const bool reportsBoot = (word & 0x8000) != 0 && (word & 0x7FFF) >= kBootStateFrom;
      if (reportsBoot && b[7] == 0) {
        // Index 5 is the "-" that follows "81.07" in the field.
        field[5] = '!';
        status += "!";
        notReady |= 1 << m;
      } else {
        status += "1";
      }
      version += field;
    }
    version += "  ";
  }
  // A selection nobody made yet stays unmade.
  if (selected >= 0) VSelCod(selected);
}

void Tq27n_WaitBoot(const std::string& prefix) {
  std::string version, status;
  int notReady = 0;
  int elapsed = 0;
  bool shown = false, timedOut = false;
  for (;;) {
    Tq27n_RdPicVer(version, status, notReady);
    if (notReady == 0) break;
    plat::SleepKey(kBootStepMs);
    elapsed += kBootStepMs;
    // Only the sleeps are counted, so the limit trips after the 121st step (30250 ms), however
    // long the reads take.
    if (elapsed > kBootLimitMs) {
      timedOut = true;
      break;
    }
    // The first display saves what was on the row; later ones only overwrite it, and the row is
    // cleared at the end only if something was shown.
    MsgLine(shown ? kMsgShow : kMsgSaveShow, 24, 5, 15,
            prefix + "Wait TQ27N boot (" + status + ")   Time=" + StrT(elapsed / 1000));
    shown = true;
    // A key ends the wait without the timeout message.
    if (!plat::Inkey().empty()) break;
  }
  if (shown) MsgLine(kMsgClear, 24, 5, 15, "");
  if (timedOut) {
    Beep2();
    plat::KeyCode key;
    MsgLineWait(24, 12, 15, prefix + "Wait TQ27N boot timeout (" + status + ") ", key, kBootTimeoutShowMs);
  }
}
