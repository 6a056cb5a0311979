// The audio board's " Remote Update " menu.
#include "audio/j3m_remote_upd.h"

#include <string>

#include "access/audio_cmds.h"
#include "audio/j3m_flash.h"
#include "audio/j3m_full_flash.h"
#include "audio/j3m_mailbox.h"
#include "audio/link_phase.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

struct J3mRemoteUpdState {
  int& reload;
  std::string entryFolder;
  int viewAddress = 0;
  J3mReadBufs bufs;
};

namespace {

constexpr int kRunModeBase = 0xC0, kAllChannels = 0xFF;

// A folder that cannot be made current is not reported: the file selector then starts
// wherever the current folder is.
void ToImageFolder() { plat::ChDir(kJ3mImageFolder); }

void RemoteUpdMap(J3mRemoteUpdState&) { J3MCmd_MapSel(InputNum(" Map : (0 = ZADOZ, 1 = J3M, 2 = ZIDER, 3 = HYBRID)")); }

void RemoteUpdRunMode(J3mRemoteUpdState&) {
  // Any number typed is taken; the sum wraps in 32 bits and only its low byte reaches
  // the board.
  const uint32_t typed = uint32_t(InputNum("J3M Run Mode (0 or 1)"));
  AudSetChModes(int(uint32_t(kRunModeBase) + typed), kAllChannels, kAllChannels);
}

// The download and verify keys: the title, the image folder, then the slot routine.
void RemoteUpdFlash(const char* title, void (*routine)(int, int), int download, int loop) {
  ClrScr();
  plat::Scr().PrintLine(title);
  ToImageFolder();
  routine(download, loop);
}
void RemoteUpdDwlFpga() { RemoteUpdFlash("Download FPGA in Flash", J3mFlashJic, 1, 0); }
void RemoteUpdDwlFpgaLoop() { RemoteUpdFlash("Download FPGA in Flash", J3mFlashJic, 1, 1); }
void RemoteUpdVerFpga() { RemoteUpdFlash("Verify FPGA with Flash", J3mFlashJic, 0, 0); }
void RemoteUpdVerFpgaLoop() { RemoteUpdFlash("Verify FPGA with Flash", J3mFlashJic, 0, 1); }
void RemoteUpdDwlUc() { RemoteUpdFlash("Download Microcode in Flash", J3mFlashBin, 1, 0); }
void RemoteUpdDwlUcLoop() { RemoteUpdFlash("Download Microcode in Flash", J3mFlashBin, 1, 1); }
void RemoteUpdVerUc() { RemoteUpdFlash("Verify Microcode with Flash", J3mFlashBin, 0, 0); }
void RemoteUpdVerUcLoop() { RemoteUpdFlash("Verify Microcode with Flash", J3mFlashBin, 0, 1); }

// The link phase screen leaves the meters' graphics screen open.
void RemoteUpdMdrPhase(J3mRemoteUpdState&) {
  int checkMode = 0, playGroups = 0;
  AdjJ3mN3mPllPhase(checkMode, playGroups);
  ScreenInit();
}

void RemoteUpdQuit(J3mRemoteUpdState& st) {
  AudSetChModes(kRunModeBase + 1, kAllChannels, kAllChannels);
  plat::ChDir(st.entryFolder);
}

// Plain text, as the audio test menu draws its rows: no key letters in colour.
constexpr MenuRow kRemoteUpdRows[] = {
    {1, 1, "  Remote Update "},
    {2, 1, " ---------------"},
    {4, 1, "<V> Version Manager                   <D> Define DPRAM map"},
    {5, 1, "<U> Dump EPCS memory                  <R> Run Mode"},
    {7, 1, "<f> Download FPGA in Flash            <F> Download FPGA Loop"},
    {8, 1, "<k> Verify FPGA with Flash            <K> Verify FPGA Loop"},
    {9, 1, "<c> Download Microcode in Flash       <C> Download uC Loop"},
    {10, 1, "<y> Verify Microcode with Flash       <Y> Verify uC Loop"},
    {12, 1, "<P> Pll phase adjust                  <M> MDR phase"},
    {14, 1, "<S> Save full Flash                   <L> Load full Flash"},
    {15, 1, "<E> Erase Flash Block"},
    {17, 1, "<T> Repeat Flash Read"},
};

constexpr MenuKey<J3mRemoteUpdState> kRemoteUpdKeys[] = {
    {{"V", "v"}, MENU_CALL(ShowJ3mVersionMgr, st.reload)},
    {{"D", "d"}, MENU_CALL(RemoteUpdMap, st)},
    {{"U", "u"}, MENU_CALL(ShowEpcsDump, st.viewAddress)},
    {{"f"}, MENU_CALL(RemoteUpdDwlFpga)},
    {{"F"}, MENU_CALL(RemoteUpdDwlFpgaLoop)},
    {{"k"}, MENU_CALL(RemoteUpdVerFpga)},
    {{"K"}, MENU_CALL(RemoteUpdVerFpgaLoop)},
    {{"c"}, MENU_CALL(RemoteUpdDwlUc)},
    {{"C"}, MENU_CALL(RemoteUpdDwlUcLoop)},
    {{"y"}, MENU_CALL(RemoteUpdVerUc)},
    {{"Y"}, MENU_CALL(RemoteUpdVerUcLoop)},
    {{"P", "p"}, MENU_CALL(AdjJ3mPllPhase)},
    {{"M", "m"}, MENU_CALL(RemoteUpdMdrPhase, st)},
    {{"S", "s"}, MENU_CALL(SaveJ3mFullFlash, st.bufs)},
    {{"L", "l"}, MENU_CALL(LoadJ3mFullFlash, st.bufs)},
    {{"E", "e"}, MENU_CALL(EraseJ3mFlashSlot)},
    {{"T", "t"}, MENU_CALL(RepeatJ3mFlashRead, st.bufs)},
    {{"R", "r"}, MENU_CALL(RemoteUpdRunMode, st)},
    {{"Q", "q"}, "RemoteUpdQuit", RemoteUpdQuit, MenuNext::kLeave},
};
constexpr Menu<J3mRemoteUpdState> kRemoteUpdMenu{.rows = kRemoteUpdRows, .keys = kRemoteUpdKeys};

}  // namespace

void ShowJ3mRemoteUpdMenu(int& reload) {
  J3mRemoteUpdState st{reload, plat::CurDir(), 0, {}};
  ToImageFolder();
  RunMenu(kRemoteUpdMenu, st);
}

std::span<const MenuKey<J3mRemoteUpdState>> ShowJ3mRemoteUpdMenuKeys() { return kRemoteUpdKeys; }
