/*
 * A test screen for block reads and writes on the selected module's processor bus, and for the two
 * byte memories behind the module's indirect command port. RunMenu drives the screen with
 * kHpsMenu. Before each draw, HpsHead refills the write pattern and reads the dump. HpsValues then
 * prints the settings, and each key runs its handler from kHpsKeys against the one HpsLwState.
 * Port writes send three command words with the strobe raised only in the middle one. Port reads
 * send the address with an idle strobe and then read a data register.
 */
#include "codec_base/hps_lw_menu.h"

#include <array>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

// Size of the wr and rd buffers, largest byte count and number of entries dumped on each draw.
constexpr int kHpsBufBytes = 16;
// The fill keys cover addresses 0 to 255, so only the low address byte of the command word
// changes.
constexpr int kHpsPortBytes = 256;
// Test-point registers: shown on every draw and written by the "T" and "P" keys.
constexpr uint32_t kHpsTpLow = 0x1004, kHpsTpHigh = 0x1005;
// Values of the command word's fourth byte: idle, then the strobe of DprPC or of Dpr8K.
constexpr int kHpsStrobeIdle = 0, kHpsStrobePc = 1, kHpsStrobeOwn = 2;
// Width code 2, which is the 32-bit case of the 0 to 3 codes that HpsBlockAccess derives from its
// digit.
constexpr int kHpsWidth32 = 2;
constexpr int kHpsLoopOnce = 0, kHpsLoop = 1, kHpsLoopRising = 2;

}  // namespace

// base is where block accesses go, dump is read on every draw (0 turns the dump off) and pattern
// selects what HpsFillPattern puts in wr.
struct HpsLwState {
  int base = 0x20000;
  int dump = 0x20000;
  int count = kHpsBufBytes;
  int loop = kHpsLoopOnce;
  // Pattern 4 gives bytes 00, 11, 22 … FF.
  int pattern = 4;
  // rd serves both block reads and the dump, so HpsHead overwrites the last read before the next
  // draw; that is why HpsBlockAccess makes readText at once.
  std::array<int32_t, kHpsBufBytes> wr{}, rd{};
  std::string wrText, readText, dumpText;
};

namespace {

// The command word in one 32-bit access: address low and high byte, data, strobe.
void HpsSendWord(int address, int data, int strobe) {
  // Address bits above 15 are dropped, e.g. address 0x1234, data 0x5A, strobe 1 gives {0x34, 0x12,
  // 0x5A, 1}.
  const std::array<int32_t, 4> word = {address & 0xFF, address >> 8 & 0xFF, data & 0xFF, strobe};
  VWrBlkLong(kHpsCommand, kHpsWidth32, int(word.size()), 4, word);
}

// Address and data stay the same in all three words, so only the strobe changes; the final idle
// word leaves the port at strobe 0.
void HpsWrite(int address, int data, int strobe) {
  HpsSendWord(address, data, kHpsStrobeIdle);
  HpsSendWord(address, data, strobe);
  HpsSendWord(address, data, kHpsStrobeIdle);
}

// No strobe is sent for a read; the word only sets the address, and the data register's byte is
// masked to 8 bits.
int HpsRead(int address, uint32_t dataReg) {
  HpsSendWord(address, 0, kHpsStrobeIdle);
  std::array<int32_t, 1> byte{};
  VRdBlk(dataReg, 0, 1, 1, byte, 0);
  return byte[0] & 0xFF;
}

}  // namespace

// These wrappers take references but never change address or data; the read wrappers only set
// result.
void Hps_WrDprPc(int& address, int& data) { HpsWrite(address, data, kHpsStrobePc); }
void Hps_RdDprPc(int& address, int& result) { result = HpsRead(address, kHpsPcData); }
void Hps_WrDpr8k(int& address, int& data) { HpsWrite(address, data, kHpsStrobeOwn); }
void Hps_RdDpr8k(int& address, int& result) { result = HpsRead(address, kHpsOwnData); }

namespace {

constexpr MenuRow kHpsRows[] = {
    {1, 1, "Test HPS lightweight access      <F1>..<F8> Select Module:"},
    {2, 1, "----------------------------"},
    {4, 1, " <A><Lf><Rg> BasAdd:                      <D> Fill DprPC"},
    {5, 1, " <T> Select TP_regl:                      <8> Fill Dpr8K"},
    {6, 1, " <P> Select TP_regh:                      <*> Dump Dpr"},
    {8, 1, " <0> Write  8-bit     <4> Read  8-bit     <N> Nbr Byte...:"},
    {9, 1, " <1> Write 16-bit     <5> Read 16-bit     <L> Loop Mode..:"},
    {10, 1, " <2> Write 32-bit     <6> Read 32-bit     <W> Write Pat..:"},
    {11, 1, " <3> Write 64-bit     <7> Read 64-bit     <U> Dump Add...:"},
    {13, 1, " <Up><Dn> WrPat..: "},
    {14, 1, " Data From Read..: "},
    {15, 1, " Dump ...........: "},
};

// Keeps the last w characters of Hex's text, so a wider value loses its high digits, e.g.
// 0x1234567 at width 6 shows 234567.
std::string HpsHex(uint32_t value, int w) {
  const std::string t = Hex(value, w);
  return t.substr(t.size() - size_t(w));
}

// Two digits and a blank for each of the first count bytes.
std::string HpsBytesText(const std::array<int32_t, kHpsBufBytes>& bytes, int count) {
  std::string t;
  // The count is capped at the buffer size, so a larger count cannot read past the array.
  for (int i = 0; i < count && i < kHpsBufBytes; ++i) t += HexByte(bytes[size_t(i)]) + " ";
  return t;
}

// Patterns 0 to 3 give that constant byte, 4 gives i*17 (00 to FF), 5 gives i*16 (00 to F0) and 6
// gives all FF. Any other value gives random bytes, with the generator reseeded from p before each
// fill. The fill runs on every draw, so a change by Up or Down shows at once.
void HpsFillPattern(HpsLwState& st) {
  const int p = st.pattern;
  if (p < 0 || p > 6) plat::Randomize(p);
  for (int i = 0; i < kHpsBufBytes; ++i) {
    int32_t b = 0;
    if (p >= 0 && p <= 3) b = p;
    else if (p == 4) b = i * 17;
    else if (p == 5) b = i * 16;
    else if (p == 6) b = 0xFF;
    else b = int32_t(plat::Rnd() * 256);
    st.wr[size_t(i)] = b;
  }
}

// Before the draw: the pattern and the dump.
void HpsHead(HpsLwState& st) {
  HpsFillPattern(st);
  st.wrText = HpsBytesText(st.wr, st.count);
  // A dump address of 0 turns the dump off and blanks its line.
  if (st.dump != 0) {
    VRdBlk(uint32_t(st.dump), kHpsWidth32, kHpsBufBytes, 4, st.rd, 0);
    st.dumpText = HpsBytesText(st.rd, kHpsBufBytes);
  } else {
    st.dumpText.clear();
  }
}

void HpsValues(HpsLwState& st) {
  // The module is shown 1-based, e.g. nMod 2 shows 3, and as "*" when none is selected.
  PrintAt(1, 60, 7, G.nMod < 0 ? "*" : Hex(uint32_t(G.nMod + 1), 1));
  PrintAt(4, 22, 7, HpsHex(uint32_t(st.base), 6));
  // The low register is shown in decimal and the high one in hex, matching how their prompts read
  // the typed value.
  PrintAt(5, 22, 7, StrZ(VRd8(kHpsTpLow), 2));
  PrintAt(6, 22, 7, "0x" + HexByte(VRd8(kHpsTpHigh)));
  PrintAt(8, 60, 7, StrZ(st.count, 2));
  PrintAt(9, 60, 7, StrS(st.loop));
  PrintAt(10, 60, 7, HexByte(st.pattern));
  PrintAt(11, 60, 7, HpsHex(uint32_t(st.dump), 6));
  PrintAt(13, 20, 7, st.wrText);
  PrintAt(14, 20, 7, st.readText);
  PrintAt(15, 20, 7, st.dumpText);
  // Because the text is cleared after printing, read bytes appear only on the draw that follows
  // the read.
  st.readText.clear();  // shown once
}

// A typed number, hexadecimal or decimal; false for an empty answer.
bool HpsAsk(const std::string& prompt, bool hex, int& value) {
  const std::string answer = Trim(plat::Input(prompt));
  if (answer.empty()) return false;
  value = hex ? ValHex(answer) : int(ValLng(answer));
  return true;
}

void HpsSelectModule() {
  // The module index is the distance of the key's second byte from F1's, so F1 gives 0 and F3
  // gives 2.
  const plat::KeyCode key = UCase(MenuKeyPressed());
  VSelMod(uint8_t(key[1]) - uint8_t(KeyF1.View()[1]));
}

void HpsFillPc() {
  // DprPC address i gets i, while Dpr8K gets i ^ 0xFF (address 0 gets 0xFF, 255 gets 0), so a dump
  // shows which memory answered.
  for (int i = 0; i < kHpsPortBytes; ++i) {
    int address = i, data = i;
    Hps_WrDprPc(address, data);
  }
}

void HpsFillOwn() {
  for (int i = 0; i < kHpsPortBytes; ++i) {
    int address = i, data = i ^ 0xFF;
    Hps_WrDpr8k(address, data);
  }
}

// Reads the first 16 bytes of each memory through the port, prints one line per memory and waits
// for a key.
void HpsDumpPorts() {
  plat::Screen& s = plat::Scr();
  std::string pc = "DprPC: ", own = "Dpr8K: ";
  for (int i = 0; i < kHpsBufBytes; ++i) {
    int address = i, value = 0;
    Hps_RdDprPc(address, value);
    pc += HexByte(value) + " ";
  }
  s.PrintLine(pc);
  for (int i = 0; i < kHpsBufBytes; ++i) {
    int address = i, value = 0;
    Hps_RdDpr8k(address, value);
    own += HexByte(value) + " ";
  }
  s.PrintLine(own);
  PressAnyKey();
}

void HpsSetTpLow() {
  int v = 0;
  if (HpsAsk("Select test point regl (dec):", false, v)) VWr8(kHpsTpLow, v);
}

void HpsSetTpHigh() {
  int v = 0;
  if (HpsAsk("Select test point regh (hexa):", true, v)) VWr8(kHpsTpHigh, v);
}

// A count outside 0 to 16 becomes 0: the buffers hold 16 bytes.
void HpsSetCount(HpsLwState& st) {
  // An empty answer keeps the old count.
  if (HpsAsk("Select Nbr of byte for access:", false, st.count) && (st.count < 0 || st.count > kHpsBufBytes))
    st.count = 0;
}

// The case of the key counts: from 0, "l" loops with a rising offset, "L" without.
void HpsLoopMode(HpsLwState& st, bool lower) {
  // Any running mode goes back to once, e.g. mode 2 with either key gives 0.
  st.loop = st.loop != kHpsLoopOnce ? kHpsLoopOnce : lower ? kHpsLoopRising : kHpsLoop;
}

void HpsSetPattern(HpsLwState& st) { HpsAsk("Select Write Pattern:", false, st.pattern); }
void HpsSetDump(HpsLwState& st) { HpsAsk("Select Address for Dump:", true, st.dump); }
void HpsSetBase(HpsLwState& st) { HpsAsk("Select Address (hexa 10D0, 4000, 2040):", true, st.base); }
// No bounds: the pattern may go below 0 or above 6 (random bytes) and the addresses may move
// anywhere.
void HpsMove(int& value, int by) { value += by; }

// "0" to "3" write, "4" to "7" read, in accesses of 1, 2, 4 or 8 bytes, the address
// stepping by the access. A count of 0 makes no access.
void HpsBlockAccess(HpsLwState& st) {
  const plat::KeyCode key = MenuKeyPressed();
  // Only "0" to "7" reach here, e.g. "6" gives a read with width code 2 and step 4, and "3" gives
  // a write with width code 3 and step 8.
  const int digit = key[0] - '0';
  const bool write = digit < 4;
  const int width = digit % 4, step = 1 << width;
  plat::Scr().Print("Current Access in Progress: " + key);
  int offset = 0;
  for (;;) {
    if (st.count > 0) {
      const uint32_t at = uint32_t(st.base + offset);
      if (write) VWrBlk(at, width, st.count, step, st.wr);
      else VRdBlk(at, width, st.count, step, st.rd, 0);
    } else if (st.loop != kHpsLoopOnce) {
      plat::WaitForKey();  // nothing to repeat: only the key that ends the loop
    }
    if (st.loop == kHpsLoopOnce) break;
    // The rising offset wraps at 256, so looped accesses start from base to base + 255.
    if (st.loop == kHpsLoopRising) offset = (offset + 1) & 0xFF;
    // The key is checked after each pass, so a loop always makes at least one pass.
    if (!plat::Inkey().empty()) break;
  }
  // The text is made now because HpsHead refills rd with the dump before the next draw.
  if (!write) st.readText = HpsBytesText(st.rd, st.count);
}

// F1 to F8 select module 0 to 7 (the screen compares keys upper-cased, which makes
// Ctrl-F4 and Ctrl-F5 read as F7 and F8).
constexpr MenuKey<HpsLwState> kHpsKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(HpsSelectModule)},
    {{"d", "D"}, MENU_CALL(HpsFillPc)},
    {{"8"}, MENU_CALL(HpsFillOwn)},
    {{"*"}, MENU_CALL(HpsDumpPorts)},
    {{"t", "T"}, MENU_CALL(HpsSetTpLow)},
    {{"p", "P"}, MENU_CALL(HpsSetTpHigh)},
    {{"n", "N"}, MENU_CALL(HpsSetCount, st)},
    {{"L"}, MENU_CALL(HpsLoopMode, st, false)},
    {{"l"}, MENU_CALL(HpsLoopMode, st, true)},
    {{"w", "W"}, MENU_CALL(HpsSetPattern, st)},
    {{"u", "U"}, MENU_CALL(HpsSetDump, st)},
    {{"a", "A"}, MENU_CALL(HpsSetBase, st)},
    {{KeyPgUp}, MENU_CALL(HpsMove, st.dump, kHpsBufBytes)},
    {{KeyPgDn}, MENU_CALL(HpsMove, st.dump, -kHpsBufBytes)},
    {{KeyUp}, MENU_CALL(HpsMove, st.pattern, 1)},
    {{KeyDown}, MENU_CALL(HpsMove, st.pattern, -1)},
    {{KeyLeft}, MENU_CALL(HpsMove, st.base, -1)},
    {{KeyRight}, MENU_CALL(HpsMove, st.base, 1)},
    {{"0", "1", "2", "3", "4", "5", "6", "7"}, MENU_CALL(HpsBlockAccess, st)},
    {{"q", "Q"}, MENU_QUIT},
};

constexpr Menu<HpsLwState> kHpsMenu{
    .rows = kHpsRows, .keys = kHpsKeys, .head = HpsHead, .tail = HpsValues, .cursorRow = 22, .cursorCol = 1};

}  // namespace

// The state is made afresh on each entry, so no setting carries over between visits.
void Tq27n_HpsLwMenu() {
  HpsLwState st;
  RunMenu(kHpsMenu, st);
}

std::span<const MenuKey<HpsLwState>> HpsLwMenuKeys() { return kHpsKeys; }
