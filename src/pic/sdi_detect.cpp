/*
 * Finds an SDI board on a link by trying the application, both debug rates and then the
 * bootloader, and fills the caller's board outputs through a Board of references. Zulp detection
 * first consults and updates the presence bits through MayTry and Missing. Tulp detection uses no
 * presence bits. Zulp_EnterBoot puts detection, the boot command and the bootloader lock in
 * sequence.
 */
#include "pic/sdi_detect.h"

#include "pic/settings.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_board_info.h"
#include "pic/sdi_bootloader.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_link.h"
#include "pic/zulp_com.h"
#include "platform/io.h"

namespace {

constexpr int kStandardTimeout = 225;
constexpr int kAfterExitMs = 50, kAfterFastExitMs = 100, kAfterBootCmdMs = 100;

// What detection hands back.
struct Board {
  // References to the caller's outputs, so every write through a Board lands directly in the
  // caller's variables.
  std::string& result;
  std::string& desc;
  std::string& key;
  int& type;
  int& revision;
  int& comp;

  void None(const char* description) {
    type = revision = comp = kNoBoard;
    key = kNoBoardKey;
    desc = description;
    result = kDetNone;
  }
};

bool AppInfo(const SdiLink& link, Board& b) {
  int error = 0;
  if (link.tulp) Tulp_RCmd_BrdInfo(1, b.type, b.revision, b.comp, b.key, b.desc, error);
  else Zulp_RCmd_BrdInfo(link.Sx, 1, b.type, b.revision, b.comp, b.key, b.desc, error);
  return error == 0;
}

bool BootInfo(const SdiLink& link, Board& b) {
  int error = 0;
  if (link.tulp) Tulp_BlGetInfo(1, b.type, b.revision, b.comp, b.key, b.desc, error);
  else Zulp_BlGetInfo(link.Sx, 1, b.type, b.revision, b.comp, b.key, b.desc, error);
  return error == 0;
}

// The four ways of finding the board; false when none answered (the board information
// is then that of the last failed request).
bool Detect(const SdiLink& link, Board& b) {
  // Each step assumes a different PIC state and undoes the previous guess. First the application,
  // then leaving debug mode at 115200, then leaving it at 320000 and returning to 115200. The
  // bootloader comes last.
  LinkIni(link, kSdiAppBaud);
  if (AppInfo(link, b)) {
    b.result = kDetRCmd;
    return true;
  }
  // Clears the receive side of the failed request before ESC CR, as ChkCom does when the FIFO
  // holds bytes.
  LinkReset(link);
  LinkPrint(link, 1, kEscCr);
  plat::SleepFixed(kAfterExitMs);
  if (AppInfo(link, b)) {
    b.result = kDetDebug115;
    return true;
  }
  LinkIni(link, kSdiDebugBaud);
  LinkPrint(link, 1, kEscCr);
  plat::SleepFixed(kAfterFastExitMs);
  LinkIni(link, kSdiAppBaud);
  if (AppInfo(link, b)) {
    b.result = kDetDebug320;
    return true;
  }
  LinkReset(link);
  // On success the PIC is left in its bootloader.
  if (BootInfo(link, b)) {
    b.result = kDetBoot;
    return true;
  }
  return false;
}

void SetPresence(int i, bool present) {
  if (present) G.gTulpPresence |= 1 << i;
  else G.gTulpPresence &= ~(1 << i);
}

// Presence steps: false when the link is to be skipped (the board then says so).
bool MayTry(int Sx, Board& b) {
  const int i = PresenceIndex(Sx);
  // Only rescan 0 skips; a value other than 0 or 1 tries every link but never changes a presence
  // bit.
  if (G.gTulpRescan == 0 && (G.gTulpPresence >> i & 1) == 0) {
    b.None(kDetSkippedDesc);
    return false;
  }
  // The bit is set before trying, and Missing clears it again if detection fails.
  if (G.gTulpRescan == 1) SetPresence(i, true);
  return true;
}

void Missing(int Sx, Board& b) {
  if (G.gTulpRescan == 1) SetPresence(PresenceIndex(Sx), false);
  b.None(kDetNoneDesc);
}

}  // namespace

int PresenceIndex(int Sx) {
  // Selector 0x0302 has bits 0, 2 and 3 clear, giving module 3. 0x0104 falls to the next test and
  // gives 11, and 0x1001 gives 9.
  if ((Sx & 0xD) == 0) return Sx >> 8 & 7;
  if ((Sx & 0xF) == 4) return 11;
  if ((Sx & 0xF00F) == 0x0001) return 8;
  if ((Sx & 0xF00F) == 0x1001) return 9;
  // Unmatched selectors share index 0 with module 0.
  return 0;
}

void Zulp_DetectBrd(int Sx, std::string& result, std::string& desc, std::string& key, int& type, int& revision,
                    int& comp) {
  Board b{result, desc, key, type, revision, comp};
  // A skipped link is not detected at all; MayTry has already filled in the skipped description.
  if (MayTry(Sx, b) && !Detect(ZulpLink(Sx), b)) Missing(Sx, b);
}

void Tulp_DetectBrd(std::string& result, std::string& desc, std::string& key, int& type, int& revision, int& comp) {
  Board b{result, desc, key, type, revision, comp};
  G.gSerTimeout = kStandardTimeout;
  if (!Detect(TulpLink(), b)) b.None(kDetNoneDesc);
}

void Zulp_EnterBoot(int Sx, std::string& result, std::string& desc, std::string& key, int& type, int& revision,
                    int& comp) {
  Board b{result, desc, key, type, revision, comp};
  // On a skipped link the outputs already carry the skipped description.
  if (!MayTry(Sx, b)) return;
  Zulp_ComIni(Sx, kSdiAppBaud);
  if (BootInfo(ZulpLink(Sx), b)) {
    Zulp_PIC_Lock(Sx);
    b.result = kDetBoot;
    return;
  }
  // Full detection runs MayTry again and overwrites the outputs that b refers to.
  Zulp_DetectBrd(Sx, result, desc, key, type, revision, comp);
  if (type == kNoBoard) {
    Missing(Sx, b);
    return;
  }
  // The boot command is followed by a pause before the lock is sent.
  Zulp_RCmd_Boot(Sx, 0);
  plat::SleepFixed(kAfterBootCmdMs);
  Zulp_PIC_Lock(Sx);
}
