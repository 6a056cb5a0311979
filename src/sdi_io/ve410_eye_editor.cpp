// The VE410 register, eye and PMA editors (ve410_editors.h): one loop, one key table,
// and a table of what each editor does differently (the road to the retimer, rows 4, 5
// and 18 to 22, the counters, the lanes of the eye scan, the hit map's set-up value).
#include <array>
#include <cstdint>
#include <string>

#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/channel_status.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/eom_map.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_debug.h"
#include "pic/tulp_com.h"
#include "pic/ve410_eom.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "sdi_io/settings.h"
#include "sdi_io/ve410_editors.h"
#include "sdi_io/zulp_ve410_menu.h"
#include "transceiver/eye_draw.h"
#include "transceiver/eye_scan.h"

// The types of the editors' state, which the tests see (ve410_editors.h): of no unnamed
// namespace.
enum class VeCounters : uint8_t { kNone, kChannels, kLinks };

// What an editor does differently.
struct VeVariant {
  bool zulp;           // the newer layer's link of the caller's Sx, else G.gTulpCh
  const char* row4;    // rows 4 and 5 of the legend
  const char* row5;
  bool swingAndPorts;  // the swing on row 4 and the PIC's port lines on row 5
  VeCounters counters;
  std::span<const char* const> lowRows;  // from row 18
  int eomValue;        // register 0x2A of the hit map's set-up
  int scanLanes;       // "O": 1 the editor's lane, 2 lanes 17 and 19
  bool linkCheck;      // on entry and after "R"
  int keptSlot;        // of the kept lane and eye setting
  int startLane;
};

// The lane and the eye setting of each editor, kept for the run.
struct VeKept {
  // lane -1 marks a slot never opened; RunVe410Editor then replaces it with the variant's
  // startLane. bw 3 is the eye setting handed to the eye scan and the automatic eye.
  int lane = -1, bw = 3;
};

namespace {

// Rows 1 to 3 of the legend, shared by every editor; rows 4 and 5 come from the variant, so the
// two older-layer boards show different rate keys there.
constexpr const char* kVeRows[] = {
    "           1:S2Tx 2:S1Tx 3:S1Rx 4:S2Rx   <E> DsEye    <K> QEye     <O> AEye",
    " HEO/VEO                                 <I> AdpMode  <P> Emph     <U> Upd",
    " STA/CTLE                                <C> CtlE     <A> VOD      <V> VEOM",
};
constexpr const char* kVeRow6 = "                                         <X> EParam   <R> ReIni    <N> DsCh";
constexpr const char* kVeRow7 = " PMA:                                    <7> Pol      <8> Param    <9> Param";
constexpr const char* kVeRow4of2S = " VEOM/                                   <G> 10G      <L> 3G       <H> 12G";
constexpr const char* kVeRow5of2S = "                                         <Z> Reset    < > ClrEr    <Y> AutoE";
constexpr const char* kVeRow4of2U2S = " VEOM/VOD                                <1> HD       <L> 3G       <H> 12G";
constexpr const char* kVeRow5of2U2S = " ABS/RLOS                                <Z> Reset    < > ClrEr    <Y> AutoE";
// Labels printed one per row from kVeLinkRow (18) down; the counter routines fill in the values
// beside them.
constexpr const char* kVeLow2S[] = {" Pvid PCnt  CrcCnt"};
constexpr const char* kVeLow2U2S[] = {" CRC Er", " OVF Er", " PKT Er", " PKT Ok", " PFR Er"};

// In VeVariant order: older layer, one counter row of channel errors, own lane only for "O", link
// check on, kept slot 0, first lane 20.
constexpr VeVariant kVe2S{false, kVeRow4of2S, kVeRow5of2S, false, VeCounters::kChannels, kVeLow2S, 0xC0, 1, true,
                          0, 20};
// Swing and port lines shown, stream-core link counters, lanes 17 and 19 for "O", link check on,
// slot 1, first lane 17.
constexpr VeVariant kVe2U2S{false, kVeRow4of2U2S, kVeRow5of2U2S, true, VeCounters::kLinks, kVeLow2U2S, 0x20, 2, true,
                            1, 17};
// Same legend and scan as 2U2S, but reached through the caller's Sx, without counters or link
// check, and with its own slot 2 so its lane never mixes with the others'.
constexpr VeVariant kVeZulp{true, kVeRow4of2U2S, kVeRow5of2U2S, true, VeCounters::kNone, kVeLow2U2S, 0x20, 2, false,
                            2, 17};

constexpr int kVeChannels = 4, kVePmaParams = 8;
// kVeValueCol is where the state values sit on rows 2, 3, 5 and 6; kVePromptClear and kVeRowBlank
// are how many columns of the prompt row are blanked after an answer.
constexpr int kVeValueCol = 78, kVePromptRow = 24, kVePromptClear = 38, kVeRowBlank = 78;
// Pixel position of the first eye; a second scanned lane is drawn kVeEyeStep pixels to its right.
constexpr int kVeEyeX = 310, kVeEyeY = 265, kVeEyeStep = 150;
constexpr int kVeScanLanes[] = {17, 19};
constexpr int kVeAddress = 0x30, kVeZulpBus = 0, kVeZulpPerRead = 16;
constexpr int kVeCounterRow = 19, kVeCounterCol = 3, kVeLinkRow = 18, kVeLinkCol = 13;

// Lives outside every opening, so the lane and the eye setting survive from one opening to the
// next; ResetVeKept, registered below, returns all three slots to their defaults.
std::array<VeKept, 3> veKept;
void ResetVeKept() { veKept = {}; }
Q3M_STATE_RESET(ResetVeKept);

}  // namespace

// One opening of an editor.
struct Ve410EditState {
  const VeVariant* v = &kVe2S;
  int Sx = 0;       // the link's selector (newer layer)
  int xcvrSx = 0;   // the selector of the PMA and eye routines
  // Points into veKept, so lane and bw changed here outlast this state.
  VeKept* kept = nullptr;
  int rate = 2;     // 1 SDI, 2 10G, 3 12G: the hit map's start row
  int step = 0;     // the CTLE step value
  int status = 1;   // the retimer rows shown
  int range = 2;    // vertical EOM range, 4 automatic
  int param = 0;    // the PMA parameter selected
  int autoEye = 0;
  int select = 0;   // 0 all channels, k channel k - 1
  // All three start true, so the first pass checks the link, draws the legend and reads the PMA
  // row.
  bool pmaRedraw = true, redraw = true, linkCheck = true;
  // Sized once by DimEyeMap and DimEomMap before the menu starts, then reused by every scan and
  // hit map.
  EyeMap eye;
  EomMap eom;
};

namespace {

// ---- The retimer ----

void VeRmw(const Ve410EditState& st, int reg, int mask, int value) {
  // The newer layer needs the link selector and bus; the older one takes only address, register,
  // mask and value.
  if (st.v->zulp) Zulp_I2cRmw(st.Sx, kVeZulpBus, kVeAddress, reg, mask, value);
  else Tulp_I2cRmw(kVeAddress, reg, mask, value);
}
// Writing 4 + channel to register 0xFF selects that channel's register set: channel 0 gives 0x04,
// channel 3 gives 0x07. Later reads and writes reach that channel.
void VeSelect(const Ve410EditState& st, int channel) { VeRmw(st, 0xFF, 0xFF, channel + 4); }
void VeRd(const Ve410EditState& st, int reg, int n, std::span<int32_t> data) {
  if (st.v->zulp) Zulp_I2cRd(st.Sx, kVeZulpBus, kVeAddress, reg, n, data);
  else Tulp_I2cRd(kVeAddress, reg, n, data);
}

struct VeWrite {
  int reg, mask, value;
};

// select 0 covers channels 0 to 3; select 2 gives first = last = 1.
int VeFirst(const Ve410EditState& st) { return st.select == 0 ? 0 : st.select - 1; }
int VeLast(const Ve410EditState& st) { return st.select == 0 ? kVeChannels - 1 : st.select - 1; }

// The writes on each channel from first to last, each channel selected first.
void VeWriteChannels(const Ve410EditState& st, int first, int last, std::initializer_list<VeWrite> writes) {
  // Each channel's writes follow its own select and keep their given order, which the
  // set-then-clear pairs below rely on.
  for (int c = first; c <= last; ++c) {
    VeSelect(st, c);
    for (const VeWrite& w : writes) VeRmw(st, w.reg, w.mask, w.value);
  }
}
void VeWriteRange(const Ve410EditState& st, std::initializer_list<VeWrite> writes) {
  VeWriteChannels(st, VeFirst(st), VeLast(st), writes);
}

// ---- One pass ----

void VeLinkCheck(Ve410EditState& st) {
  // Cleared before the variant check, so an editor without link check does not come back here on
  // every pass.
  st.linkCheck = false;
  if (!st.v->linkCheck) return;
  int type = kBrdType2S, ok = 0;
  Tulp_Chk_Com(type, ok);
}

// The clear also erases the PMA row, so pmaRedraw is set and the same pass repaints it.
void VeDrawStatic(Ve410EditState& st) {
  ClrScr();
  int row = 1;
  for (const char* text : kVeRows) PrintAt(row++, 1, 15, text);
  PrintAt(4, 1, 15, st.v->row4);
  PrintAt(5, 1, 15, st.v->row5);
  PrintAt(6, 1, 15, kVeRow6);
  PrintAt(7, 1, 15, kVeRow7);
  row = kVeLinkRow;
  for (const char* text : st.v->lowRows) PrintAt(row++, 1, 15, text);
  st.redraw = false;
  st.pmaRedraw = true;
}

// Channels sit seven columns apart from column 12 (channel 2 at column 26). Row 4 shows bits 6 and
// 5 of register 0x29, so 0x60 gives 3; the swing's low three bits of 0x2D go three columns further
// right.
void VeRetimerRows(const Ve410EditState& st) {
  std::array<int32_t, 2> b{};
  for (int c = 0; c < kVeChannels; ++c) {
    const int col = 7 * c + 12;
    VeSelect(st, c);
    VeRd(st, 0x27, 2, b);
    PrintAt(2, col, 14, HexByte(b[0]) + " " + HexByte(b[1]));
    VeRd(st, 0x02, 2, b);
    PrintAt(3, col, 14, HexByte(b[0]) + " " + HexByte(b[1]));
    VeRd(st, 0x29, 1, b);
    PrintAt(4, col, 14, HexByte(b[0] >> 5 & 3));
    if (st.v->swingAndPorts) {
      VeRd(st, 0x2D, 1, b);
      PrintAt(4, 7 * c + 15, 14, HexByte(b[0] & 7));
    }
  }
}

// Two port bits as "h  l": colour 14 both set, 10 both clear, 12 when they differ.
void VePortPair(int col, int value, int high, int low) {
  // Value 0x0C with bits 3 and 2 prints "1  1" in colour 14; with only bit 3 set it prints "1  0"
  // in colour 12.
  const int h = value >> high & 1, l = value >> low & 1;
  PrintAt(5, col, h && l ? 14 : !h && !l ? 10 : 12, StrT(h) + "  " + StrT(l));
}

void VePorts(const Ve410EditState& st) {
  const int a = st.v->zulp ? Zulp_PortA_Rd(st.Sx) : Tulp_PortA_Rd();
  const int b = st.v->zulp ? Zulp_PortB_Rd(st.Sx) : Tulp_PortB_Rd();
  VePortPair(27, a, 3, 2);
  VePortPair(34, b, 4, 3);
}

// The eight parameters of the kept lane, four columns apart from column 7, the selected one in
// colour 10. Read only when pmaRedraw is set, that is after a change.
void VePmaRow(Ve410EditState& st) {
  for (int k = 0; k < kVePmaParams; ++k) {
    int value = 0;
    Rd_Emphasis(st.xcvrSx, st.kept->lane, k, value);
    PrintAt(7, 4 * k + 7, k == st.param ? 10 : 14, StrZS(value, 2));
  }
  st.pmaRedraw = false;
}

// The menu's refresh, every 10 ms: link check and legend only when flagged, state values and live
// readings every pass.
void VePass(Ve410EditState& st) {
  if (st.linkCheck) VeLinkCheck(st);
  if (st.redraw) VeDrawStatic(st);
  PrintAt(2, kVeValueCol, 14, Hex(uint32_t(st.status)));
  PrintAt(3, kVeValueCol, 14, Hex(uint32_t(st.range)));
  PrintAt(5, kVeValueCol, 14, Hex(uint32_t(st.autoEye)));
  // VeChannelKey keeps select within 0 to 4, so it indexes the five letters: 0 shows A, 2 shows 2.
  PrintAt(6, kVeValueCol, 14, std::string(1, "A1234"[st.select]));
  // status set to 0 by "U" leaves the retimer rows at their last values.
  if (st.status == 1) VeRetimerRows(st);
  if (st.v->swingAndPorts) VePorts(st);
  if (st.pmaRedraw) VePmaRow(st);
  // The last argument 0 only shows the counters; VeClearCountersKey passes 1 to the same routines.
  switch (st.v->counters) {
    case VeCounters::kChannels: Tq27n_DisChErr(kVeCounterRow, kVeCounterCol, 0); break;
    case VeCounters::kLinks: Tq27n_DisLinkStat(kVeLinkRow, kVeLinkCol, 0); break;
    case VeCounters::kNone: break;
  }
}

// ---- Prompts ----

std::string VeAsk(const std::string& prompt) {
  // The cursor is placed first so the prompt and its echo appear on the prompt row.
  plat::Scr().Locate(kVePromptRow, 1);
  return plat::LineInput(prompt);
}
void VeBlankRow(int width) { PrintAt(kVePromptRow, 1, 7, std::string(size_t(width), ' ')); }
int VeDecimal(const std::string& text) { return int(Val(text)); }
// Read as "&H" and the text: its leading hexadecimal digits, 0 for none.
int VeHex(const std::string& text) {
  int32_t v = 0;
  HexValueAnswer(text, v);
  return v;
}

// ---- Keys ----

void VeEyeBox(Ve410EditState& st) {
  int left = 0, right = 0, centre = 0, down = 0, up = 0;
  TQ27m_EyeAuto(st.xcvrSx, st.kept->lane, st.kept->bw, left, right, centre, down, up, st.eye);
  DrawEyeBox(kVeEyeX, kVeEyeY, left, right, centre, down, up);
}

void VeParamKey(Ve410EditState& st) {
  // Right moves to the next parameter, Left to the previous, each stopping at 7 and 0.
  if (MenuKeyPressed() == KeyRight) st.param = st.param < kVePmaParams - 1 ? st.param + 1 : st.param;
  else st.param = st.param > 0 ? st.param - 1 : 0;
  st.pmaRedraw = true;
}

void VeStepKey(Ve410EditState& st) {
  int value = 0;
  Rd_Emphasis(st.xcvrSx, st.kept->lane, st.param, value);
  // Read, then written back one higher (Up) or lower (Down); with the automatic eye on, the box is
  // redrawn at once.
  TQ27m_Wr_Emphasis(st.xcvrSx, st.kept->lane, st.param, value + (MenuKeyPressed() == KeyUp ? 1 : -1));
  if (st.autoEye == 1) VeEyeBox(st);
  st.pmaRedraw = true;
}

void VeEyeScanKey(Ve410EditState& st) {
  for (int i = 0; i < st.v->scanLanes; ++i) {
    // One lane: the kept lane. Two: lanes 17 and 19, the second drawn 150 pixels to the right.
    const int lane = st.v->scanLanes == 1 ? st.kept->lane : kVeScanLanes[i];
    TQ27m_EyeScan(st.xcvrSx, lane, st.kept->bw, kEyeLimit, st.eye);
    DrawEye2x(kVeEyeX + kVeEyeStep * i, kVeEyeY, st.eye, kEyeDrawOnly, 0);
  }
}

void VeAutoEyeKey(Ve410EditState& st) { st.autoEye = st.autoEye == 0 ? 1 : 0; }

void VeEyeParamKey(Ve410EditState& st) {
  // Both answers go into the kept slot, so they carry over to the next opening of this editor.
  st.kept->lane = VeDecimal(VeAsk(" Input Eye_lch (0-20) "));
  VeBlankRow(kVeRowBlank);
  st.kept->bw = VeDecimal(VeAsk(" Input Eye_bw (0-3) "));
  VeBlankRow(kVeRowBlank);
  st.pmaRedraw = true;
}

// Cycles 0, 1, 2, 3, 4, 0: all channels, then channels 1 to 4 one at a time.
void VeChannelKey(Ve410EditState& st) { st.select = (st.select + 1) % (kVeChannels + 1); }

void VeReinitKey(Ve410EditState& st) {
  st.linkCheck = true;
  st.redraw = true;
}

void VeClearCountersKey(Ve410EditState& st) {
  switch (st.v->counters) {
    case VeCounters::kChannels: Tq27n_DisChErr(kVeCounterRow, kVeCounterCol, 1); break;
    case VeCounters::kLinks: Tq27n_DisLinkStat(kVeLinkRow, kVeLinkCol, 1); break;
    case VeCounters::kNone: break;
  }
}

// Resets the link's UART, then flips whether the retimer rows are read on each pass.
void VeUpdateKey(Ve410EditState& st) {
  if (st.v->zulp) Zulp_ComReset(st.Sx);
  else Tulp_ComReset();
  st.status = st.status == 1 ? 0 : 1;
}

// Back to text mode; the table's kLeave for this key then ends the menu.
void VeQuitKey(Ve410EditState&) { plat::Scr().OpenText(); }

void VeRangeKey(Ve410EditState& st) {
  st.range = VeDecimal(VeAsk(" Vertical EOM range(0,1,2,3,4=Auto)"));
  VeBlankRow(kVePromptClear);
}

void VeVodKey(Ve410EditState& st) {
  const int v = VeDecimal(VeAsk(" VOD (0-7)"));
  VeWriteRange(st, {{0x2D, 0x07, v}});
  VeBlankRow(kVePromptClear);
}

void VeEmphKey(Ve410EditState& st) {
  const int v = VeDecimal(VeAsk(" DeEmph (0-7)"));
  VeWriteRange(st, {{0x15, 0x07, v}});
  VeBlankRow(kVePromptClear);
}

void VeAdaptKey(Ve410EditState& st) {
  const int m = VeDecimal(VeAsk(" Adapt Manual Mode (0-3)"));
  // The mode goes into bits 6 and 5 of register 0x31 (2 gives 0x40); then bit 0 of 0x2F and bit 2
  // of 0x24 are each set and cleared again, per channel.
  VeWriteRange(st, {{0x31, 0x60, m << 5}, {0x2F, 0x01, 1}, {0x2F, 0x01, 0}, {0x24, 0x04, 0x04}, {0x24, 0x04, 0}});
  VeBlankRow(kVePromptClear);
}

void Ve10gKey(Ve410EditState& st) {
  st.rate = 2;
  ErrMsg("G mode to be done - Alternative Make reset");
}

// The rate set-up of all four channels, whatever the selection.
void VeRateSetUp(Ve410EditState& st, int rate, int r18) {
  // All four channels are written whatever the selection; rate also decides where the next hit map
  // starts. Bits 3 and 2 of 0x0A are set and then cleared last.
  st.rate = rate;
  VeWriteChannels(st, 0, kVeChannels - 1,
                  {{0x60, 0xFF, 0x57}, {0x61, 0xFF, 0xBB}, {0x62, 0xFF, 0x57}, {0x63, 0xFF, 0xBB}, {0x64, 0xFF, 0xFF},
                   {0x09, 0xFF, 0x04}, {0x18, 0xFF, r18}, {0x0A, 0x0C, 0x0C}, {0x0A, 0x0C, 0}});
}
// 3G and HD share rate 1 and differ only in the value written to register 0x18.
void Ve3gKey(Ve410EditState& st) { VeRateSetUp(st, 1, 0x20); }
void VeHdKey(Ve410EditState& st) { VeRateSetUp(st, 1, 0x30); }
void Ve12gKey(Ve410EditState& st) { VeRateSetUp(st, 3, 0x00); }

void VeRegWriteKey(Ve410EditState& st) {
  const int reg = VeHex(VeAsk(" Reg Add (hexa)"));
  VeBlankRow(kVeRowBlank);
  const int data = VeHex(VeAsk(" Data (hexa)"));
  // The full byte goes to all four channels, whatever the selection; an empty answer gives 0 for
  // register or data.
  VeWriteChannels(st, 0, kVeChannels - 1, {{reg, 0xFF, data}});
  VeBlankRow(kVePromptClear);
}

void VeResetKey(Ve410EditState& st) {
  // The reset value lands on the selected channels only, and rate 2 makes the next hit map start
  // at row 16.
  st.rate = 2;
  VeWriteRange(st, {{0x00, 0xFF, 0x0F}});
}

void VeCtle(Ve410EditState& st, int v) {
  // The manual equaliser: bits 6 and 5 of 0x31 cleared, then the low byte in 0x03, 0x3A and 0x40,
  // so 0x1A5 writes 0xA5.
  VeWriteRange(st, {{0x31, 0x60, 0}, {0x03, 0xFF, v & 0xFF}, {0x3A, 0xFF, v & 0xFF}, {0x40, 0xFF, v & 0xFF}});
}

void VeCtleKey(Ve410EditState& st) {
  VeCtle(st, VeHex(VeAsk(" Manual Ctle value (hexa)")));
  VeBlankRow(kVePromptClear);
}

void VeCtleStepKey(Ve410EditState& st) {
  VeCtle(st, st.step);
  // The step is written before it moves: the first "+" writes 0 and leaves 1. A step of -1 writes
  // 0xFF.
  st.step += MenuKeyPressed() == "+" ? 1 : -1;
}

// The retimer's hit maps of the selected channels, from the rate's start row; "EOM.txt"
// keeps the last one.
void VeHitMapsKey(Ve410EditState& st) {
  // Rate 1 (3G or HD) starts at row 60, rates 2 and 3 at row 16. SaveEomTxt rewrites the file for
  // each channel, so only the last stays.
  const int startRow = st.rate == 1 ? 60 : 16;
  for (int c = VeFirst(st); c <= VeLast(st); ++c) {
    if (st.v->zulp)
      Zulp_VE410_RdEom(st.Sx, kVeZulpBus, kVeAddress, c, st.range, st.v->eomValue, kVeZulpPerRead, st.eom);
    else Tulp_VE410_RdEom(c, st.range, st.v->eomValue, st.eom);
    DrawEomMap(c, startRow, st.eom, 0, 0);
    SaveEomTxt(st.eom);
  }
}

void VePolarityKey(Ve410EditState& st) {
  const std::string a = VeAsk(" Polarity (0 or 1)");
  // An empty answer writes nothing; any number but 0 sets bit 7 of register 0x1F, 0 clears it.
  if (!a.empty()) VeWriteRange(st, {{0x1F, 0x80, VeDecimal(a) == 0 ? 0 : 0x80}});
  VeBlankRow(kVePromptClear);
}

// Every entry but Q and Esc has kStay, so the editor stays open after the call.
constexpr MenuKey<Ve410EditState> kVeKeys[] = {
    {{KeyRight, KeyLeft}, MENU_CALL(VeParamKey, st), MenuNext::kStay},
    {{KeyUp, KeyDown}, MENU_CALL(VeStepKey, st), MenuNext::kStay},
    {{"o", "O"}, MENU_CALL(VeEyeScanKey, st), MenuNext::kStay},
    {{"k", "K"}, MENU_CALL(VeEyeBox, st), MenuNext::kStay},
    {{"y", "Y"}, MENU_CALL(VeAutoEyeKey, st), MenuNext::kStay},
    {{"x", "X"}, MENU_CALL(VeEyeParamKey, st), MenuNext::kStay},
    {{"n", "N"}, MENU_CALL(VeChannelKey, st), MenuNext::kStay},
    {{"r", "R"}, MENU_CALL(VeReinitKey, st), MenuNext::kStay},
    {{" "}, MENU_CALL(VeClearCountersKey, st), MenuNext::kStay},
    {{"u", "U"}, MENU_CALL(VeUpdateKey, st), MenuNext::kStay},
    {{"q", "Q", KeyEsc}, MENU_CALL(VeQuitKey, st), MenuNext::kLeave},
    {{"v", "V"}, MENU_CALL(VeRangeKey, st), MenuNext::kStay},
    {{"a", "A"}, MENU_CALL(VeVodKey, st), MenuNext::kStay},
    {{"p", "P"}, MENU_CALL(VeEmphKey, st), MenuNext::kStay},
    {{"i", "I"}, MENU_CALL(VeAdaptKey, st), MenuNext::kStay},
    {{"g", "G"}, MENU_CALL(Ve10gKey, st), MenuNext::kStay},
    {{"l", "L"}, MENU_CALL(Ve3gKey, st), MenuNext::kStay},
    {{"2"}, MENU_CALL(VeRegWriteKey, st), MenuNext::kStay},
    {{"1"}, MENU_CALL(VeHdKey, st), MenuNext::kStay},
    {{"h", "H"}, MENU_CALL(Ve12gKey, st), MenuNext::kStay},
    {{"z", "Z"}, MENU_CALL(VeResetKey, st), MenuNext::kStay},
    {{"c", "C"}, MENU_CALL(VeCtleKey, st), MenuNext::kStay},
    {{"+", "-"}, MENU_CALL(VeCtleStepKey, st), MenuNext::kStay},
    {{"e", "E"}, MENU_CALL(VeHitMapsKey, st), MenuNext::kStay},
    {{"7"}, MENU_CALL(VePolarityKey, st), MenuNext::kStay},
    // "8", "9" and every other key: the next pass.
    {{}, "none", nullptr, MenuNext::kStay},
};

// No clearing and no head or tail: VePass draws everything itself, with the cursor on the prompt
// row.
constexpr Menu<Ve410EditState> kVeMenu{.keys = kVeKeys,
                                       .clear = MenuClear::kNone,
                                       .cursorRow = kVePromptRow,
                                       .cursorCol = 1,
                                       .refresh = VePass,
                                       .refreshMs = 10};

// The first opening of a variant takes its startLane; later ones keep the lane that "X" set. The
// maps are sized before the graphics screen opens.
void RunVe410Editor(const VeVariant& v, int Sx, int xcvrSx) {
  VeKept& kept = veKept[size_t(v.keptSlot)];
  if (kept.lane < 0) kept.lane = v.startLane;
  Ve410EditState st;
  st.v = &v;
  st.Sx = Sx;
  st.xcvrSx = xcvrSx;
  st.kept = &kept;
  DimEyeMap(st.eye);
  DimEomMap(st.eom);
  ScreenInit();
  RunMenu(kVeMenu, st);
}

}  // namespace

std::span<const MenuKey<Ve410EditState>> Ve410EditKeys() { return kVeKeys; }

// The older-layer editors pass the selected module times 256 as the selector of the PMA and eye
// routines: module 2 gives 512.
void Tulp_Ve410EyeMenu() { RunVe410Editor(kVe2S, 0, G.nMod * 256); }
void Tulp_Ve410EyeMenu2() { RunVe410Editor(kVe2U2S, 0, G.nMod * 256); }
// The newer layer uses the caller's Sx for both the link and the PMA routines.
void Zulp_Ve410EyeMenu(int& Sx) { RunVe410Editor(kVeZulp, Sx, Sx); }
