// The real-time sequence check: its passes, screen and keys.
#include "audio/chk_aud_rt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "access/audio_cmds.h"
#include "access/genlock_waits.h"
#include "audio/adgen.h"
#include "audio/aud_buf_check.h"
#include "audio/aud_hbuf_record.h"
#include "audio/audio_data.h"
#include "audio/hbuf_fill.h"
#include "audio/settings.h"
#include "base/barray.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "platform/io.h"

namespace {

// The check always works on 5-field buffers; on entry it forces gZove_ABuf_Nfld to 5 if it
// differs.
constexpr int kRtFields = 5;
constexpr int kRtTakeAny = 5;
// K and L keep PHO within 0 to 255. A value typed with O is cut to its low byte when written, so
// 300 becomes 44.
constexpr int kRtPhoStart = 110, kRtPhoMax = 255;
// Each PLL step counter stops at +998 or -998, and no write is made past that limit.
constexpr int kRtPllLimit = 998;
// A scan starts at channel 96 and ends at 191. With a dwell of 5, each channel is held for six
// passes before moving on.
constexpr int kRtScanStart = 96, kRtScanEnd = 191, kRtDwell = 5;
// Rows 8 to 17 give ten lines for listing faults. Faults beyond the tenth are counted but not
// shown.
constexpr int kRtFirstErrRow = 8, kRtLastErrRow = 17, kRtListed = 10;
constexpr int kRtNitMax = 99999999;
// Each INPH write restarts this countdown. Six passes later the error-pass counter is cleared, so
// the disturbance from the phase change is not counted.
constexpr int kRtSettle = 7;
// The AES source range passed to every transfer-table rewrite.
constexpr int kRtFirstAes = 200, kRtLastAes = 215;
constexpr int kRtRegPll = 42, kRtRegPllSel = 45;
constexpr int kRtErrCol = 45, kRtErrWidth = 10;
constexpr int kRtBlank40 = 40, kRtBlank30 = 30, kRtBlank70 = 70;
constexpr const char* kRtTitle = "ChkAud_RT";

// The check's state for one call.
struct RtCheck {
  // The address and group count are bound to the caller's variables, so scan moves and split
  // changes reach the caller.
  RtCheck(int& a, int& g) : address(a), groups(g) {}
  int& address;
  int& groups;
  // By the rate: the input phase at start, the last sample number of the period, the
  // channel stride inside a group.
  int inph = 0, lastNumber = 0, stride = 0;
  int pho = kRtPhoStart;
  // Step counts since the check began. Only Z resets one of them, pll98.
  int pll98 = 0, pllSd = 0, pll54 = 0;
  bool scan = false;
  int scanStart = kRtScanStart, scanEnd = kRtScanEnd, dwell = 0;
  // nit numbers the passes, capped at 99999999; nitEr counts passes that had errors.
  int nit = 1, nitEr = 0, settle = 0;
  // Set by "u": the dump opens at the next pass that finds errors, then disarms.
  bool armed = false;
  std::string firstError;
  // The loop clears all of these except redraw after each pass, so one key requests its work once.
  // writeInph and writePho start true so the first pass writes both registers.
  bool redraw = true, writeInph = true, writePho = true, rewriteTable = true, reinit = false;
  std::string modeBefore;
  int record = 0, play = 0, rwComBuf = 0, contRes = 0;
  int channel = 0;
  // The last pass: its samples (entries 1 to count) and their sample numbers.
  AudSplTable samples{};
  // Sized with one spare entry so indices 1 to count fit; index 0 is never used.
  std::vector<int32_t> numbers = std::vector<int32_t>(kAudSplEntries + 1, 0);
  int count = 0, seq = 0, errors = 0;
  std::string readError;
};

void RtPrint(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.SetFg(fg);
  s.Locate(row, col);
  s.Print(text);
}

void RtDrawScreen() {
  ClrScr();
  RtPrint(1, 1, 10, " Check For 5-Field Audio Sequence:");
  RtPrint(1, 35, 7, "                            (IN=Fx TF=x F=x)");
  RtPrint(4, 1, 7, " Q3MBuf:            Add:          <Lf><Rg><Ho><End><.*/>  <A><R><B><C><M><X>  ");
  RtPrint(6, 1, 7, " Nit:                                                     < >  <F1-2-3-4-5-7> ");
  RtPrint(8, 1, 7, "                                                          <U>  Dump Audio data");
  RtPrint(10, 1, 7, "                                                          <N>  Scan Ch        ");
  RtPrint(20, 1, 7, " <+><-><Up><Dn><Pu><Pd><I><Q>  <K><L><O>   <S><D><Z>   <F><G>      <H><J>   ");
  RtPrint(21, 1, 7, "                                           ALLCK       ESDAB       CK7      ");
  RtPrint(22, 1, 7, " INPH:                         PHO:        PLL98:      PLLSD:      PLL54:   ");
}

void RtSplit(RtCheck& c) {
  // An unknown mode letter leaves the five values, including the caller's group count, as they
  // were.
  GetTfModeSplit(G.gZove_TfMode, c.record, c.play, c.groups, c.rwComBuf, c.contRes);
}

void RtLoadAdgen(RtCheck& c) {
  int done = 0;
  // The generator's done result is discarded in a local.
  IniZoveAdgen(c.record, c.play, c.groups, c.rwComBuf, done, c.contRes);
}

void RtFill() {
  // Setting the fill mode to "N" first stops RtRequests from filling again on the next pass.
  G.gZove_FillMode = "N";
  std::string choice = "N";
  ShowFillHbufSineMenu(choice);
}

bool RtModeRefills(const std::string& mode) { return mode == "A" || mode == "C"; }

std::string RtSampleLine(const RtCheck& c, int i) {
  const int32_t v = c.samples[size_t(i)];
  // Shows the index, the raw sample as 6 hex digits, the same sample in decimal, and its sample
  // number.
  return StrZ(i, 4) + "  0x" + Hex(uint32_t(v), 6) + "  " + StrR(v, 8) + "  " + StrR(c.numbers[size_t(i)], 6);
}

// The work the last key asked for, at the top of the pass.
void RtRequests(RtCheck& c) {
  if (c.redraw) {
    RtDrawScreen();
    c.nit = 1;
    c.nitEr = 0;
    c.redraw = false;
  }
  // The countdown reaches 1 on the sixth pass after a write (7, 6, 5, 4, 3, 2, 1). It then clears
  // nitEr and drops to 0 on the following pass.
  if (c.settle != 0 && --c.settle == 1) c.nitEr = 0;
  if (c.writeInph) {
    // A negative INPH is raised to 0 before it is written. The high byte is inph / 256, so 1920
    // gives 7.
    c.inph = std::max(c.inph, 0);
    AudWrReg2(kAudRegInphLo, c.inph & 0xFF);
    AudWrReg2(kAudRegInphHi, c.inph / 256);
    c.settle = kRtSettle;
  }
  if (c.writePho) {
    c.pho &= 0xFF;
    AudWrReg2(kAudRegPho, c.pho);
    // The generator is reloaded after each output-phase write.
    RtLoadAdgen(c);
  }
  if (c.rewriteTable || c.reinit) {
    RtSplit(c);
    WrRvqXferTbl(c.record, c.play, c.groups, G.gZove_SwiMode, kRtFirstAes, kRtLastAes);
    // Waits one frame after the table rewrite before the pass reads the buffer.
    Glk_WaitNFrm(1);
  }
  if (c.reinit) {
    RtLoadAdgen(c);
    if (G.gZove_TfMode != c.modeBefore && RtModeRefills(G.gZove_TfMode)) RtFill();
  }
  if (RtModeRefills(G.gZove_TfMode) && G.gZove_FillMode != "N") RtFill();
}

// The circular check of the sample numbers and the channel tag; the lines of the first
// ten faults.
void RtSequence(RtCheck& c) {
  const int n = c.count;
  // Every sample must carry the same low byte as the last one read.
  const int tag = c.samples[size_t(n)] & 0xFF;
  // Starting from the last sample's number makes the check circular: sample 1 must follow sample
  // count.
  int previous = c.numbers[size_t(n)];
  int row = kRtFirstErrRow;
  c.errors = 0;
  for (int i = 1; i <= n; ++i) {
    int expected = previous + 1;
    // Wraps after lastNumber. With lastNumber 100, 99 leads to 100 and 100 leads to 0.
    if (expected > c.lastNumber) expected = previous - c.lastNumber;
    const int number = c.numbers[size_t(i)], low = c.samples[size_t(i)] & 0xFF;
    if (number != expected || low != tag) {
      ++c.errors;
      if (row <= kRtLastErrRow) {
        const std::string line = StrZ(i, 4) + " Lsb=" + HexByte(low) + " Exp:" + StrZ(expected, 4) + " Rd:";
        RtPrint(row, 2, 7, line);
        RtPrint(row, 2 + int(line.size()), 12, StrZ(number, 4));
        if (row == kRtFirstErrRow) c.firstError = line;
        ++row;
      }
    }
    // Each next expectation is built from the number actually read. A single skipped number
    // therefore costs one error, while one corrupted number costs two.
    previous = number;
  }
}

void RtShowDump(RtCheck& c, bool withHeader) {
  BArr<std::string> text;
  // Indices 0 to kAudSplEntries + 1 hold the optional header line plus every sample line.
  text.Dim(0, kAudSplEntries + 1);
  const int offset = withHeader ? 1 : 0;
  if (withHeader) text(1) = "Ner=" + StrS(c.errors) + " " + c.firstError;
  for (int i = 1; i <= c.count; ++i) text(i + offset) = RtSampleLine(c, i);
  ViewTxtArray(kRtTitle, text, c.count + offset);
  // The viewer replaced the screen, so the next pass redraws it.
  c.redraw = true;
}

// One pass from the read to the screen's values.
void RtPass(RtCheck& c) {
  ChkAudBufData(c.address, kRtFields, kRtTakeAny, c.samples, c.seq, c.count, c.readError);
  if (!c.readError.empty()) RtPrint(1, kRtErrCol, 12, PadCut(c.readError, kRtErrWidth));
  else RtPrint(1, kRtErrCol, 7, "Nspl=" + StrZ(c.count, 4) + " ");
  // The sample number is everything above the low byte; the low byte is the tag that RtSequence
  // checks.
  for (int i = 1; i <= c.count; ++i) c.numbers[size_t(i)] = c.samples[size_t(i)] >> 8;
  RtPrint(4, 9, 14, StrZ(c.channel, 3));
  RtPrint(4, 25, 14, Hex(uint32_t(c.address), 4));
  RtSequence(c);
  // Shows the tag of the last sample and the pass count.
  RtPrint(6, 6, 14, HexByte(c.samples[size_t(c.count)]) + " " + StrZ(c.nit, 8));
  if (c.errors > 0) {
    RtPrint(6, 21, 14, "Nerr:");
    RtPrint(6, 26, 12, StrZ(c.errors, 4));
    ++c.nitEr;
  } else {
    RtPrint(6, 21, 14, "Ok         ");
  }
  // Blanks the fault rows that this pass did not fill. With ten or more errors, every row was just
  // rewritten.
  if (c.errors < kRtListed)
    for (int row = kRtFirstErrRow + c.errors; row <= kRtLastErrRow; ++row)
      RtPrint(row, 2, 7, std::string(kRtBlank40, ' '));
  RtPrint(6, 36, 14, c.nitEr != 0 ? "NitEr:" + StrZ(c.nitEr, 5) : std::string(12, ' '));
  c.nit = std::min(c.nit + 1, kRtNitMax);
  RtPrint(22, 7, 14, StrZ(c.inph, 5));
  RtPrint(22, 36, 14, StrZ(c.pho, 5));
  RtPrint(22, 50, 14, StrZ(c.pll98, 4));
  RtPrint(22, 62, 14, StrZ(c.pllSd, 4));
  RtPrint(22, 74, 14, StrZ(c.pll54, 4));
  // Only the low nibble of the input switch mode is shown.
  RtPrint(1, 67, 14, "F" + Hex(uint32_t(G.gZove_SwiMode) & 0xF, 1));
  RtPrint(1, 73, 14, G.gZove_TfMode);
  RtPrint(1, 77, 14, G.gZove_FillMode);
  RtPrint(10, 72, 14, c.scan ? StrZ(c.scanStart, 3) + "-" + StrZ(c.scanEnd, 3) : "OFF    ");
  plat::Scr().SetFg(7);
  if (c.armed && c.errors > 0) {
    RtShowDump(c, true);
    c.armed = false;
  }
}

// An integer typed at a prompt; the prompt is blanked afterwards.
int RtAskInt(int row, int col, const std::string& prompt) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  const int64_t v = ValLng(plat::Input(prompt));
  RtPrint(row, col, 7, std::string(kRtBlank30, ' '));
  return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void RtScanPrompts(RtCheck& c) {
  plat::Screen& s = plat::Scr();
  s.Locate(24, 1);
  const std::string start = plat::LineInput(" Ch Start value for test scan (-1=OFF) [" + StrT(c.scanStart) + "] ?");
  const double first = Val(start);
  if (first >= 0) {
    c.scan = true;
    // A non-empty start replaces scanStart, rounded and held below INT32_MAX. A start below 0
    // turns scanning off.
    if (!start.empty()) c.scanStart = int(std::lround(std::min(first, double(INT32_MAX))));
    RtPrint(24, 1, 7, std::string(kRtBlank70, ' '));
    s.Locate(24, 1);
    const std::string end = plat::LineInput(" Ch End value for test scan [" + StrT(c.scanEnd) + "] ?");
    const double last = Val(end);
    if (!end.empty()) c.scanEnd = int(std::lround(std::clamp(last, double(INT32_MIN), double(INT32_MAX))));
  } else {
    c.scan = false;
  }
  c.redraw = true;
  c.dwell = 0;
  c.nitEr = 0;
}

// A phase step of one of the three PLL counters, unless it stands at its limit.
void RtPllStep(int& counter, int step, int select, int command) {
  // For example, pll98 at 998 ignores further D presses, while S can still step it down.
  if (step > 0 ? counter >= kRtPllLimit : counter <= -kRtPllLimit) return;
  counter += step;
  AudWrReg(kRtRegPllSel, select);
  AudWrReg(kRtRegPll, command);
}

// One key; false for Q.
bool RtKey(RtCheck& c, const plat::KeyCode& read) {
  // Letters are matched case-insensitively, except U, which looks at the raw key.
  const std::string k = UCase(read);
  // With 48 groups, End goes to channel 191.
  const int lastChannel = 4 * c.groups - 1;
  const bool at48 = c.groups == 48;
  static constexpr struct {
    const KeyConst* key;
    int mode;
  } kSwiKeys[] = {{&KeyF1, 1}, {&KeyF2, 2}, {&KeyF3, 3}, {&KeyF4, 4}, {&KeyF5, 5}, {&KeyF7, 7}};
  if (k == "N") {
    RtScanPrompts(c);
    return true;
  }
  if (k == " ") {
    c.nitEr = 0;
    return true;
  }
  // F1 to F5 and F7 set the input switch mode and request a transfer-table rewrite on the next
  // pass.
  for (const auto& s : kSwiKeys) {
    if (k != *s.key) continue;
    G.gZove_SwiMode = s.mode;
    c.rewriteTable = true;
    return true;
  }
  // A transfer mode letter requests the full reinitialisation: split, table, generator and, for
  // "A" or "C", a refill.
  for (const char* mode : {"M", "B", "A", "C", "R", "X"}) {
    if (k != mode) continue;
    G.gZove_TfMode = mode;
    c.reinit = true;
    return true;
  }
  if (k == KeyHome) c.channel = 0;
  else if (k == KeyEnd) c.channel = lastChannel;
  else if (k == ".") c.channel = at48 ? 96 : 48;
  else if (k == "/") c.channel = at48 ? 104 : 56;
  else if (k == "*") c.channel = at48 ? 120 : 72;
  // The channel may stand anywhere a typed scan start put it.
  else if (k == KeyRight) c.channel = int(std::min<int64_t>(int64_t(c.channel) + 1, lastChannel));
  else if (k == KeyLeft) c.channel = int(std::max<int64_t>(int64_t(c.channel) - 1, 0));
  else if (k == "+" || k == "-" || k == KeyUp || k == KeyDown || k == KeyPgUp || k == KeyPgDn) {
    // +/- step by 4, Up/Down by 16 and PgUp/PgDn by 256.
    const int step = k == "+" || k == "-" ? 4 : k == KeyUp || k == KeyDown ? 16 : 256;
    // Held to the integer range: INPH may have been typed at its top or bottom.
    c.inph = int(std::clamp<int64_t>(int64_t(c.inph) + ((k == "+" || k == KeyUp || k == KeyPgUp) ? step : -step),
                                     INT32_MIN, INT32_MAX));
    c.writeInph = true;
  } else if (k == "I") {
    c.inph = RtAskInt(23, 1, " INPH (New Val):");
    c.writeInph = true;
  } else if (k == "K" || k == "L") {
    c.pho = std::clamp(c.pho + (k == "L" ? 1 : -1), 0, kRtPhoMax);
    c.writePho = true;
  } else if (k == "O") {
    c.pho = RtAskInt(24, 31, " Pho (New Val):");
    c.writePho = true;
  } else if (k == "U") {
    // "U" dumps the last pass at once; "u" arms a dump for the next pass that has errors.
    if (read == "U") RtShowDump(c, false);
    else c.armed = true;
  } else if (k == "Z") {
    // Selects PLL 0 and pulses command 0x80, then 0, before zeroing its counter.
    AudWrReg(kRtRegPllSel, 0);
    AudWrReg(kRtRegPll, 0x80);
    AudWrReg(kRtRegPll, 0);
    c.pll98 = 0;
  } else if (k == "D") RtPllStep(c.pll98, 1, 0, 0x20);
  else if (k == "S") RtPllStep(c.pll98, -1, 0, 0x30);
  else if (k == "G") RtPllStep(c.pllSd, 1, 4, 0x24);
  else if (k == "F") RtPllStep(c.pllSd, -1, 4, 0x34);
  else if (k == "J") RtPllStep(c.pll54, 1, 2, 0x24);
  else if (k == "H") RtPllStep(c.pll54, -1, 2, 0x34);
  else if (k == "Q") return false;
  return true;
}

void RtScanStep(RtCheck& c) {
  if (!c.scan) return;
  // Dwell runs 0 to 5, so the channel moves on every sixth pass.
  if (c.dwell == kRtDwell) {
    c.dwell = 0;
    // The next channel, or the start once it would pass the end (a typed start may stand
    // at the top of the integer range).
    c.channel = c.channel >= c.scanEnd ? c.scanStart : c.channel + 1;
  } else {
    ++c.dwell;
  }
}

}  // namespace

void ChkAud_RT(int& address, int& groups) {
  auto c = std::make_unique<RtCheck>(address, groups);
  const bool is50 = G.g50Hz == 1;
  // lastNumber and the channel stride both come from the 5-field geometry at the current rate.
  const AudBufGeom geom = GetAudBufGeom(G.g50Hz, kRtFields);
  c->inph = is50 ? 1920 : 1602;
  c->lastNumber = geom.length - 1;
  c->stride = geom.recordUnits;
  c->modeBefore = G.gZove_TfMode;
  // A buffer not set to 5 fields is switched to 5 fields, mode "R" and switch mode 5, with a full
  // reinitialisation. Otherwise a reinitialisation runs only when a fill is pending.
  if (G.gZove_ABuf_Nfld != kRtFields) {
    G.gZove_ABuf_Nfld = kRtFields;
    G.gZove_TfMode = "R";
    G.gZove_SwiMode = 5;
    c->reinit = true;
  } else {
    c->reinit = G.gZove_FillMode != "N";
  }
  RtSplit(*c);
  // Each block of kHbufBlockUnits holds four channels, stride units apart. An address two blocks
  // plus one stride in gives channel 9.
  c->channel = 4 * (address / kHbufBlockUnits) + int(std::lround(double(address % kHbufBlockUnits) / c->stride));
  for (;;) {
    RtRequests(*c);
    RtPass(*c);
    const plat::KeyCode key = plat::Inkey();
    // Flags are cleared between the pass and the key, so the flags a key sets survive until the
    // next RtRequests.
    c->writeInph = c->writePho = c->rewriteTable = c->reinit = false;
    // The mode is recorded before the key, so the next pass can tell whether the key changed it.
    c->modeBefore = G.gZove_TfMode;
    if (!key.empty() && !RtKey(*c, key)) return;
    RtScanStep(*c);
    // Any pass with errors since the last clear stops the scan on the current channel.
    if (c->nitEr != 0) c->scan = false;
    // The low 32 bits, as the buffer's address register takes them: a scanned channel
    // may lie far beyond the buffer.
    c->address = int(uint32_t(int64_t(c->stride) * (c->channel % 4) + int64_t(c->channel / 4) * kHbufBlockUnits));
  }
}
