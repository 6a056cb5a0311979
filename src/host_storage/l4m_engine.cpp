/*
 * Programs the transfer engine of two FPGA modules and reads back its state, all through
 * Tq27m_Wr32 and Tq27m_Rd32 on a selector. SetTfPreset copies one row of a preset table into a
 * TfParams profile. L4m_SetTfDesc and L4m_SetTxChannel write the storage module's descriptor table
 * and transmit channel words. Q4m_StartTfTx and Q4m_StartTfRx write a host command word, then one
 * or two address and length segments that TfLength checks and WriteTfSegments builds. The panels
 * read status registers one at a time, or in a single UDP batch, and draw them through
 * ShowHostStatus, which also lowers a caller's ok flag.
 */
#include "host_storage/l4m_engine.h"

#include <array>

#include "access/tq27m_access.h"
#include "access/udp_batch.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/settings.h"

namespace {

// Colour numbers given to PrintAt for a check that passed, one that failed, and a value that is
// not checked.
constexpr int kGood = 10, kBad = 12, kPlain = 14;
// Offsets from the panel's col: single values at +11, the per-ID low halves at +4 and the high
// halves at +15.
constexpr int kValueCol = 11, kLowHalfCol = 4, kHighHalfCol = 15;
// The counters start at row + 8, below the four per-ID rows (row + 3 to row + 6).
constexpr int kCountersRow = 8;
// The five receive counters in display order; the panels treat index 3, the good-packet count,
// apart from the rest.
constexpr int32_t kTfCounters[5] = {kTfRxCrc, kTfRxOverflow, kTfRxPktErr, kTfRxPktOk, kTfRxPause};

struct TfPreset {
  int n1KB, n, HostBase1KB, HostStep1KB, BufStep1KB, IdStep1KB;
};
// Preset 1 is row 0: n1KB 128, n 4, host base 0 and host step 0x4000, so SetTfPreset gives
// HostTx1KB = 0x4000 x 8 + 0 = 0x20000.
constexpr std::array<TfPreset, 4> kTfPresets = {{
    {128, 4, 0, 0x4000, 0x1000, 0x10000},
    {130, 5, 0x400000, 0x4000, 0x1000, 0x10000},
    {34000, 4, 0, 0x10000, 0x4000, 0x40000},
    {64008, 9, 0x400000, 0x4000, 0x1000, 0x10000},
}};

// The status word's fields: status 0x001010A0 gives end flags 0x0A, time-outs 0x01 and packet
// error 1.
int EndFlags(uint32_t status) { return int(status >> 4 & 0xFF); }
int Timeouts(uint32_t status) { return int(status >> 12 & 0xFF); }
int PacketError(uint32_t status) { return int(status >> 20 & 1); }

// The address and length segments of a send or receive command after its ID word.
void WriteTfSegments(int Sx, int32_t cmd, int address1KB, int length) {
  // Eight address units per 1 KB; the second segment below adds 16 units for each 2 KB length unit
  // of the first.
  const int32_t address = address1KB * 8;
  // A length that fits one segment gets the last-segment flag in bit 31 at once.
  if (length <= kTfSegmentMost) {
    Tq27m_Wr32(Sx, cmd + kTfCmdAddress, address);
    Tq27m_Wr32(Sx, cmd + kTfCmdLength, length | kTfLastSegment);
    return;
  }
  // Example: length 20000 becomes 0x3FFF without the flag, then 20000 - 16383 = 3617 with it, at
  // an address 0x3FFF x 16 further on.
  Tq27m_Wr32(Sx, cmd + kTfCmdAddress, address);
  Tq27m_Wr32(Sx, cmd + kTfCmdLength, kTfSegmentMost);
  Tq27m_Wr32(Sx, cmd + kTfCmdAddress, address + kTfSegmentMost * 16);
  Tq27m_Wr32(Sx, cmd + kTfCmdLength, (length - kTfSegmentMost) | kTfLastSegment);
}

// The command's length field; false when it does not fit two segments (after the
// message that every length above the managed one gets).
bool TfLength(int n1KB, int& length) {
  // Lengths are in 2 KB units, rounded half to even: n1KB 129 gives 64 and n1KB 131 gives 66.
  length = TfRound(n1KB, 2);
  // Only the message depends on 32760; lengths from 32761 to 32766 (two full segments) are still
  // written.
  if (length > kTfLengthManaged) ErrMsg("Not managed - Too big Tf:" + StrT(length));
  // On false the callers return before writing anything, so no partial command reaches the module.
  return length <= 2 * kTfSegmentMost;
}

// The host panel's values; the ok rule only when checked.
void ShowHostStatus(const TfHostStatus& v, int row, int col, int expected, bool checked, int& ok) {
  const int vc = col + kValueCol;
  int colour = kPlain;
  // Expected -1 leaves the end flags plain; otherwise they are good only on an exact match.
  if (checked) colour = expected == -1 ? kPlain : EndFlags(v.status) == expected ? kGood : kBad;
  // ok is only ever lowered here; the caller sets it to 1 beforehand.
  if (checked && colour == kBad) ok = 0;
  PrintAt(row, vc, colour, Bin8(EndFlags(v.status)));
  // Any set time-out bit marks the row bad.
  colour = !checked ? kPlain : Timeouts(v.status) ? kBad : kGood;
  if (colour == kBad) ok = 0;
  PrintAt(row + 1, vc, colour, Bin8(Timeouts(v.status)));
  colour = !checked ? kPlain : PacketError(v.status) ? kBad : kGood;
  if (colour == kBad) ok = 0;
  PrintAt(row + 2, vc, colour, StrT(PacketError(v.status)));
  // Each remaining word holds two IDs: bits 15-0 for ID 2 i and bits 31-16 for ID 2 i + 1.
  for (int i = 0; i < 4; ++i) {
    PrintAt(row + 3 + i, col + kLowHalfCol, kPlain, Hex(v.remaining[size_t(i)] & 0xFFFF, 4));
    PrintAt(row + 3 + i, col + kHighHalfCol, kPlain, Hex(v.remaining[size_t(i)] >> 16, 4));
  }
  for (int i = 0; i < 5; ++i) {
    const uint32_t c = v.counters[size_t(i)];
    // Good packets are green whatever they count; every other counter is a fault count.
    colour = !checked ? kPlain : (i == 3 || c == 0) ? kGood : kBad;
    PrintAt(row + kCountersRow + i, vc, colour, Hex(c, 8));
  }
}

}  // namespace

void SetTfPreset(int preset, TfParams& p) {
  // Presets are numbered from 1, so preset 1 reads row 0; any other number returns with the
  // profile untouched.
  if (preset < 1 || preset > int(kTfPresets.size())) return;
  const TfPreset& t = kTfPresets[size_t(preset - 1)];
  p.n1KB = t.n1KB;
  p.n = t.n;
  p.HostBase1KB = t.HostBase1KB;
  p.HostStep1KB = t.HostStep1KB;
  // The host send buffer lies eight receive steps past the base: preset 2 gives 0x4000 x 8 +
  // 0x400000 = 0x420000.
  p.HostTx1KB = t.HostStep1KB * 8 + t.HostBase1KB;
  p.BufStep1KB = t.BufStep1KB;
  p.IdStep1KB = t.IdStep1KB;
  // These three are reset on each preset, whatever they held before.
  p.verbose = 1;
  p.nPlus = 1;
  p.FillParam = 0;
}

int TfRound(int x, int d) {
  // A zero or negative divisor returns 0 rather than dividing.
  if (d <= 0) return 0;
  // C++ truncates towards zero, so q is rounded towards zero and r carries the sign of x.
  const long long q = (long long)x / d, r = (long long)x % d;
  // Towards the nearer integer; a half goes to the even one (remainders of negative x
  // are negative: the same rule mirrored).
  const long long twice = 2 * (r < 0 ? -r : r);
  long long v = q;
  // x = 7, d = 2: q 3, r 1, twice 2 equals d and q is odd, so 4; x = 5 stays 2; x = -7 gives -4.
  if (twice > d || (twice == d && (q & 1))) v += r < 0 ? -1 : 1;
  return int(v);
}

// Blocks 0 to 9999 get four zero-padded digits; 10000 and above print as they are.
std::string TfBlockNo(int block) { return block >= 10000 ? StrT(block) : StrZ(block, 4); }

void L4m_SetTfDesc(int storageSx, int id, int n1KB, int n, int nPlus, int base1KB, int step1KB, std::string& text) {
  const int last = n - 1 + nPlus;  // N: the last buffer index
  // Each ID owns 64 bytes of table, sixteen words, so N beyond 15 would overwrite the next ID's
  // entries.
  if (last < 0 || last >= kTfBuffersMost) {
    ErrMsg("L4m_SetTfDesc - Bad buffer count: " + StrT(last));
    text.clear();
    return;
  }
  // Entry k of ID sits at kTfDescTable + 64 x ID + 4 x k: ID 1, k 2 is 0x2448.
  for (int k = 0; k <= last; ++k) Tq27m_Wr32(storageSx, kTfDescTable + 64 * id + 4 * k, base1KB + step1KB * k);
  // The size keeps to its 16 bits, so that no size reaches the buffer count.
  Tq27m_Wr32(storageSx, kTfDescControl + 4 * id, nPlus << 20 | last << 16 | ((n1KB - 1) & 0xFFFF));
  text = "ID=" + Hex(uint32_t(id)) + " Sz1KB=" + Hex(uint32_t(n1KB), 4) + " N=" + StrZ(n, 2) + " N+" + StrT(nPlus) +
         " Bas1KB=" + Hex(uint32_t(base1KB), 7) + " Stp1KB=" + Hex(uint32_t(step1KB), 5) +
         " BasB=" + Hex(uint32_t(base1KB) << 10, 8) + " StpB=" + Hex(uint32_t(step1KB) << 10, 6);
}

void L4m_SetTxChannel(int storageSx, int groupSel, int channelSel, int S, int total1KB, int h, int F, int X, int G,
                      int tableBase1KB, int tableStep1KB, int rebuild1KB) {
  // Both checks run before any write, so a bad h or X leaves the channel as it was.
  if (h < 1 || h > kTfBuffersMost || X < 0 || X > kTfSkipMost) {
    ErrMsg("L4m_SetTxChannel - Bad buffer count: " + StrT(h < 1 || h > kTfBuffersMost ? h : X));
    return;
  }
  // Group 1 adds 0x100 and channel 1 adds 0x40: group 1, channel 1 is 0x2340.
  const int32_t c = kTfTxGroup0 + (groupSel ? kTfTxGroupStep : 0) + (channelSel ? kTfTxChannelStep : 0);
  // L is the per-buffer size: total 130 over h 4 is 32.5, rounded half to even to 32, so C + 16
  // gets 31 << 16 | 127.
  const int L = TfRound(total1KB, h);
  // With F 0 the skip below never applies, and X carries h into the control word.
  if (F == 0) X = h;
  Tq27m_Wr32(storageSx, c + 4, rebuild1KB);
  Tq27m_Wr32(storageSx, c + 8, rebuild1KB);
  Tq27m_Wr32(storageSx, c + 12, 0);
  Tq27m_Wr32(storageSx, c + 16, (L - 1) << 16 | (L * h - 1));
  Tq27m_Wr32(storageSx, c + 20, G << 20 | S << 16 | X << 8 | F << 4 | (h - 1));
  // With F 1, u jumps over X once: h 4 and X 1 give queue words for u = 0, 2, 3 and 4.
  for (int i = 0, u = 0; i < h; ++i, ++u) {
    if (F == 1 && u == X) ++u;
    // The same address C + 24 is written h times, one queue word per write, with u repeated from
    // bit 23.
    Tq27m_Wr32(storageSx, c + 24, (tableBase1KB + tableStep1KB * u) | u << 23);
  }
}

void Q4m_StartTfTx(int hostSx, int idHigh, int idLow, int address1KB, int n1KB) {
  int length = 0;
  if (!TfLength(n1KB, length)) return;
  // The ID word is idHigh x 256 + idLow, written only once the length has passed TfLength.
  Tq27m_Wr32(hostSx, kTfTxCmd, idHigh * 256 + idLow);
  WriteTfSegments(hostSx, kTfTxCmd, address1KB, length);
}

void Q4m_StartTfRx(int hostSx, int idWord, int address1KB, int n1KB) {
  int length = 0;
  if (!TfLength(n1KB, length)) return;
  // The receive mode goes in before the ID word and the segments.
  Tq27m_Wr32(hostSx, kTfRxMode, kTfRxModeValue);
  Tq27m_Wr32(hostSx, kTfRxCmd, idWord);
  WriteTfSegments(hostSx, kTfRxCmd, address1KB, length);
}

void Q4m_TfStatusPanel(int Sx, int row, int col, int expected, int& ok) {
  TfHostStatus read;
  // The values read are dropped; only the drawing and ok remain.
  Q4m_TfStatusPanel(Sx, row, col, expected, ok, read);
}

void Q4m_TfStatusPanel(int Sx, int row, int col, int expected, int& ok, TfHostStatus& read) {
  // Starts from zeros before the reads fill it.
  read = {};
  Tq27m_Rd32(Sx, kTfStatus, read.status);
  for (int i = 0; i < 4; ++i) Tq27m_Rd32(Sx, kTfRemaining + 4 * i, read.remaining[size_t(i)]);
  for (int i = 0; i < 5; ++i) Tq27m_Rd32(Sx, kTfCounters[i], read.counters[size_t(i)]);
  // ShowHostStatus can only lower ok, so 1 here means every checked value passed.
  ok = 1;
  ShowHostStatus(read, row, col, expected, true, ok);
}

void L4m_RxStatusPanel(int storageSx, int row, int col) {
  // Seven rows, the last being the storage module's copy of kTfStatus at row + 6.
  constexpr int32_t kPlainRows[] = {kTfRxModeReg, kTfRxCurStatus, kTfRxFlags, kTfRxIrqFlags, kTfRxIdReg, kTfRxDebug,
                                    kTfStatus};
  uint32_t v = 0;
  for (int i = 0; i < 7; ++i) {
    Tq27m_Rd32(storageSx, kPlainRows[i], v);
    PrintAt(row + i, col, kPlain, Hex(v, 8));
  }
  for (int i = 0; i < 5; ++i) {
    Tq27m_Rd32(storageSx, kTfCounters[i], v);
    // The same colour rule as the host panel, with no ok flag to lower.
    PrintAt(row + kCountersRow + i, col, i == 3 || v == 0 ? kGood : kBad, Hex(v, 8));
  }
}

void L4m_TxStatusPanel(int storageSx, int row, int col) {
  constexpr int32_t kRows[] = {kTfTxGroup0, kTfTxGroup1, kTfTxDone, kTfTxBlocks};
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    Tq27m_Rd32(storageSx, kRows[i], v);
    PrintAt(row + i, col, kPlain, Hex(v, 8));
  }
}

void L4m_TfStatusPanelUdp(int Sx, int row, int col) {
  // Reads are queued in this order and the reply items are taken back in the same order below.
  UPostInit();
  UPostRd32(kTq27mBusBase + uint32_t(kTfStatus));
  for (int i = 0; i < 4; ++i) UPostRd32(kTq27mBusBase + uint32_t(kTfRemaining + 4 * i));
  for (int32_t c : kTfCounters) UPostRd32(kTq27mBusBase + uint32_t(c));
  constexpr int kReplyBytes = 4 + 10 * 5;  // the status word, then a size byte and 4 bytes a read
  // Without a good reply the buffer holds no values (the UDP layer has said why).
  if (TQ27m_PostRwMultiple(Sx) < kReplyBytes || G.gUdpBuf(0) != 0) return;
  TfHostStatus v;
  // Swap32 reverses each item's bytes before use.
  v.status = Swap32(uint32_t(UPostNextItem()));
  for (uint32_t& r : v.remaining) r = Swap32(uint32_t(UPostNextItem()));
  for (uint32_t& c : v.counters) c = Swap32(uint32_t(UPostNextItem()));
  int unused = 1;
  // Expected -1 and unchecked draw every value plain; the ok result is not used.
  ShowHostStatus(v, row, col, -1, false, unused);
}
