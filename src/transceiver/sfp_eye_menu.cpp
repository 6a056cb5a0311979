// The SFP and retimer eye and PMA edit menu (retimer_screens.h). Text rows 1 to 7 hold
// the legend, the retimer channels' status and the PMA values of both lanes, row 18 and
// row 24 the link counters, the lanes' eye figures, the board status and the module
// temperature; the retimer maps are drawn from pixel row 122, the lanes' eyes from 265.
// The retimer is reached through the board PIC's I2C bridge, so the PIC stays in its
// debug mode but around the board's application commands.
#include <array>
#include <cmath>
#include <string>

#include "access/tq27m_dfe.h"
#include "access/tq27m_pll.h"
#include "access/tq27m_pma.h"
#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "fpga_module/id_eeprom.h"
#include "fpga_module/temp_sensor.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_ch_conf.h"
#include "pic/sdi_debug.h"
#include "pic/ve410_eom.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "transceiver/dfe_line.h"
#include "transceiver/eye_draw.h"
#include "transceiver/eye_scan.h"
#include "transceiver/gx_preset_update.h"
#include "transceiver/link_err_cnt.h"
#include "transceiver/retimer_screens.h"
#include "transceiver/settings.h"

// The menu's working state for one call.
struct SfpEyeState {
  // Copied from the caller's arguments on entry; only ret is handed back when the menu returns.
  int Sx = 0, bus = 0, address = 0, lch0 = 0, lch1 = 0, infoSel = 0;
  std::string boardText;
  int ret = 0;
  // Always one of lch0 and lch1. The X key swaps it, and its equality with lch0 picks the left eye
  // position (SeEyeX) and the highlighted PMA row.
  int lane = 0;           // the current lane
  int param = 0;          // selected PMA parameter 0 to 12
  // Chosen by the first letter of the Ctrl+F1 answer. Ctrl+F3's recalibration passes 1 for the
  // transmit side and 2 for the receive side.
  int side = 0;           // raw register side: 0 receive, 1 transmit
  int regAddr = 0x11E;    // raw register word address
  // The N key steps this inclusive range: 0-3, 0-1, 2-3, 0, 1, 2, 3 and back to 0-3. Upper-case N
  // jumps straight to 0-3. Bypass, adaptation, VOD, emphasis, CTLE, limiting, polarity, I2C
  // writes, resets and maps all walk it.
  int first = 0, last = 3;  // retimer channel range
  int range = 2;          // vertical EOM range, 4 automatic
  // The Y key cycles 0 to 3. Values 2 and 3 make every pass read the retimer maps. Value 3 draws
  // them in DrawEomMap mode 2, the others in mode 1. Value 1 re-measures the eye box after each
  // Up/Down step.
  int autoEye = 0;        // 0 off, 1 eye box, 2 maps every pass, 3 maps kept at their worst
  // Set to 8 by lower-case e and by S, and to 0x80 by upper-case E.
  int value2A = 8;        // retimer register 0x2A before a map
  int burst = 16;         // eye-monitor counts per read
  // Picks the map offset in SeRetimerMaps through index (rateClass - 1) & 3: class 1 gives 60, 2
  // gives 11, 3 gives 16 and 4 gives 20.
  int rateClass = 2;      // 1 to 4, from channel 3's rate registers
  // Counts SePass calls from 1. It sets when the board status runs (pass & statusMask ==
  // statusMask) and when the temperature runs (pass & 15 == 0).
  int pass = 0;
  // Either 31 or 7, set by bit 0x10 of Sx on entry. The board status then runs on passes 31, 63
  // and so on, or on 7, 15 and so on.
  int statusMask = 31;
  // Stays "xxxxx" unless the ID EEPROM check on entry returns ok == 1.
  std::string serial = "xxxxx";
  bool tempShown = false;
  // Filled on entry by TQ27m_GetTempCal on the PC and codec paths only. tempShown gates the
  // temperature line on the same condition.
  int tempRef = 0, tempCal = 0;
  // 255 also stands for a failed board-info command. SeBoardStatus shows channel status only for
  // types 5, 128 and 64.
  int brdType = 255;
  // redraw starts true, so the first pass clears the screen and prints the legend. pmaRows makes
  // the next pass reprint both PMA rows (SePmaRow reads 13 values per lane), so it is set only
  // after something that changes them.
  bool redraw = true, pmaRows = true;
  // Asked by the last key: retimer maps, lane eyes (fast when typed in lower case), the
  // prompt row cleared.
  bool mapsAsked = false, eyesAsked = false, eyesFast = false, clearPrompt = false;
};

namespace {

constexpr int kSeChannels = 4, kSeParams = 13;
// The prompt row is blanked with 38 spaces. Column 78 holds the range, auto-eye mode, channel
// range and lane values beside the legend.
constexpr int kSePromptRow = 24, kSePromptWidth = 38, kSeValueCol = 78;
// Pixel X of the lch0 and lch1 eyes. Every lane eye is drawn from pixel row 265.
constexpr int kSeEyeTop = 265, kSeEyeX0 = 310, kSeEyeX1 = 460;
constexpr int kSeTempRow = 24, kSeTempCol = 21;
constexpr int kSeCounterRow = 18, kSeCounterCol = 2;
// Passed to TQ27m_GetTempCal on entry as version, size and address of the calibration record.
constexpr int kSeTempVersion = 0xDA01, kSeTempSize = 24, kSeTempAddress = 256;
constexpr int kSeDfeTaps = 11;

// Printed on rows 1 to 7 from column 1 by SeDrawAll. The numeric fields are overprinted from
// column 12 (retimer status), column 2 (PMA rows) and column 78 (menu values).
constexpr const char* kSeRows[] = {
    " ....................................   <E> DsEye     <U> GxcUdp  <OK> AEye",
    " HEO/VEO                                <I> AdpMode  <PA> Emp/VOD  <F> ADFE",
    " STA/CTLE                              <CM> CtlE/LIM  <W> WrI2C    <V> VEOM",
    " EMP/LVOD                               <T> Two_AEye  <R> RCmdIni  <8> Param",
    " PO1 PO2 PR1 PR2 VO DC AC G T R B S E   <S> Six_Eye   <Z> Res/10G  <Y> AutoE",
    "                                       <1L> 1G5/3G   <6H> 6G/12G   <N> DsCh",
    "                                       <BG> Byp/Gbe  <D2> 10/12.5  <X> EyLch",
};

// The buffers that live for the whole run: the I2C read buffer and the eye buffer,
// which holds a lane's eye map or a retimer's map.
struct SeBuffers {
  // SeRd reads at most two registers in this file, so only the first entries are used.
  std::array<int32_t, 11> rd{};
  EomMap eye;
};
// Shared by SeRd, the retimer maps and the lane eyes. Each reader overwrites what the previous one
// left.
SeBuffers seBuffers;
// Restores defaults and re-dimensions the eye map. Registered with Q3M_STATE_RESET.
void ResetSeBuffers() {
  seBuffers = SeBuffers{};
  DimEomMap(seBuffers.eye);
}
Q3M_STATE_RESET(ResetSeBuffers);
SeBuffers& SeBuf() { return seBuffers; }

// ---- The retimer ----

void SeSelect(const SfpEyeState& st, int c) { Zulp_I2cRmw(st.Sx, st.bus, st.address, 0xFF, 0xFF, c + 4); }
// Acts on whichever channel the last SeSelect chose, so callers select first.
void SeRmw(const SfpEyeState& st, int reg, int mask, int value) {
  Zulp_I2cRmw(st.Sx, st.bus, st.address, reg, mask, value);
}
// n registers from reg of the selected channel into the read buffer.
std::array<int32_t, 11>& SeRd(const SfpEyeState& st, int reg, int n) {
  // Returns the shared buffer itself. A later SeRd overwrites values already taken from an earlier
  // call, and SeRetimerStatus relies on this by reusing the reference.
  std::array<int32_t, 11>& rd = SeBuf().rd;
  Zulp_I2cRd(st.Sx, st.bus, st.address, reg, n, rd);
  return rd;
}

struct SeWrite {
  int reg, mask, value;
};

// The writes on each channel of the range, each channel selected first.
void SeEachChannel(const SfpEyeState& st, std::initializer_list<SeWrite> writes) {
  // Inclusive range. For each channel, the select is followed by all writes in list order.
  for (int c = st.first; c <= st.last; ++c) {
    SeSelect(st, c);
    for (const SeWrite& w : writes) SeRmw(st, w.reg, w.mask, w.value);
  }
}

// The rate class from channel 3's rate registers (channel 3 selected).
int SeRateClass(const SfpEyeState& st) {
  // Channel 3 is selected because SeRetimerStatus's loop ends on it.
  const std::array<int32_t, 11>& rd = SeRd(st, 0x60, 2);
  // Little-endian word from 0x60/0x61. For example rd[0]=0x57 and rd[1]=0xBB give 0xBB57, the word
  // the 1, L, 6 and H rate keys program.
  const int w = (rd[1] & 0xFF) << 8 | (rd[0] & 0xFF);
  const int d = SeRd(st, 0x18, 1)[0] >> 4 & 0xF;
  const int o = SeRd(st, 0x09, 1)[0] & 0xFF;
  // Checks run in order. With register 0x09 = 4 and a 0x18 high nibble of 0, the H key (0xBB57)
  // gives 3, the 2 key (0xC074) gives 4 and the D key (0xB390) gives 2. A 0x09 of 0 always gives
  // 2. Anything else, such as G's 0xB200 with nibble 3, gives 1.
  if (o == 4 && d == 0 && w == 0xBB57) return 3;
  if (o == 4 && d == 0 && w == 0xC074) return 4;
  if (o == 0) return 2;
  if (o == 4 && d == 0 && w == 0xB390) return 2;
  return 1;
}

// ---- One pass ----

void SeBoardStatus(SfpEyeState& st) {
  // The board command needs the PIC out of debug mode, and the retimer reads that follow this call
  // need it back in.
  Zulp_ExitDebug(st.Sx);
  PrintAt(24, 2, 15, "SFP:");
  int ch0 = -1;
  // Board type 5 shows channel 2. Type 128 shows 2 when lch0 is 18, else 0. Type 64 shows lch0
  // rounded down to even, for example 7 gives 6. Other types print only "SFP:".
  if (st.brdType == 5) ch0 = 2;
  else if (st.brdType == 128) ch0 = st.lch0 == 18 ? 2 : 0;
  else if (st.brdType == 64) ch0 = st.lch0 & 0xFE;
  if (ch0 >= 0) {
    // Zulp_ChStatusTxt fills up to 32 entries; only the first two are shown.
    std::array<int, 32> colours{};
    std::array<std::string, 32> texts;
    Zulp_ChStatusTxt(st.Sx, st.brdType, 2, ch0, 0, colours, texts);
    PrintAt(24, 6, colours[0], " " + texts[0]);
    plat::Scr().SetFg(colours[1]);
    // Continues at the cursor left by the PrintAt above, in the second entry's colour.
    plat::Scr().Print(" " + texts[1]);
  }
  Zulp_EnterDebug(st.Sx);
}

void SeDrawAll(SfpEyeState& st) {
  ClrScr();
  int row = 1;
  for (const char* text : kSeRows) PrintAt(row++, 1, 15, text);
  // The board text past its tenth character starts at column 11. Its first ten characters then go
  // at column 1 in colour 13, over the dotted area of legend row 1.
  if (st.boardText.size() > 10) PrintAt(1, 11, 15, st.boardText.substr(10));
  PrintAt(1, 1, 13, st.boardText.substr(0, 10));
  st.redraw = false;
  // A cleared screen lost the PMA rows, so they are reprinted in the same pass.
  st.pmaRows = true;
}

// A single channel shows its 1-based number, for example first = last = 2 gives "3 ". 0-1 gives
// "12", 2-3 gives "34", and anything else (the full 0-3 range) gives "A ".
std::string SeRangeText(const SfpEyeState& st) {
  if (st.first == st.last) return std::to_string(st.first + 1) + " ";
  if (st.first == 0 && st.last == 1) return "12";
  if (st.first == 2 && st.last == 3) return "34";
  return "A ";
}

void SeRetimerStatus(SfpEyeState& st) {
  // Reads all four channels each pass, whatever the chosen range, in 7-column blocks from column
  // 12.
  for (int c = 0; c < kSeChannels; ++c) {
    const int col = 12 + 7 * c;
    SeSelect(st, c);
    std::array<int32_t, 11>& rd = SeRd(st, 0x27, 2);
    PrintAt(2, col, 14, HexByte(rd[0]) + " " + HexByte(rd[1]));
    // Refills the same buffer that rd refers to, so the next line prints registers 0x02/0x03.
    SeRd(st, 0x02, 2);
    PrintAt(3, col, 14, HexByte(rd[0]) + " " + HexByte(rd[1]));
    const int emph = SeRd(st, 0x15, 1)[0];
    // Shows register 0x15 in the 0-15 form the P key takes. For example, P answer 13 writes 0x46,
    // which reads back as (6 << 1) | 1 = 13.
    PrintAt(4, col, 14, HexByte((emph & 7) << 1 | (emph >> 6 & 1)));
    const int vod = SeRd(st, 0x2D, 1)[0] & 7;
    const int limiting = SeRd(st, 0x13, 1)[0] >> 2 & 1;
    // Prints two hex digits three columns on: bit 2 of register 0x13 (limiting), then the 3-bit
    // VOD. For example "15" means limiting on and VOD 5.
    PrintAt(4, 15 + 7 * c, 14, Hex(uint32_t(limiting)) + Hex(uint32_t(vod)));
  }
  // Runs with channel 3 still selected from the loop. The lower-case z reset also relies on
  // channel 3 staying selected after this pass.
  st.rateClass = SeRateClass(st);
}

void SePmaRow(const SfpEyeState& st, int row, int lane) {
  // Columns follow the legend headings. Parameters 0-3 are signed at 2, 6, 10 and 14. Parameters
  // 4-6 are at 18, 21 and 24. Parameters 7-12 are single digits at 27 to 37. The selected
  // parameter of the current lane shows in colour 10.
  for (int k = 0; k < kSeParams; ++k) {
    int value = 0;
    Rd_Emphasis(st.Sx, lane, k, value);
    const int fg = k == st.param && lane == st.lane ? 10 : 14;
    if (k < 4) PrintAt(row, 4 * k + 2, fg, StrZS(value, 2));
    else if (k < 7) PrintAt(row, 3 * k + 6, fg, StrZ(value, 2));
    else PrintAt(row, 2 * k + 13, fg, StrZ(value, 1));
  }
}

void SeTemperature(const SfpEyeState& st) {
  PrintAt(kSeTempRow, kSeTempCol, 15, "T/N: ");
  int degrees = 0;
  std::string text;
  TQ27m_RdTempCalStr(st.Sx, st.tempRef, st.tempCal, degrees, text);
  // Red outside 10 to 60 degrees, green otherwise.
  plat::Scr().SetFg(degrees < 10 || degrees > 60 ? 12 : 10);
  plat::Scr().Print(text + "\xF8");
  plat::Scr().SetFg(10);
  plat::Scr().Print(" " + st.serial);
}

// What the last key asked for, after it: the retimer maps (also every pass in the
// automatic map modes), the lanes' eyes, the prompt row cleared.
void SeRetimerMaps(SfpEyeState& st) {
  static constexpr int kOffsets[] = {60, 11, 16, 20};
  // Only auto-eye mode 3 keeps each map at its worst (mode 2). Key-requested maps and mode 2 draw
  // plain maps.
  const int mode = st.autoEye == 3 ? 2 : 1;
  const int offset = kOffsets[(st.rateClass - 1) & 3];
  for (int c = st.first; c <= st.last; ++c) {
    // Each channel's map is read into the shared eye buffer and drawn before the next channel
    // overwrites it.
    Zulp_VE410_RdEom(st.Sx, st.bus, st.address, c, st.range, st.value2A, st.burst, SeBuf().eye);
    DrawEomMap(c, offset, SeBuf().eye, mode, c);
  }
}

void SeLaneEyes(const SfpEyeState& st) {
  EomMap& eye = SeBuf().eye;
  for (int i = 0; i < 2; ++i) {
    const int lane = i == 0 ? st.lch0 : st.lch1, col = i == 0 ? 41 : 60;
    // Lower-case t and s ask for the fast scan. Both lanes share the eye buffer, so each is drawn
    // before the second scan.
    if (st.eyesFast) TQ27m_EyeScanFast(st.Sx, lane, 0, kEyeLimit, eye);
    else TQ27m_EyeScan(st.Sx, lane, 0, kEyeLimit, eye);
    DrawEye2x(i == 0 ? kSeEyeX0 : kSeEyeX1, kSeEyeTop, eye, kEyeDrawOnly, 0);
    int openUp = 0, openLow = 0, lowUp = 0, lowLow = 0, h = 0, v = 0;
    EyeStats(eye, openUp, openLow, lowUp, lowLow, h, v);
    // Radius of a circle with the counted area. For example, 314 open points give r1 = 10, and
    // 1256 open plus low points give r2 = 20 and d = 10.
    const float r1 = std::sqrt(float(openUp + openLow) / 3.14f);
    const float r2 = std::sqrt(float(openUp + openLow + lowUp + lowLow) / 3.14f);
    const float d = r2 - r1;
    // Row 24 shows the lower-half counts, h and r1. Row 18 shows the upper-half counts, v and d,
    // in column 41 for lch0 and column 60 for lch1.
    PrintAt(24, col, 7, StrS(openLow) + StrS(lowLow) + StrS(h) + " " + StrReal(r1, 2, 1, ""));
    PrintAt(18, col, 7, StrS(openUp) + StrS(lowUp) + StrS(v) + " " + StrReal(d, 2, 1, ""));
  }
}

// Key handlers only raise flags. The work runs at the start of the next pass, maps before eyes,
// because both use the one eye buffer. eyesFast is not cleared, but every key that sets eyesAsked
// also sets it.
void SeAfterKey(SfpEyeState& st) {
  if (st.mapsAsked || st.autoEye == 2 || st.autoEye == 3) SeRetimerMaps(st);
  if (st.eyesAsked) SeLaneEyes(st);
  if (st.clearPrompt) PrintAt(kSePromptRow, 1, 7, std::string(kSePromptWidth, ' '));
  st.mapsAsked = st.eyesAsked = st.clearPrompt = false;
}

// The end of the last pass (what its key asked for), then this pass up to the key.
void SePass(SfpEyeState& st) {
  SeAfterKey(st);
  ++st.pass;
  // pass is incremented first, so the first board status comes on pass 31 (or pass 7 when the mask
  // is 7).
  if ((st.pass & st.statusMask) == st.statusMask) SeBoardStatus(st);
  if (st.redraw) SeDrawAll(st);
  PrintAt(3, kSeValueCol, 14, Hex(uint32_t(st.range)));
  PrintAt(5, kSeValueCol, 14, Hex(uint32_t(st.autoEye)));
  PrintAt(6, kSeValueCol, 14, SeRangeText(st));
  PrintAt(7, kSeValueCol, 14, StrZ(st.lane, 2));
  SeRetimerStatus(st);
  if (st.pmaRows) {
    SePmaRow(st, 6, st.lch0);
    SePmaRow(st, 7, st.lch1);
    plat::Scr().SetFg(7);
    st.pmaRows = false;
  }
  // Only when tempShown (the PC and codec paths), on passes 16, 32 and so on.
  if ((st.pass & 15) == 0 && st.tempShown) SeTemperature(st);
  // Updates the link counters every pass. The last argument 0 leaves them uncleared; the space key
  // passes 1.
  TQ27m_LinkErrCnt(st.Sx, kSeCounterRow, kSeCounterCol, st.infoSel, 0);
}

// ---- Prompts ----

// A line typed at the prompt row after it is cleared.
std::string SeAsk(const std::string& prompt) {
  // Clears the prompt row first so an earlier message cannot stay beside the new prompt.
  PrintAt(kSePromptRow, 1, 7, std::string(kSePromptWidth, ' '));
  plat::Scr().Locate(kSePromptRow, 1);
  return plat::LineInput(prompt);
}

// A whitespace-only answer counts as blank here. Prompts checked with empty() instead pass such an
// answer on to be parsed.
bool SeBlank(const std::string& text) { return LTrim(text).empty(); }
int SeDecimal(const std::string& text) { return int(Val(text)); }
// A hexadecimal answer, as "&H" and the text reads: its leading digits, 0 for none.
int SeHex(const std::string& text) {
  int32_t v = 0;
  HexValueAnswer(text, v);
  return v;
}

// The text stays until the pass after the next key, when SeAfterKey blanks the row.
void SeSay(SfpEyeState& st, const std::string& text) {
  PrintAt(kSePromptRow, 1, 7, text);
  st.clearPrompt = true;
}

char SeSideLetter(const SfpEyeState& st) { return st.side == 1 ? 'T' : 'R'; }

// ---- Keys ----

void SeRegAddrKey(SfpEyeState& st) {
  const std::string a = UCase(SeAsk(" PMA Add Reg in R/T+hexa [" + std::string(1, SeSideLetter(st)) +
                                    Hex(uint32_t(st.regAddr), 3) + "] ?"));
  st.clearPrompt = true;
  // An answer like "T11E" sets transmit side and word 0x11E. An answer not starting with T or R
  // keeps both. A bare "T" sets the side and address 0.
  if (a.empty() || (a[0] != 'T' && a[0] != 'R')) return;
  st.side = a[0] == 'T' ? 1 : 0;
  st.regAddr = SeHex(a.substr(1));
}

void SeRegValueKey(SfpEyeState& st) {
  int32_t value = 0;
  // The register's current value becomes the default in brackets. An empty answer writes nothing.
  TQ27m_RdXcvrReg(st.Sx, st.lane, st.side, st.regAddr, value);
  const std::string a = SeAsk(" PMA " + std::string(1, SeSideLetter(st)) + Hex(uint32_t(st.regAddr), 3) +
                              ", Value hexa [" + HexByte(value) + "] ?");
  st.clearPrompt = true;
  if (!a.empty()) TQ27m_WrXcvrReg(st.Sx, st.lane, st.side, st.regAddr, SeHex(a));
}

void SeRecalKey(SfpEyeState& st) {
  SeSay(st, " User Recalibration");
  TQ27m_Recal(st.Sx, st.lane, st.side == 1 ? 1 : 2);
  plat::SleepKey(1000);
}

void SeDumpKey(SfpEyeState& st) {
  SeSay(st, " PMA Reg Dump -> DumpPMA.txt");
  TQ27m_DumpXcvrRegs(st.Sx, st.lane, "DumpPMA.txt");
  plat::SleepKey(1000);
}

void SeGxcKey(SfpEyeState& st) {
  Zulp_ExitDebug(st.Sx);
  // Bits 8-10 of Sx give the module's bit, placed in the first or second pattern field by whether
  // the current lane is lch0. The board command runs outside debug mode, and the full redraw
  // repaints what the configuration screen changed.
  const int m = st.Sx >> 8 & 7;
  const ModEnPat pat = st.lane == st.lch0 ? ModEnPat{1 << m, 0} : ModEnPat{0, 1 << m};
  int preset = 1;
  Zulp_SelGxcCfg(st.Sx, pat, preset, 3);
  st.redraw = true;
  Zulp_EnterDebug(st.Sx);
}

void SeDfeKey(SfpEyeState& st) {
  TQ27m_DfeMenu(st.Sx, st.lane, 24, 2, kSeCounterRow, kSeCounterCol, st.infoSel);
}

void SeRecalLanesKey(SfpEyeState& st) {
  TQ27m_RecalLane(st.Sx, st.lch0);
  TQ27m_RecalLane(st.Sx, st.lch1);
  SeSay(st, " UsrCal Lch=" + StrZ(st.lch0, 2) + "/" + StrZ(st.lch1, 2));
  plat::SleepKey(500);
}

void SeDfeAdaptKey(SfpEyeState& st) {
  // Lower-case f adapts the current lane only; upper-case F adapts both lanes.
  if (MenuKeyPressed() == "f") {
    TQ27m_DfeAdapt(st.Sx, st.lane, kSeDfeTaps);
    SeSay(st, " Trig Arria DFE Lch=" + StrZ(st.lane, 2));
  } else {
    TQ27m_DfeAdapt(st.Sx, st.lch0, kSeDfeTaps);
    TQ27m_DfeAdapt(st.Sx, st.lch1, kSeDfeTaps);
    SeSay(st, " Trig Arria DFE Lch=" + StrZ(st.lch0, 2) + "/" + StrZ(st.lch1, 2));
  }
  plat::SleepKey(500);
}

void SeBypassKey(SfpEyeState& st) { SeEachChannel(st, {{0x1E, 0xE0, 0}, {0x09, 0x20, 0x20}, {0x3F, 0x80, 0x80}}); }

void SeLaneKey(SfpEyeState& st) {
  // If lch0 equals lch1 the lane does not change.
  st.lane = st.lane == st.lch0 ? st.lch1 : st.lch0;
  st.pmaRows = true;
}

void SeParamKey(SfpEyeState& st) {
  // Right moves the selection up and Left moves it down, clamped to parameters 0 to 12 without
  // wrapping.
  if (MenuKeyPressed() == KeyRight) st.param = st.param < kSeParams - 1 ? st.param + 1 : st.param;
  else st.param = st.param > 0 ? st.param - 1 : 0;
  st.pmaRows = true;
}

int SeEyeX(const SfpEyeState& st) { return st.lane == st.lch0 ? kSeEyeX0 : kSeEyeX1; }

void SeEyeBox(SfpEyeState& st) {
  int left = 0, right = 0, centre = 0, down = 0, up = 0;
  // Measures the current lane's eye with TQ27m_EyeAuto and outlines it at that lane's eye
  // position, from pixel row 265.
  TQ27m_EyeAuto(st.Sx, st.lane, 0, left, right, centre, down, up, SeBuf().eye);
  DrawEyeBox(SeEyeX(st), kSeEyeTop, left, right, centre, down, up);
}

void SeStepKey(SfpEyeState& st) {
  int value = 0;
  Rd_Emphasis(st.Sx, st.lane, st.param, value);
  // Up adds 1 and Down subtracts 1 to the value read back. No range limit is applied here.
  TQ27m_Wr_Emphasis(st.Sx, st.lane, st.param, value + (MenuKeyPressed() == KeyUp ? 1 : -1));
  if (st.autoEye == 1) SeEyeBox(st);
  st.pmaRows = true;
}

void SeLaneEyeKey(SfpEyeState& st) {
  TQ27m_EyeScan(st.Sx, st.lane, 0, kEyeLimit, SeBuf().eye);
  DrawEye2x(SeEyeX(st), kSeEyeTop, SeBuf().eye, kEyeDrawOnly, 0);
}

// Cycles 0, 1, 2, 3, 0.
void SeAutoEyeKey(SfpEyeState& st) { st.autoEye = (st.autoEye + 1) % 4; }

bool SeLowerCase() { return MenuKeyPressed().size() == 1 && MenuKeyPressed()[0] >= 'a' && MenuKeyPressed()[0] <= 'z'; }

void SeTwoEyesKey(SfpEyeState& st) {
  st.eyesAsked = true;
  st.eyesFast = SeLowerCase();
}

void SeMapsKey(SfpEyeState& st) {
  st.mapsAsked = true;
  st.burst = 16;
  // Lower-case e uses 8 and upper-case E uses 0x80. Any other key that reaches here also gets
  // 0x80.
  st.value2A = MenuKeyPressed() == "e" ? 8 : 0x80;
}

void SeSixEyesKey(SfpEyeState& st) {
  st.eyesAsked = st.mapsAsked = true;
  st.eyesFast = SeLowerCase();
  st.burst = 16;
  st.value2A = 8;
}

void SeRangeStepKey(SfpEyeState& st) {
  // Upper-case N resets to all four channels. Lower-case n steps; for example, from 3-3 the last
  // branch returns to 0-3.
  if (MenuKeyPressed() == "N") {
    st.first = 0;
    st.last = 3;
  } else if (st.first == 0 && st.last == 3) {
    st.last = 1;
  } else if (st.first == 0 && st.last == 1) {
    st.first = 2;
    st.last = 3;
  } else if (st.first == 2 && st.last == 3) {
    st.first = st.last = 0;
  } else if (st.first < 3) {
    st.last = ++st.first;
  } else {
    st.first = 0;
    st.last = 3;
  }
}

void SeReinitKey(SfpEyeState& st) {
  st.clearPrompt = true;
  const std::string rate = SeAsk(" 04=A/SD/HD/3G/6G 5=10 6=12 7=12.5");
  // An empty rate answer cancels. An empty channel answer picks the channels from the path: paths
  // 0 and 2 give 2-3, path 1 gives 0-3, path 4 gives 0-7, and any other path gives channel 0
  // alone.
  if (rate.empty()) return;
  const int code = SeDecimal(rate);
  const std::string ch = SeAsk(" Tulp Ch to reinit (0-15)");
  int from = 0, to = 0;
  if (!ch.empty()) {
    from = to = SeDecimal(ch);
  } else {
    switch (SxPath(st.Sx)) {
      case 0:
      case 2: from = 2, to = 3; break;
      case 1: from = 0, to = 3; break;
      case 4: from = 0, to = 7; break;
      default: break;
    }
  }
  // The channel configuration is a board application command, so it runs outside debug mode.
  Zulp_ExitDebug(st.Sx);
  for (int c = from; c <= to; ++c) Zulp_ChConfN(st.Sx, 1, c, 1, code, 0, 0, 0);
  Zulp_EnterDebug(st.Sx);
}

void SeClearCountersKey(SfpEyeState& st) { TQ27m_LinkErrCnt(st.Sx, kSeCounterRow, kSeCounterCol, st.infoSel, 1); }

void SeVeomKey(SfpEyeState& st) {
  st.clearPrompt = true;
  const std::string a = SeAsk(" Vert EOM range(0,1,2,3,4=Auto)");
  if (!SeBlank(a)) st.range = SeDecimal(a);
}

void SeI2cWriteKey(SfpEyeState& st) {
  st.clearPrompt = true;
  const std::string regText = SeAsk(" I2C SUB ADD (hexa)");
  if (regText.empty()) return;
  const int reg = SeHex(regText);
  SeSelect(st, st.first);
  // Reads the first channel's current value as the default. The new value is then written with
  // full mask to every channel of the range. An empty answer at either prompt writes nothing.
  const int old = SeRd(st, reg, 1)[0];
  const std::string data = SeAsk(" I2C DATA (hexa) [0x" + HexByte(old) + "] ");
  if (data.empty()) return;
  SeEachChannel(st, {{reg, 0xFF, SeHex(data)}});
}

void SeVodKey(SfpEyeState& st) {
  st.clearPrompt = true;
  const std::string a = SeAsk(" VOD (0-7)");
  if (!SeBlank(a)) SeEachChannel(st, {{0x2D, 0x07, SeDecimal(a)}});
}

void SeEmphKey(SfpEyeState& st) {
  st.clearPrompt = true;
  const std::string a = SeAsk(" DeEmph (0-15)");
  if (SeBlank(a)) return;
  const int v = SeDecimal(a);
  // Packs the 0-15 answer as bits 1-3 into bits 0-2 and bit 0 into bit 6. For example, 13 becomes
  // 0x46.
  SeEachChannel(st, {{0x15, 0x47, (v >> 1 & 7) | (v & 1) << 6}});
}

void SeAdaptKey(SfpEyeState& st) {
  st.clearPrompt = true;
  const std::string a = SeAsk(" Adp 0=No 1=CTLE 2=DFE1 3=DFE2");
  if (SeBlank(a)) return;
  const int m = SeDecimal(a);
  for (int c = st.first; c <= st.last; ++c) {
    SeSelect(st, c);
    // The answer m goes into bits 5-6 of 0x31, for example 2 gives 0x40. Bits of 0x2F and 0x24 are
    // set then cleared, so each gets a one-to-zero pulse.
    for (const SeWrite& w : {SeWrite{0x40, 0xFF, 0}, SeWrite{0x31, 0x60, m << 5}, SeWrite{0x1E, 0x08, 0},
                             SeWrite{0x2F, 0x01, 1}, SeWrite{0x2F, 0x01, 0}, SeWrite{0x24, 0x04, 4},
                             SeWrite{0x24, 0x04, 0}})
      SeRmw(st, w.reg, w.mask, w.value);
    // With adaptation on, bits 2-3 of 0x0A go to 0x0C and then 0x08.
    if (m > 0) {
      SeRmw(st, 0x0A, 0x0C, 0x0C);
      SeRmw(st, 0x0A, 0x0C, 0x08);
    }
  }
}

// The rate programming of every channel, whatever the range: registers 0x60 to 0x64,
// 0x09 and 0x18, then the 0x0A pulse.
struct SeRate {
  // r60 goes to 0x60 and 0x62, and r61 to 0x61 and 0x63. SeRateClass reads 0x60/0x61 back as word
  // r61:r60.
  char key;
  int r60, r61, r18;
};
constexpr SeRate kSeRates[] = {{'G', 0x00, 0xB2, 0x30}, {'D', 0x90, 0xB3, 0x00}, {'1', 0x57, 0xBB, 0x30},
                               {'L', 0x57, 0xBB, 0x20}, {'6', 0x57, 0xBB, 0x10}, {'H', 0x57, 0xBB, 0x00},
                               {'2', 0x74, 0xC0, 0x00}};

void SeRateKey(SfpEyeState& st) {
  // Upper-casing lets l and h match L and H. Digits are unchanged. Every channel 0-3 is programmed
  // whatever the range, and the next status pass recomputes rateClass.
  const std::string key = UCase(MenuKeyPressed());
  for (const SeRate& r : kSeRates) {
    if (key[0] != r.key) continue;
    for (int c = 0; c < kSeChannels; ++c) {
      SeSelect(st, c);
      for (const SeWrite& w : {SeWrite{0x60, 0xFF, r.r60}, SeWrite{0x61, 0xFF, r.r61}, SeWrite{0x62, 0xFF, r.r60},
                               SeWrite{0x63, 0xFF, r.r61}, SeWrite{0x64, 0xFF, 0xFF}, SeWrite{0x09, 0xFF, 0x04},
                               SeWrite{0x18, 0xFF, r.r18}, SeWrite{0x0A, 0x0C, 0x0C}, SeWrite{0x0A, 0x0C, 0}})
        SeRmw(st, w.reg, w.mask, w.value);
    }
  }
}

void SeResetKey(SfpEyeState& st) {
  // Lower-case z writes 0x18 on the channel left selected by the status pass, then 0x0F to
  // register 0 of each channel in the range.
  if (MenuKeyPressed() == "z") {
    // Register 0x18 of the channel selected now: the status pass leaves channel 3.
    SeRmw(st, 0x18, 0xFF, 0);
    SeEachChannel(st, {{0x00, 0xFF, 0x0F}});
    return;
  }
  const std::string a = SeAsk(" Reset type 1 2 3 ");
  // Type 1 resets the range from its last channel down, type 2 from the first up with a pause
  // after each, and type 3 channels 0 and 1 whatever the range. A blank answer or any other number
  // does nothing.
  const int type = SeBlank(a) ? 0 : SeDecimal(a);
  if (type == 1) {
    for (int c = st.last; c >= st.first; --c) {
      SeSelect(st, c);
      SeRmw(st, 0x00, 0xFF, 0x0F);
    }
  } else if (type == 2) {
    for (int c = st.first; c <= st.last; ++c) {
      SeSelect(st, c);
      SeRmw(st, 0x00, 0xFF, 0x0F);
      plat::SleepKey(1000);
    }
  } else if (type == 3) {
    for (int c = 0; c <= 1; ++c) {
      SeSelect(st, c);
      SeRmw(st, 0x00, 0xFF, 0x0F);
    }
  }
}

void SeCtleKey(SfpEyeState& st) {
  st.clearPrompt = true;
  // The dashes are overwritten at once by SeAsk's clearing of the same row.
  PrintAt(kSePromptRow, 1, 7, std::string(kSePromptWidth, '-'));
  const std::string a = SeAsk(" Manual Ctle value (hexa)");
  if (SeBlank(a)) return;
  const int v = SeHex(a);
  // Clears 0x31 bits 5-6 (adaptation answer 0 in SeAdaptKey) before writing the value to 0x03,
  // 0x3A and 0x40 on each channel.
  SeEachChannel(st, {{0x31, 0x60, 0}, {0x03, 0xFF, v}, {0x3A, 0xFF, v}, {0x40, 0xFF, v}});
}

void SeLimitKey(SfpEyeState& st) {
  for (int c = st.first; c <= st.last; ++c) {
    SeSelect(st, c);
    // Each channel toggles its own bit 2 of 0x13. Channels that differed stay different.
    const int old = SeRd(st, 0x13, 1)[0] & 0xFF;
    SeRmw(st, 0x13, 0xFF, old ^ 0x04);
  }
}

void SePolarityKey(SfpEyeState& st) {
  const std::string a = SeAsk(" Polarity (0 or 1)");
  if (a.empty()) return;
  st.clearPrompt = true;
  // Any non-zero answer sets bit 7 of 0x1F; 0 clears it.
  SeEachChannel(st, {{0x1F, 0x80, SeDecimal(a) == 0 ? 0 : 0x80}});
}

void SeTabKey(SfpEyeState& st) { st.ret = 1; }
// The key code's second byte relative to 0x3B gives the number. For example, byte 0x3B gives ret
// -1 and 0x42 gives -8.
void SeFnKey(SfpEyeState& st) { st.ret = -(static_cast<unsigned char>(MenuKeyPressed()[1]) - 0x3B + 1); }
void SeQuitKey(SfpEyeState& st) {
  st.ret = 0;
  plat::Scr().OpenText();
}

// Shows the first byte of any unlisted key in hex at row 1, column 77.
void SeOtherKey(SfpEyeState&) {
  const plat::KeyCode& key = MenuKeyPressed();
  PrintAt(1, 77, plat::Scr().Fg(), HexByte(key.empty() ? 0 : static_cast<unsigned char>(key[0])));
}

// Lower- and upper-case keys share one handler, and handlers that differ by case read
// MenuKeyPressed. The entry with no keys, last in the table, takes every key not listed above.
constexpr MenuKey<SfpEyeState> kSeKeys[] = {
    {{KeyCtrlF1}, MENU_CALL(SeRegAddrKey, st), MenuNext::kStay},
    {{KeyCtrlF2}, MENU_CALL(SeRegValueKey, st), MenuNext::kStay},
    {{KeyCtrlF3}, MENU_CALL(SeRecalKey, st), MenuNext::kStay},
    {{KeyCtrlF4}, MENU_CALL(SeDumpKey, st), MenuNext::kStay},
    {{"u", "U"}, MENU_CALL(SeGxcKey, st), MenuNext::kStay},
    {{"\x06"}, MENU_CALL(SeDfeKey, st), MenuNext::kStay},
    {{"j", "J"}, MENU_CALL(SeRecalLanesKey, st), MenuNext::kStay},
    {{"f", "F"}, MENU_CALL(SeDfeAdaptKey, st), MenuNext::kStay},
    {{"b", "B"}, MENU_CALL(SeBypassKey, st), MenuNext::kStay},
    {{"x", "X"}, MENU_CALL(SeLaneKey, st), MenuNext::kStay},
    {{KeyRight, KeyLeft}, MENU_CALL(SeParamKey, st), MenuNext::kStay},
    {{KeyUp, KeyDown}, MENU_CALL(SeStepKey, st), MenuNext::kStay},
    {{"o", "O"}, MENU_CALL(SeLaneEyeKey, st), MenuNext::kStay},
    {{"k", "K"}, MENU_CALL(SeEyeBox, st), MenuNext::kStay},
    {{"y", "Y"}, MENU_CALL(SeAutoEyeKey, st), MenuNext::kStay},
    {{"t", "T"}, MENU_CALL(SeTwoEyesKey, st), MenuNext::kStay},
    {{"e", "E"}, MENU_CALL(SeMapsKey, st), MenuNext::kStay},
    {{"s", "S"}, MENU_CALL(SeSixEyesKey, st), MenuNext::kStay},
    {{"n", "N"}, MENU_CALL(SeRangeStepKey, st), MenuNext::kStay},
    {{"r", "R"}, MENU_CALL(SeReinitKey, st), MenuNext::kStay},
    {{" "}, MENU_CALL(SeClearCountersKey, st), MenuNext::kStay},
    {{"v", "V"}, MENU_CALL(SeVeomKey, st), MenuNext::kStay},
    {{"w", "W"}, MENU_CALL(SeI2cWriteKey, st), MenuNext::kStay},
    {{"a", "A"}, MENU_CALL(SeVodKey, st), MenuNext::kStay},
    {{"p", "P"}, MENU_CALL(SeEmphKey, st), MenuNext::kStay},
    {{"i", "I"}, MENU_CALL(SeAdaptKey, st), MenuNext::kStay},
    {{"g", "G", "d", "D", "1", "l", "L", "6", "h", "H", "2"}, MENU_CALL(SeRateKey, st), MenuNext::kStay},
    {{"z", "Z"}, MENU_CALL(SeResetKey, st), MenuNext::kStay},
    {{"c", "C"}, MENU_CALL(SeCtleKey, st), MenuNext::kStay},
    {{"m", "M"}, MENU_CALL(SeLimitKey, st), MenuNext::kStay},
    {{"8"}, MENU_CALL(SePolarityKey, st), MenuNext::kStay},
    {{KeyTab}, MENU_CALL(SeTabKey, st), MenuNext::kLeave},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(SeFnKey, st), MenuNext::kLeave},
    {{"q", "Q", KeyEsc}, MENU_CALL(SeQuitKey, st), MenuNext::kLeave},
    {{}, MENU_CALL(SeOtherKey, st), MenuNext::kStay},
};

// SePass is the refresh with refreshMs 10. The screen is never cleared by the menu itself, and the
// cursor rests at the prompt row.
constexpr Menu<SfpEyeState> kSeMenu{.keys = kSeKeys,
                                    .clear = MenuClear::kNone,
                                    .cursorRow = kSePromptRow,
                                    .cursorCol = 1,
                                    .refresh = SePass,
                                    .refreshMs = 10};

}  // namespace

std::span<const MenuKey<SfpEyeState>> SfpEyeMenuKeys() { return kSeKeys; }

void Zulp_SfpEyeMenu(int& Sx, int& bus, int& address, int& Lch0, int& Lch1, std::string& boardText, int& infoSel,
                     int& ret) {
  // Only a return code of 0 from the previous call reopens the graphics screen. Tab and F-key
  // returns keep it for the next board.
  if (ret == 0) ScreenInit();
  // Drains pending keys so nothing typed earlier is taken as a menu key.
  while (!plat::Inkey().empty()) {
  }
  SfpEyeState st;
  const int path = SxPath(Sx);
  // Only the PC and codec paths read a serial and temperature calibration. Other paths keep
  // "xxxxx" and show no temperature.
  if (path == kSxPathPc || path == kSxPathCodec) {
    int serial = 0, ok = 0;
    std::string name, info, mac, error;
    TQ27m_ChkEeprInfo(Sx, serial, name, info, mac, error, ok);
    if (ok == 1) st.serial = StrZ(serial, 5);
    int valid = 0;
    TQ27m_GetTempCal(Sx, kSeTempVersion, kSeTempSize, kSeTempAddress, st.tempRef, st.tempCal, valid);
    st.tempShown = true;
  }
  int revision = 0, comp = 0, error = 0;
  std::string key, desc;
  Zulp_RCmd_BrdInfo(Sx, 1, st.brdType, revision, comp, key, desc, error);
  if (error != 0) st.brdType = 255;
  // Debug mode lasts for the whole menu. Handlers that send board commands leave it and return to
  // it, and it is left again after RunMenu.
  Zulp_EnterDebug(Sx);
  st.Sx = Sx;
  st.bus = bus;
  st.address = address;
  st.lch0 = Lch0;
  st.lch1 = Lch1;
  st.lane = Lch0;
  st.infoSel = infoSel;
  st.boardText = boardText;
  st.statusMask = (Sx & 0x10) ? 7 : 31;
  plat::Scr().Locate(1, 1);
  RunMenu(kSeMenu, st);
  Zulp_ExitDebug(Sx);
  ret = st.ret;
}
