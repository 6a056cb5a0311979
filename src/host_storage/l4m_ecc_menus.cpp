// The register menus of the storage module's two halves of the transfer engine:
// "Status Q4M receive / ECC_enc" (receive, striping and parity; the check of received
// transfer IDs) and "Status ECC_dec" (the transmit channels that skip one buffer and
// rebuild it from parity; the check of the rebuilt data). Their own register reads and
// writes go to the storage board's UDP service at gUdpRegOffset + register.
#include <cstdint>
#include <string>

#include "access/udp_access.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/mod_memory.h"
#include "host_storage/l4m_engine.h"
#include "host_storage/l4m_tf_menu.h"
#include "host_storage/l4m_tf_runs.h"
#include "host_storage/settings.h"
#include "platform/io.h"

// loop refers to the caller's display-loop flag, so a toggle outlives the menu; TfID and FillParam
// start at 0 on each call to L4m_EccEncMenu and carry over between keys.
struct L4mEccEncState {
  int Sx;
  int& loop;
  int n1KB, step1KB;
  int TfID = 0;
  int32_t FillParam = 0;
  bool quit = false;
};

// loop refers to the caller's flag as in the ECC_enc state; quit ends the loop that reruns the
// menu.
struct L4mEccDecState {
  int Sx;
  int& loop;
  int n1KB, step1KB;
  int32_t viewAddress = 0;  // the page viewer's, kept between its returns
  bool quit = false;
};

namespace {

constexpr int kEccValueCol = 22;
constexpr int kEccLoopMs = 40;
constexpr int kEccEncKeyRow = 19, kEccDecKeyRow = 18;
constexpr int kEccVerifyRow = 18;
constexpr int kEccPlain = 14, kEccGood = 10, kEccBad = 12;
constexpr int kEccAllIds = 10;
constexpr int kEccData = 4, kEccParity = 1;     // buffers of a transfer ID: n 4, N+ 1
constexpr int kEccChannelH = 4, kEccChannelF = 1;
// 1 KB block index of rebuild area 0; source S rebuilds at this base plus S x step1KB.
constexpr int32_t kEccRebuild1KB = 0x80000;
constexpr int kEccRebuildAreas = 4;
// For check area i, the buffer the channels leave out when they rebuild source i: S 0 without 2, S
// 1 without 3, S 2 without 1, S 3 without 0, hence {2, 3, 1, 0}.
constexpr int kEccRebuildIndex[kEccRebuildAreas] = {2, 3, 1, 0};
constexpr int32_t kEccClearWord = int32_t(0xBBBBBBBBu);
constexpr int32_t kEccTrigger = 0xF01;
constexpr int32_t kEccTxDebug = 0x23FC;  // transmit debug register
constexpr int kEccPassMs = 1000, kEccLoopTfMs = 10;
constexpr int32_t kEccViewStart = 0x400000;
constexpr const char* kEccViewTitle = "Add128B  TfBuf[0-7]=CLf/CRg  DskBuf[0-N+1]=Lf/Rg  RbldBuf=End";

// Register numbers are offsets from G.gUdpRegOffset, added as unsigned values.
uint32_t EccRd(int32_t reg) { return uint32_t(URd32(G.gUdpRegOffset + uint32_t(reg))); }
void EccWr(int32_t reg, int32_t value) { UWr32(G.gUdpRegOffset + uint32_t(reg), value); }

void EccSay(const std::string& line) { plat::Scr().PrintLine(line); }

// Verbose 1 (the failing blocks listed) for a key typed in lower case, 2 (every block)
// in upper case.
int EccVerbose() {
  // The key that chose the action: only a single lower-case letter gives 1; any other key gives 2.
  const std::string& key = MenuKeyPressed();
  return key.size() == 1 && key[0] >= 'a' && key[0] <= 'z' ? 1 : 2;
}

int32_t EccAsk(const std::string& prompt) { return ValHex(plat::Input(prompt)); }

// ---- ECC_enc ----

constexpr MenuRow kEccEncRows[] = {
    {2, 1, "-----------------------------"},
    {4, 1, " Mode register.....:           <M> Write Mode Reg           <V> Verify Buffer"},
    {0, 1, " Current Status....:           <Z> Clear All Flag           <A> Verify Auto  "},
    {0, 1, " Status Flag.......:           <F> Write Reset Flag Reg     <U> Dump Buffer  "},
    {0, 1, " Interrupt Flag....:           <I> Write Enbl Int Reg"},
    {0, 1, " ID register.......:                                 "},
    {0, 1, " Debug register....:           <D> Write Debug Reg"},
    {0, 1, " Top IrqCtl Status.:"},
    {12, 1, " Rx CRC Error......:"},
    {0, 1, " Rx overflow.......:"},
    {0, 1, " Rx pkt error......:"},
    {0, 1, " Rx pkt OK.........:"},
    {0, 1, " Rx Pause Frame....:"},
};

void EncTitle(L4mEccEncState& st) {
  plat::Scr().Locate(1, 1);
  plat::Scr().Print("Status Q4M receive / ECC_enc   Lp:" + Hex(uint32_t(st.loop)) + "   n1KB:" +
                    Hex(uint32_t(st.n1KB), 5));
}

void EncValues(L4mEccEncState&) {
  constexpr int32_t kPlainRegs[] = {kTfRxModeReg, kTfRxCurStatus, kTfRxFlags, kTfRxIrqFlags,
                                    kTfRxIdReg,   kTfRxDebug,     kTfStatus};
  constexpr int32_t kCounters[] = {kTfRxCrc, kTfRxOverflow, kTfRxPktErr, kTfRxPktOk, kTfRxPause};
  // The seven plain registers fill rows 4 to 10 in yellow; the counters fill rows 12 to 16, in
  // green when they are zero, the OK-packet counter always in green, and in red otherwise.
  for (int i = 0; i < 7; ++i) PrintAt(4 + i, kEccValueCol, kEccPlain, Hex(EccRd(kPlainRegs[i]), 8));
  for (int i = 0; i < 5; ++i) {
    const uint32_t v = EccRd(kCounters[i]);
    PrintAt(12 + i, kEccValueCol, kCounters[i] == kTfRxPktOk || v == 0 ? kEccGood : kEccBad, Hex(v, 8));
  }
  plat::Scr().SetFg(7);
}

// The cursor is parked on row 19, where the prompts and output of the next action appear.
void EncKeyRead(L4mEccEncState&) { plat::Scr().Locate(kEccEncKeyRow, 1); }

// The check of IDs 0 to 7 (TfID above 7) or of TfID alone, each seeded with ID x 256 +
// the running FillParam; one message with the total.
void EncVerifyIds(L4mEccEncState& st) {
  const int verbose = EccVerbose();
  const int first = st.TfID > kL4mTfLastId ? 0 : st.TfID;
  const int last = st.TfID > kL4mTfLastId ? kL4mTfLastId : st.TfID;
  int total = 0;
  for (int j = first; j <= last; ++j) {
    // Example: ID 3 with FillParam 5 gives seed 0x305; FillParam then becomes 6, so ID 4 gets
    // 0x406.
    const int32_t seed = int32_t(uint32_t(j) * 256 + uint32_t(st.FillParam));
    ++st.FillParam;
    int count = 0;
    // The ID goes into bits 16 and up of the transfer word; four data buffers and one parity
    // buffer per ID.
    L4m_ChkTf(st.Sx, st.n1KB, kEccData, kEccParity, j << 16, st.step1KB, seed, verbose, count);
    total += count;
    plat::Scr().Print(".");
  }
  if (total != 0) ErrMsg("Verify Q4m Transfer Failed! Ner:" + StrT(total));
}

void EncVerify(L4mEccEncState& st) {
  plat::Scr().Locate(kEccVerifyRow, 1);
  EccSay("Current TfID Buffer: " + Hex(uint32_t(st.TfID)));
  const std::string id = Trim(plat::Input("New TfID Buffer [0..7,A]"));
  // An empty answer moves on to the next ID; "A" gives 10 through ValHex and so checks every ID.
  st.TfID = id.empty() ? st.TfID + 1 : ValHex(id);
  EccSay("Current FillParam: " + Hex(uint32_t(st.FillParam)));
  const std::string parameter = Trim(plat::Input("FillParam in Hexa (TfID added automatically) (Nothing +1) "));
  // FillParam has already advanced once for each ID checked before, so an empty answer adds one
  // more to that.
  st.FillParam = parameter.empty() ? st.FillParam + 1 : ValHex(parameter);
  EncVerifyIds(st);
}

void EncVerifyAll(L4mEccEncState& st) {
  // With FillParam starting at 0 and rising by one for each ID, ID j gets seed j x 257: 0x000,
  // 0x101 ... 0x707.
  st.TfID = kEccAllIds;
  st.FillParam = 0;
  EncVerifyIds(st);
}

// The address starts at 0 on every reopening, so each return of the viewer other than Esc shows
// the first page again.
void EncDump() {
  for (;;) {
    int32_t address = 0;
    plat::KeyCode key;
    L4m_SelAdd1KB(kEccViewTitle, address, key);
    if (key == KeyEsc) return;
  }
}

// LeaveMenu ends RunMenu without setting quit, so the outer loop reruns with the other entry of
// the menus array.
void EncToggleLoop(L4mEccEncState& st) {
  st.loop = st.loop == 0 ? 1 : 0;
  LeaveMenu();
}

// Space writes the link clear value; q, Q and Esc set quit before leaving, so the outer loop also
// stops.
constexpr MenuKey<L4mEccEncState> kEccEncKeys[] = {
    {{"q", "Q", KeyEsc}, "quit", [](L4mEccEncState& st) { st.quit = true; }, MenuNext::kLeave},
    {{" "}, MENU_CALL(EccWr, kTfLinkCtl, kTfLinkClear)},
    {{"l", "L"}, MENU_CALL(EncToggleLoop, st)},
    {{"m", "M"}, MENU_CALL(EccWr, kTfRxModeReg, EccAsk("Value for Mode register (hexa)"))},
    {{"z", "Z"}, MENU_CALL(EccWr, kTfRxFlags, kTfRxFlagsClear)},
    {{"f", "F"}, MENU_CALL(EccWr, kTfRxFlags, EccAsk("Value for reset flag (hexa)"))},
    {{"i", "I"}, MENU_CALL(EccWr, kTfRxIrqFlags, EccAsk("Value for enable int (hexa)"))},
    {{"d", "D"}, MENU_CALL(EccWr, kTfRxDebug, EccAsk("Value for Debug register (hexa)"))},
    {{"u", "U"}, MENU_CALL(EncDump)},
    {{"v", "V"}, MENU_CALL(EncVerify, st)},
    {{"a", "A"}, MENU_CALL(EncVerifyAll, st)},
};

// [display-loop flag]: 1 reads and shows the values again every 40 ms while it waits.
constexpr Menu<L4mEccEncState> kEccEncMenus[2] = {
    {.rows = kEccEncRows, .keys = kEccEncKeys, .head = EncTitle, .afterKey = EncKeyRead, .refresh = EncValues},
    {.rows = kEccEncRows,
     .keys = kEccEncKeys,
     .head = EncTitle,
     .afterKey = EncKeyRead,
     .refresh = EncValues,
     .refreshMs = kEccLoopMs},
};

// ---- ECC_dec ----

constexpr MenuRow kEccDecRows[] = {
    {2, 1, "--------------"},
    {4, 1, " Ctl register Ch0..:           <0> Wr Ctl Reg Ch0        <P> Ch0 Pg0 init Param"},
    {0, 1, " Ctl register Ch1..:           <1> Wr Ctl Reg Ch1        <T> Trig Tf to Q4m    "},
    {0, 1, " ID register.......:                                     <2> Ch0 2Pg Tf ID1+ID3"},
    {0, 1, " Debug register....:           <D> Wr Debug Reg          <3> Ch1 2Pg Tf ID2+ID0"},
    {0, 1, "                                                         <4> Ch0-1 2Pg Tf ID0-3"},
    {0, 1, "                                                                               "},
    {0, 1, "                                                         <U> Dump DDR          "},
    {0, 1, "                                                         <K> Chk Rbld Buffer   "},
    {0, 1, "                                                         <C> Clr Rbld Buffer   "},
};

void DecTitle(L4mEccDecState& st) {
  plat::Scr().Locate(1, 1);
  plat::Scr().Print("Status ECC_dec    Lp:" + Hex(uint32_t(st.loop)));
}

// Rows 4 to 7: the two group control registers, the done register and the debug register, in the
// current colour.
void DecValues(L4mEccDecState&) {
  constexpr int32_t kRegs[] = {kTfTxGroup0, kTfTxGroup1, kTfTxDone, kEccTxDebug};
  plat::Screen& s = plat::Scr();
  for (int i = 0; i < 4; ++i) {
    s.Locate(4 + i, kEccValueCol);
    s.Print(Hex(EccRd(kRegs[i]), 8));
  }
}

void DecKeyRead(L4mEccDecState&) { plat::Scr().Locate(kEccDecKeyRow, 1); }

// One transmit channel of the keys 2, 3 and 4: source ID S rebuilt without buffer X
// into its rebuild area; G = 2 also sends it to the host.
struct EccChannel {
  int group, channel, S, X, G;
};
// Key 2 programs group 0: source 1 without buffer 3, and source 3 without buffer 0; key 3 does the
// same for group 1 with sources 2 and 0.
constexpr EccChannel kEccKey2[] = {{0, 0, 1, 3, 2}, {0, 1, 3, 0, 2}};
constexpr EccChannel kEccKey3[] = {{1, 0, 2, 1, 2}, {1, 1, 0, 2, 2}};
// All four channels, with G 1 on group 1, so only the group 0 channels also send to the host.
constexpr EccChannel kEccKey4[] = {{0, 0, 1, 3, 2}, {0, 1, 3, 0, 2}, {1, 0, 2, 1, 1}, {1, 1, 0, 2, 1}};

// Example: step1KB 0x100 and S 3 give 0x80300.
int32_t DecRebuildOf(const L4mEccDecState& st, int S) { return kEccRebuild1KB + S * st.step1KB; }

void DecProgram(const L4mEccDecState& st, const EccChannel& c) {
  // H 4 and F 1 on each channel; the source ID goes into bits 16 and up.
  L4m_SetTxChannel(st.Sx, c.group, c.channel, c.S, st.n1KB, kEccChannelH, kEccChannelF, c.X, c.G, c.S << 16,
                   st.step1KB, DecRebuildOf(st, c.S));
}

void DecGroup0(L4mEccDecState& st) {
  for (const EccChannel& c : kEccKey2) DecProgram(st, c);
  // The channels are programmed before the group's start is written.
  EccWr(kTfTxGroup0, kTfTxStart);
}

void DecGroup1(L4mEccDecState& st) {
  for (const EccChannel& c : kEccKey3) DecProgram(st, c);
  EccWr(kTfTxGroup1, kTfTxStart);
}

void DecAllChannels(L4mEccDecState& st) {
  ClrScr();
  for (const EccChannel& c : kEccKey4) {
    DecProgram(st, c);
    const int32_t rebuild = DecRebuildOf(st, c.S);
    // The 128-byte address is the 1 KB index times 8: area 0 is 0x80000, that is 0x400000, where
    // the U viewer starts.
    EccSay("Rbld 1KB: " + Hex(uint32_t(rebuild), 8) + "  128B: " + Hex(uint32_t(rebuild) * 8, 8));
  }
  EccWr(kTfTxGroup0, kTfTxStart);
  EccWr(kTfTxGroup1, kTfTxStart);
  plat::SleepFixed(kEccPassMs);
}

// Both groups restart about every 10 ms until Inkey returns a key; that key is consumed there and
// does not reach the menu.
void DecLoopTf() {
  ClrScr();
  EccSay("loop TF");
  do {
    EccWr(kTfTxGroup0, kTfTxStart);
    EccWr(kTfTxGroup1, kTfTxStart);
    plat::SleepKey(kEccLoopTfMs);
  } while (plat::Inkey().empty());
}

// Programs channel 0 of group 0 from the answers: the raid type goes where F goes, the bad buffer
// is X, G is 2, and the rebuild lands in area 0 whatever the ID.
void DecInitParam(L4mEccDecState& st) {
  const int idBuf = int(ValLng(plat::Input("IDBuf")));
  const int bad = int(ValLng(plat::Input("Bad1")));
  const int raid = int(ValLng(plat::Input("RaidType")));
  L4m_SetTxChannel(st.Sx, 0, 0, idBuf, st.n1KB, kEccChannelH, raid, bad, 2, idBuf << 16, st.step1KB,
                   kEccRebuild1KB);
}

// The rebuild areas cleared in the storage board's memory, where the channels rebuild,
// so that a later check cannot pass on data rebuilt before.
void DecClear(L4mEccDecState& st) {
  plat::Scr().Locate(16, 1);
  EccSay(" Clear DDR area used for Rebuid");
  // Every area's blocks, as many as TfRound gives for n1KB over four data buffers, are filled with
  // 0xBBBBBBBB words.
  const int blocks = TfRound(st.n1KB, kEccData);
  for (int i = 0; i < kEccRebuildAreas; ++i)
    for (int j = 0; j < blocks; ++j) TQ27m_FillDDR_1KB(st.Sx, kEccRebuild1KB + i * st.step1KB + j, 0, kEccClearWord, 0);
}

void DecCheck(L4mEccDecState& st) {
  const int verbose = EccVerbose();
  int total = 0;
  for (int i = 0; i < kEccRebuildAreas; ++i) {
    int count = 0;
    // Seed 257 x i is the seed that Verify Auto gives ID i, so area i is checked against the data
    // filled for ID i.
    L4m_ChkRebuild(st.Sx, st.n1KB, kEccData, kEccRebuildIndex[i], kEccRebuild1KB + i * st.step1KB, 257 * i,
                   verbose, count);
    total += count;
    plat::Scr().Print(".");
  }
  if (total != 0) ErrMsg("Verify Q4m Transfer Failed! Ner:" + StrT(total));
}

void DecDump(L4mEccDecState& st) {
  // Reset on each U key, but kept across the viewer's returns until Esc.
  st.viewAddress = kEccViewStart;
  for (;;) {
    plat::KeyCode key;
    L4m_SelAdd1KB(kEccViewTitle, st.viewAddress, key);
    if (key == KeyEsc) return;
  }
}

void DecToggleLoop(L4mEccDecState& st) {
  st.loop = st.loop == 0 ? 1 : 0;
  LeaveMenu();
}

constexpr MenuKey<L4mEccDecState> kEccDecKeys[] = {
    {{"q", "Q", KeyEsc}, "quit", [](L4mEccDecState& st) { st.quit = true; }, MenuNext::kLeave},
    {{"l", "L"}, MENU_CALL(DecToggleLoop, st)},
    {{"u", "U"}, MENU_CALL(DecDump, st)},
    {{"c", "C"}, MENU_CALL(DecClear, st)},
    {{"t", "T"}, MENU_CALL(EccWr, kTfTxGroup0, kEccTrigger)},
    {{"0"}, MENU_CALL(EccWr, kTfTxGroup0, EccAsk("Value for Ctl register Ch0 (hexa)"))},
    {{"1"}, MENU_CALL(EccWr, kTfTxGroup1, EccAsk("Value for Ctl register Ch1 (hexa)"))},
    {{"d", "D"}, MENU_CALL(EccWr, kEccTxDebug, EccAsk("Value for Debug register (hexa)"))},
    {{"p", "P"}, MENU_CALL(DecInitParam, st)},
    {{"2"}, MENU_CALL(DecGroup0, st)},
    {{"3"}, MENU_CALL(DecGroup1, st)},
    {{"4"}, MENU_CALL(DecAllChannels, st)},
    {{"5"}, MENU_CALL(DecLoopTf)},
    {{"k", "K"}, MENU_CALL(DecCheck, st)},
};

constexpr Menu<L4mEccDecState> kEccDecMenus[2] = {
    {.rows = kEccDecRows, .keys = kEccDecKeys, .head = DecTitle, .afterKey = DecKeyRead, .refresh = DecValues},
    {.rows = kEccDecRows,
     .keys = kEccDecKeys,
     .head = DecTitle,
     .afterKey = DecKeyRead,
     .refresh = DecValues,
     .refreshMs = kEccLoopMs},
};

}  // namespace

// RunMenu returns whenever a key leaves the menu; the loop reopens it with the refreshing or the
// still menu, depending on the flag, until quit.
void L4m_EccEncMenu(int Sx, int& displayLoop, int n1KB, int step1KB) {
  L4mEccEncState st{Sx, displayLoop, n1KB, step1KB};
  while (!st.quit) RunMenu(kEccEncMenus[st.loop != 0 ? 1 : 0], st);
}

void L4m_EccDecMenu(int Sx, int& displayLoop, int n1KB, int step1KB) {
  L4mEccDecState st{Sx, displayLoop, n1KB, step1KB};
  while (!st.quit) RunMenu(kEccDecMenus[st.loop != 0 ? 1 : 0], st);
}

// The key tables, exposed for the tests.
std::span<const MenuKey<L4mEccEncState>> L4mEccEncMenuKeys() { return kEccEncKeys; }
std::span<const MenuKey<L4mEccDecState>> L4mEccDecMenuKeys() { return kEccDecKeys; }
