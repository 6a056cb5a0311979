// The transfer engine between the host board's FPGA module (TQ27Q, host selector 1) and
// the storage board's (TQ27L, storage selector 3): the register layout on both modules,
// the operations that program a transfer descriptor, a transmit channel, a host send and
// a host receive, and the status panels. Addresses, sizes and steps are in 1 KB units of
// module memory (names ending in 1KB) unless a register says otherwise; every register
// access is 32-bit through the selector's road.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// Host module transfer registers (the storage module carries the same block).
inline constexpr int32_t kTfStatus = 0x1140;       // bits 11-4 end flags, 19-12 time-outs, 20 packet error
inline constexpr int32_t kTfStatusClear = 0x1FFFF8;
inline constexpr int32_t kTfLinkCtl = 0x1320;      // link counter control
inline constexpr int32_t kTfLinkClear = 0x480;     // clears the receive counters
inline constexpr int32_t kTfRxCrc = 0x130C, kTfRxOverflow = 0x1310, kTfRxPktErr = 0x1314, kTfRxPktOk = 0x1318,
                         kTfRxPause = 0x131C;
inline constexpr int32_t kTfTxCmd = 0x1380;        // send: + 0 ID word, + 8 address, + 12 length
inline constexpr int32_t kTfRxCmd = 0x13C0;        // receive: the same, + 4 mode
inline constexpr int32_t kTfRxMode = 0x13C4;       // receive mode; 0xF1 then 0xF0 resets the receive logic
inline constexpr int32_t kTfRxModeValue = 0x20;
inline constexpr int32_t kTfRemaining = 0x13D0;    // + 4 i: KB due of IDs 2 i (bits 15-0), 2 i + 1 (31-16)
inline constexpr int32_t kTfCmdAddress = 8, kTfCmdLength = 12;
inline constexpr int32_t kTfLastSegment = int32_t(0x80000000u);
// Storage module registers.
inline constexpr int32_t kTfDescTable = 0x2400;    // + 64 ID + 4 k: address1KB of buffer k of ID
inline constexpr int32_t kTfDescControl = 0x2600;  // + 4 ID: N+ << 20 | N << 16 | n1KB - 1
inline constexpr int32_t kTfRxModeReg = 0x2620, kTfRxCurStatus = 0x2624, kTfRxFlags = 0x2628,
                         kTfRxIrqFlags = 0x262C, kTfRxIdReg = 0x27F8, kTfRxDebug = 0x27FC;
inline constexpr int32_t kTfRxFlagsClear = 0xFFFFFF;
inline constexpr int32_t kTfTxGroup0 = 0x2200, kTfTxGroup1 = 0x2300;  // group controls (and channel bases)
inline constexpr int32_t kTfTxStart = 0xF03;
inline constexpr int32_t kTfTxBlocks = 0x23F4, kTfTxDone = 0x23F8;   // transmit status words
inline constexpr int32_t kTfTxGroupStep = 0x100, kTfTxChannelStep = 0x40;
// A command segment carries at most this length (2 KB units); two of them at most.
inline constexpr int32_t kTfSegmentMost = 0x3FFF;
// Lengths above this are reported (and still written while two segments hold them).
inline constexpr int32_t kTfLengthManaged = 32760;
// Descriptor table entries and transmit queue words of a channel.
inline constexpr int kTfBuffersMost = 16;
inline constexpr int kTfSkipMost = 255;

// The transfer profile that every run of the transfer tests takes, in this order.
struct TfParams {
  int hostSx = 1;
  int storageSx = 3;
  int n1KB = 0;         // transfer size
  int FillParam = 0;    // pattern seed
  int n = 0;            // data buffers
  int verbose = 0;      // 0 no list, 1 the failing blocks, 2 every block
  int nPlus = 0;        // parity buffers, 0 to 2
  int IdStep1KB = 0;    // storage space per transfer ID
  int BufStep1KB = 0;   // storage buffer step
  int HostBase1KB = 0;  // host receive area
  int HostStep1KB = 0;  // host receive step per ID
  int HostTx1KB = 0;    // host send buffer
  int errors = 0;       // out: the error count of the last run
};

// The storage main test menu's presets 1 to 4 ("Config Mode (1-4)") into the profile:
// n1KB, n, the host and storage layout; verbose 1, N+ 1, FillParam 0; HostTx1KB after
// eight receive buffers. Another preset number leaves the profile as it is.
void SetTfPreset(int preset, TfParams& p);

// x / d rounded to the nearest integer, halves to even (0 for d <= 0).
int TfRound(int x, int d);
// A block number in the lists of failing blocks: four digits, more when it has more.
std::string TfBlockNo(int block);

// Writes the buffer table of ID, entries k = 0 to N (N = n - 1 + N+) at base1KB + k x
// step1KB, then the control word, and gives the descriptor's text ("ID=1 Sz1KB=0080
// N=04 N+1 Bas1KB=0010000 Stp1KB=01000 BasB=04000000 StpB=400000"). N outside 0 to 15
// would reach the next ID's table: "L4m_SetTfDesc - Bad buffer count: " and N, nothing
// written, text empty.
void L4m_SetTfDesc(int storageSx, int id, int n1KB, int n, int nPlus, int base1KB, int step1KB, std::string& text);
// Programs transmit channel (group select, channel select) without starting it: C + 4
// and C + 8 the rebuild address, C + 12 0, C + 16 (L - 1) << 16 | L x h - 1 (L = total /
// h rounded), C + 20 G << 20 | S << 16 | X << 8 | F << 4 | h - 1 (X = h when F = 0), then
// h queue words table base + table step x u | u << 23, u from 0 jumping over X when F =
// 1. h outside 1 to 16 or X outside 0 to 255: "L4m_SetTxChannel - Bad buffer count: "
// and the value, nothing written.
void L4m_SetTxChannel(int storageSx, int groupSel, int channelSel, int S, int total1KB, int h, int F, int X, int G,
                      int tableBase1KB, int tableStep1KB, int rebuild1KB);
// The send command: the ID word (high byte << 8 + low byte), then the segments of
// address1KB x 8 and round(n1KB / 2): one with bit 31 set, or (address, 0x3FFF) and
// (address + 0x3FFF x 16, rest | bit 31). A length above 32760 shows "Not managed - Too
// big Tf:" and the length; one above two segments' 32766 is then not written at all.
void Q4m_StartTfTx(int hostSx, int idHigh, int idLow, int address1KB, int n1KB);
// The receive command: 0x20 to + 4, the ID word, then the segments as for the send.
void Q4m_StartTfRx(int hostSx, int idWord, int address1KB, int n1KB);

// What one read of the host transfer registers found.
struct TfHostStatus {
  uint32_t status = 0;
  std::array<uint32_t, 4> remaining{};  // 0x13D0 to 0x13DC
  std::array<uint32_t, 5> counters{};   // CRC errors, overflows, packet errors, good packets, pause frames
};
// The host status panel at (row, column): end flags, time-outs and the packet error bit
// from column + 11 (rows 0 to 2), the per-ID counters at column + 4 and + 15 (rows 3 to
// 6), the receive counters (rows 8 to 12). ok = 1 unless the end flags differ from the
// expected ones (not checked for -1), a time-out flag or the packet error bit is set.
void Q4m_TfStatusPanel(int Sx, int row, int col, int expected, int& ok);
// The same, giving the values it showed.
void Q4m_TfStatusPanel(int Sx, int row, int col, int expected, int& ok, TfHostStatus& read);
// The storage receive registers, values at column (rows 0 to 6 and 8 to 12).
void L4m_RxStatusPanel(int storageSx, int row, int col);
// 0x2200, 0x2300, 0x23F8 and 0x23F4 on four rows.
void L4m_TxStatusPanel(int storageSx, int row, int col);
// The host panel's values fetched in one UDP batch, in colour 14, without the ok rule.
void L4m_TfStatusPanelUdp(int Sx, int row, int col);
