/*
 * Sends the PIC's raw debug escape commands over either serial layer through SdiLink: port
 * direction, write and read. It also moves the Zulp UART between the application and debug rates
 * and checks a link by reading port A. Rate changes keep a fixed order: the switch command goes
 * out at the old rate, the transmit FIFO is drained between two pauses, and only then is the UART
 * reinitialised. The link check picks a row of expected port A bits by board type. For type 2 it
 * first enters debug mode through the application commands.
 */
#include "pic/sdi_debug.h"

#include "pic/settings.h"
#include "access/sx_road.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_board_info.h"
#include "pic/sdi_link.h"
#include "pic/tulp_com.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "platform/screen.h"

namespace {

constexpr int kPortA = 0x01, kPortB = 0x04, kPortC = 0x07;  // + 0 direction, 1 write, 2 read
constexpr char kToFast[] = "\x1B\x0C\x18";
constexpr int kSwitchPauseMs = 10;
// Upper bound on transmit status reads in DrainTx, so a FIFO that never empties cannot hang it.
constexpr int kDrainReads = 1001;
constexpr int kChkAttempts = 4;
constexpr int kChkShowMs = 500;
constexpr int kChkBg = 5, kChkFg = 15;

void PortSet(const SdiLink& link, int cmd, int value) {
  // Only the low byte of value is sent, as the third byte after ESC and the command.
  LinkPrint(link, 0, std::string{kSdiEsc, char(cmd), char(value & 0xFF)});
}

int PortRd(const SdiLink& link, int cmd) {
  LinkPrint(link, 0, std::string{kSdiEsc, char(cmd)});
  std::string answer;
  int error = 0;
  LinkWait(link, 0, 1, G.gSerTimeout, answer, error);
  return AnswerAt(answer, 0);
}

// Waits until the transmit FIFO is empty, so that the rate changes behind the last byte.
void DrainTx(int Sx, const char* routine) {
  // Each read that still finds bytes shows a message; after the last read it returns whether or
  // not the FIFO has emptied.
  for (int i = 0; i < kDrainReads; ++i) {
    int flag = 0, empty = 0;
    Zulp_ComTxStatus(Sx, flag, empty);
    // A selector that reaches no UART has no FIFO to wait for: its one refusal ends it.
    if (empty != 0 || !SxRoadOf(Sx)) return;
    ErrMsg(std::string(routine) + " - Wait due to FIFO not empty, Sx=0x" + Hex(uint32_t(Sx)));
  }
}

// A short message on row 24 that clears itself.
void FlashNote(const std::string& text) {
  // The first call shows the text; the second, with the same text, removes it after kChkShowMs.
  MsgLine(0, 24, kChkBg, kChkFg, text);
  plat::SleepFixed(kChkShowMs);
  MsgLine(1, 24, kChkBg, kChkFg, text);
}

struct ChkRow {
  int type;
  int baud;
  int mask, value;  // port A AND mask must read value
  const char* name;
};
// Type 2 is checked at the application baud because ChkCom only enters debug mode for it.
constexpr ChkRow kChkRows[] = {
    {4, kSdiDebugBaud, 0xFF, 0x1C, "DS"},
    {2, kSdiAppBaud, 0x0F, 0x08, "GS"},
    {3, kSdiDebugBaud, 0xFF, 0xAB, "LMH"},
};

void ChkCom(const SdiLink& link, int& type, int& result) {
  const std::string layer = LinkName(link);
  const ChkRow* row = nullptr;
  for (const ChkRow& r : kChkRows)
    if (r.type == type) row = &r;
  // An unmanaged type leaves result as the caller had it.
  if (!row) {
    FlashNote(layer + "_Chk_Com - Board Type not managed!" + Hex(uint32_t(type & 0xFF), 2));
    return;
  }
  LinkIni(link, row->baud);
  // The row was chosen from the caller's type before this point, so a different type from the
  // board information does not change which row is compared.
  if (row->type == 2) {
    int revision = 0, comp = 0, error = 0;
    std::string key, desc;
    if (link.tulp) {
      Tulp_RCmd_BrdInfo(0, type, revision, comp, key, desc, error);
      plat::Scr().PrintLine(desc);
      Tulp_RCmd_Debug();
    } else {
      Zulp_RCmd_BrdInfo(link.Sx, 0, type, revision, comp, key, desc, error);
      Zulp_RCmd_Debug(link.Sx);
    }
  }
  int got = 0;
  for (int attempt = 0; attempt < kChkAttempts; ++attempt) {
    // Stale bytes in the receive FIFO would be read as the port answer, so the link is reset
    // before each attempt that finds any.
    const int level = LinkLoc(link);
    if (level > 0) {
      Beep2();
      ErrMsg("Receive FIFO not empty " + StrS(level));
      LinkReset(link);
    }
    LinkPrint(link, 1, std::string{kSdiEsc, char(kPortA + 2)});
    std::string answer;
    int error = 0;
    LinkWait(link, 0, 1, G.gSerTimeout, answer, error);
    got = AnswerAt(answer, 0);
    // For GS, mask 0x0F and value 0x08: 0x38 matches, 0x30 does not.
    if ((got & row->mask) == row->value) {
      result = 1;
      return;
    }
  }
  // got holds the byte of the last attempt, or 0 when that attempt received nothing.
  FlashNote(layer + "_" + row->name + " Read PIC PA not ok " + Hex(uint32_t(got), 2));
  result = 0;
}

}  // namespace

void Zulp_PortA_Dir(int Sx, int value) { PortSet(ZulpLink(Sx), kPortA, value); }
void Zulp_PortA_Wr(int Sx, int value) { PortSet(ZulpLink(Sx), kPortA + 1, value); }
int Zulp_PortA_Rd(int Sx) { return PortRd(ZulpLink(Sx), kPortA + 2); }
void Zulp_PortB_Dir(int Sx, int value) { PortSet(ZulpLink(Sx), kPortB, value); }
void Zulp_PortB_Wr(int Sx, int value) { PortSet(ZulpLink(Sx), kPortB + 1, value); }
int Zulp_PortB_Rd(int Sx) { return PortRd(ZulpLink(Sx), kPortB + 2); }
void Zulp_PortC_Dir(int Sx, int value) { PortSet(ZulpLink(Sx), kPortC, value); }
void Zulp_PortC_Wr(int Sx, int value) { PortSet(ZulpLink(Sx), kPortC + 1, value); }
int Zulp_PortC_Rd(int Sx) { return PortRd(ZulpLink(Sx), kPortC + 2); }
void Tulp_PortA_Dir(int value) { PortSet(TulpLink(), kPortA, value); }
void Tulp_PortA_Wr(int value) { PortSet(TulpLink(), kPortA + 1, value); }
int Tulp_PortA_Rd() { return PortRd(TulpLink(), kPortA + 2); }
void Tulp_PortB_Dir(int value) { PortSet(TulpLink(), kPortB, value); }
void Tulp_PortB_Wr(int value) { PortSet(TulpLink(), kPortB + 1, value); }
int Tulp_PortB_Rd() { return PortRd(TulpLink(), kPortB + 2); }
void Tulp_PortC_Dir(int value) { PortSet(TulpLink(), kPortC, value); }
void Tulp_PortC_Wr(int value) { PortSet(TulpLink(), kPortC + 1, value); }
int Tulp_PortC_Rd() { return PortRd(TulpLink(), kPortC + 2); }

// The switch command still goes out at the application rate; reinitialising the UART before the
// drain would change the rate under its last bytes.
void Zulp_EnterDebug(int Sx) {
  Zulp_RCmd_Debug(Sx);
  Zulp_ComPrint(Sx, 0, kToFast);
  plat::SleepFixed(kSwitchPauseMs);
  DrainTx(Sx, "Zulp_EnterDebug");
  plat::SleepFixed(kSwitchPauseMs);
  Zulp_ComIni(Sx, kSdiDebugBaud);
}

// ESC CR is sent at the debug rate, and only after it has left the FIFO does the UART return to
// the application rate.
void Zulp_ExitDebug(int Sx) {
  Zulp_ComPrint(Sx, 1, kEscCr);
  plat::SleepFixed(kSwitchPauseMs);
  DrainTx(Sx, "Zulp_ExitDebug");
  plat::SleepFixed(kSwitchPauseMs);
  Zulp_ComIni(Sx, kSdiAppBaud);
}

void Zulp_Chk_Com(int Sx, int& type, int& result) { ChkCom(ZulpLink(Sx), type, result); }
void Tulp_Chk_Com(int& type, int& result) { ChkCom(TulpLink(), type, result); }
