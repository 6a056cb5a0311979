// The SDTI network controller of the host board's FPGA, as the SDTI test menu drives it:
// its register block, the working values of one visit of the menu, initialisation, the
// transfer-table entry that starts a transfer, the link status block, the receive FIFO
// drain and the three automatic transfer tests. TestSdti itself is declared with the
// other tests of the main menu (buffers/buffer_tests.h).
//
// A pak is 64 KB of picture memory (HBUF): 512 bursts of 128 bytes, pak p from burst
// p × 512. A transfer moves PakMax paks; the controller tells the moved paks by toggling
// RDSSTS bit 4, and a receptor reports each pak's status (0x81 good) in its table.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/menu_kit.h"

// Register offsets from the host FPGA block (G.gFpgaHbufBase); an offset can mean one
// thing written and another read. Each access is one host-space command (WrQmm8/16/32,
// RdQmm8/16/32).
inline constexpr int32_t kSdtiControl = 0x1700;    // W8 control byte; R16 NETOK
inline constexpr int32_t kSdtiMachine = 0x1702;    // W8 own machine number
inline constexpr int32_t kSdtiIrqClear = 0x1704;   // W8 interrupt clear; R32 bit 23 machine masked
inline constexpr int32_t kSdtiIrqSource = 0x1705;  // R8 interrupt sources
inline constexpr int32_t kSdtiRdssts = 0x1706;     // R16 status
inline constexpr int32_t kSdtiTtIndex = 0x1707;    // W8 transfer-table index
inline constexpr int32_t kSdtiFifo = 0x1708;       // W32 transmit FIFO, R32 receive FIFO
inline constexpr int32_t kSdtiTtData = 0x1710;     // W16 table data port; R16 IDRQ
inline constexpr int32_t kSdtiSerial = 0x1712;     // W16 own serial word; R16 previous machine's
inline constexpr int32_t kSdtiTsta = 0x1714;       // W8 index; R8/R32 first receptor's pak status
inline constexpr int32_t kSdtiTstb = 0x1715;       // W8 index; R8 second receptor's pak status
inline constexpr int32_t kSdtiPresence = 0x1716;   // W8 machine index; R8 present
inline constexpr int32_t kSdtiRx1Source = 0x1718;  // W8 first receptor's source; R8 NrPak
inline constexpr int32_t kSdtiTstaClear = 0x1719;  // W8 0xFF clears TSTA
inline constexpr int32_t kSdtiRx1Idrq = 0x171A;    // W16 first receptor's IDRQ
inline constexpr int32_t kSdtiTimcnt = 0x171C;     // W32/R32 TIMCNT
inline constexpr int32_t kSdtiRx2Source = 0x1720;  // W8 second receptor's source; R8 error byte
inline constexpr int32_t kSdtiTstbClear = 0x1721;  // W8 0xFF clears TSTB
inline constexpr int32_t kSdtiRx2Idrq = 0x1722;    // W16 second receptor's IDRQ
inline constexpr int32_t kSdtiNtrqp = 0x1724;      // W32/R32 NTRQP1-0
inline constexpr int32_t kSdtiRx1Paks = 0x1728;    // W8 first receptor's pak count
inline constexpr int32_t kSdtiRx2Paks = 0x1729;    // W8 second receptor's pak count

// RDSSTS bits and interrupt sources the tests look at.
inline constexpr int kSdtiTxFull = 0x02, kSdtiRxEmpty = 0x04, kSdtiToggleBit = 0x10;
inline constexpr int kSdtiIrqEndTf = 0x10, kSdtiIrqLastDb2 = 0x40;
inline constexpr int kSdtiGoodPak = 0x81;
inline constexpr int kSdtiBurstsPerPak = 512;
inline constexpr int kSdtiCmdLongs = 15, kSdtiRxLongs = 16;

// The working values of one visit of the SDTI menu, at their start values.
struct SdtiState {
  int32_t PakMax = 128;        // paks per transfer
  int32_t SimTf = 1;           // simultaneous transfers: scales the tests' toggle limit
  int32_t BeepOn = 1;          // 1: a bad transfer sounds Beep2
  int32_t ExtMenu = 0;         // 1: the menu shows its extended list
  int32_t InitMachineNr = 0;   // typed at key I
  int32_t SrcMachineNr = 0, DstMachineNr = 0;  // typed at F4
  int32_t TfNumber = 0;        // transfer-table entry (the second-receptor tests use AND 7)
  int32_t Priority = 0;        // 0 or 1
  int32_t Idrq = 0;            // last request number used
  int32_t TimeoutCount = 0x1B7000;  // for TIMCNT and NTRQP1-0
  int32_t SerialBase = 0xCD80;      // machine serial word = SerialBase + machine number
  int32_t BaseOffset = 0;           // words 3 (high half) and 4 (low half) of an entry
  int32_t LastToggle = 0;           // last seen RDSSTS bit 4
  // Statistics of the automatic tests.
  int32_t TotalTf = 0, BadTf = 0, MaxBadRun = 0, BadRun = 0;
};

// The host-board address of a register.
uint32_t SdtiReg(int32_t offset);
// The request number after idrq: 0x7FFF is followed by 0.
int32_t SdtiNextIdrq(int32_t idrq);
// A transfer's control word: the start bit, the priority, destination and source.
int32_t SdtiControlWord(int32_t priority, int32_t destination, int32_t source);
// Writes transfer-table entry e: words 1 to 7 under the index with bit 7, then the
// control word (words[0]) under the plain index, which starts the transfer.
void SdtiWrEntry(int e, const std::array<int32_t, 8>& words);

// Sets SdtiMachineNr from InitMachineNr (1 outside 1 to 63) and initialises the
// controller: machine number, serial word, control bytes 0x3C then 0x0C, time-outs.
void SdtiInit(SdtiState& st);
// The six-line link status block, from the cursor on.
void SdtiShowLink();
// Reads and drops received commands until the receive FIFO is empty (at most 101).
void SdtiDrainRx();
// One poll of the pak toggle: reads RDSSTS, counts a change of bit 4 against LastToggle
// and keeps the new bit. Returns RDSSTS.
int SdtiCountToggle(SdtiState& st, int32_t& counter);

// The automatic transfer tests: full-screen loops that return when the operator stops
// them, the statistics left in the state. A transfer poll also ends on a key (as its
// toggle limit ends it), and the test then takes that key as its own stop key.
void SdtiAutoTest(SdtiState& st);        // first receptor, entries 0 and 1
void SdtiAutoTest2(SdtiState& st);       // second receptor, with the log "sdtier.txt"
void SdtiAutoTestSrcDst(SdtiState& st);  // second receptor, typed source and destination

// The 15 longs of a command (key T: directed to destination; key U: broadcast), byte
// b(4j) in bits 7-0 of long j.
std::array<uint32_t, kSdtiCmdLongs> SdtiCommand(bool broadcast, int32_t destination, int32_t machine,
                                                int32_t serial);
// The fill long of a pak in fill mode 0 or 1 (any other mode: mode 0's).
int32_t SdtiPakPattern(int mode, int32_t pak);
// Fills paks 0 to PakMax - 1 of picture memory in a mode (0 standard, 1 inverted, 2
// random from seed 1, 3 constant), a burst at a time.
void SdtiFillHbuf(const SdtiState& st, int mode);
// A typed number: decimal, or hexadecimal after "&h" (either case); blanks at the end
// dropped; what is not a number is 0.
int32_t SdtiTypedNumber(std::string_view text);

// The menu screen, from SdtiMachineNr and the state.
void SdtiMenuDraw(SdtiState& st);
// The menu's key table, for its tests.
std::span<const MenuKey<SdtiState>> TestSdtiKeys();
