// The codec-board mailbox: the PC's own road to the codec modules of an N4M codec board,
// through the legacy I/O window (data register of port P at window byte 0x1B000 + P, its
// control register at 0x1B001 + P).
//
// The mailbox is byte-wide with 10-bit addresses. The common port gNmmDefPort carries
// every address, page and board-select set-up, the command bytes and the doorbell; a
// control byte written first says what the next data access does (kVMbxCtl*). Request,
// reply and ACK bytes of one module go through its base-board port gModBasPort.
//
// Each module owns a 32-byte slot (VMbxSlotAddr), banked by the page register: byte i
// of its request/reply buffer lies on page 1 + i div 32 at slot + i mod 32 (the routines
// count a mailbox offset o = 32 + i). Byte 0 is the command, written last; byte 1 is
// the ACK: 0xFF while the module works, 0 when done, any other value an error code.
// Requests to all modules or to a module mask go to the shared area at address 0.
//
// The selection made by VSelMod (nMod, the mask, ports and slot bases in G) is used by
// every exchange. One exchange is in flight at a time. The routines never retry: a
// time-out or a bad ACK is shown on the error line ("nMod=3 Cmd 0x14: ACK time out!")
// and the reply is read as it stands. The waits also say whether every module awaited
// acknowledged, for the callers that must not go on after a fault (file transfers).
#pragma once
#include <cstdint>
#include <span>

// Control bytes of a port: what the next data access does.
inline constexpr int kVMbxCtlAddrLow = 0x0E;   // load an address with bits 8 and 9 clear
inline constexpr int kVMbxCtlAddrHigh = 0x03;  // load an address with bit 8 or 9 set
inline constexpr int kVMbxCtlData = 0x0C;      // the byte at the address; it stays
inline constexpr int kVMbxCtlDataInc = 0x0D;   // the byte at the address, then address + 1
inline constexpr int kVMbxCtlBoard = 0x0F;     // the codec-board select (0 or 1)

// Mailbox addresses.
inline constexpr int kVMbxShared = 0x000;  // shared request area
inline constexpr int kVMbxPageReg = 0x02A;
inline constexpr int kVMbxDoorbell = 0x02C;
inline constexpr int kVMbxSlotLen = 32;
// The most request or reply bytes of one exchange (pages 1 to 32).
inline constexpr int kVMbxMax = 1024;
inline constexpr int kVMbxAckBusy = 0xFF;

// Selection codes of nMod besides the modules 0 to 7; a mask of modules m is passed to
// VSelMod as m - 512 (kVSelMask + m).
inline constexpr int kVSelAll = -1;
inline constexpr int kVSelBoard = -2;
inline constexpr int kVSelMask = -512;
// gSelModIoPort when no single module is selected.
inline constexpr int kVNoModIoPort = 0x306;

// Read budget of the ACK wait: reads per unit of time-out, and the budget of time-out 0.
inline constexpr int kVAckReadsPerUnit = 1000;
inline constexpr int kVAckReadsDefault = 150000;
inline constexpr int kVAckTimeoutMax = 200000;

// Slot address of module 0 to 7: 0x40 + 32 n for modules 0 to 5, 0x180 + 32 n for 6, 7.
int VMbxSlotAddr(int module);

// Selects module n (0 to 7), all present modules (-1), the board level (-2: shared
// area, no ACK awaited) or a module mask (below -2: mask in the low 8 bits). An absent
// module selects the next present one (wrapping past gModMax to 0). Returns 0, or -1
// when no module is present or another module was taken.
int VSelMod(int n);
// The codec-board select (1: the PC works on the codec boards, 0: it leaves them); a
// value equal to the cached one writes nothing. Leaving parks the page register on 0xFF
// first. Every real change forgets the cached page.
void VSelCod(int value);
// The page register, skipped when the cached page is the same.
void VSetPage(int page);
// Loads an address for single accesses (VSetAdd) or for auto-increment (VSetAddInc).
void VSetAdd(int address);
void VSetAddInc(int address);

// One exchange: request bytes 1 to requestCount - 1 into the selected slot (or the
// shared area), byte 0 posted with the doorbell, the ACK awaited by timeout (negative:
// not awaited), then replyCount bytes from slot byte replyOffset into reply. Only the low
// byte of a request element is sent. Counts are cut to the 1024 bytes of the slot and to
// the two arrays; elements the request lacks go out as 0. False when the ACK was awaited
// and a module did not give 0.
bool VxExeCmd(int requestCount, std::span<const int32_t> request, int replyCount, int replyOffset,
              std::span<int32_t> reply, int timeout);
// The command byte to the selected slot (to each slot of a mask), then the doorbell;
// with timeout 0 or more VSndCmd follows (its result; true when not awaited).
bool VPostCmd(int command, int timeout);
// Waits for the ACK byte of the selection: timeout × 1000 reads (150000 for 0), one
// budget over all modules of a mask; then VChkAck for each. The command names the
// exchange in messages. A time-out above 200000 is reported and used all the same.
// True when every module awaited acknowledged with 0 (also when none is awaited).
bool VSndCmd(int command, int timeout);
// Reads the ACK byte once more through the port (the address already loaded) and shows
// a time-out (0xFF) or a bad ACK (not 0) for the module and command; true for 0.
bool VChkAck(int port, int module, int command);

// Raw bytes into the request area from mailbox offset `offset` (request byte offset-32);
// returns the 32-bit sum of the bytes written. count is cut to the buffer and to the end
// of the 32 pages.
uint32_t VMbxWr(int count, int offset, std::span<const uint8_t> buffer);
// VMbxWr from request byte 12 on (mailbox offset 44 + offset).
uint32_t VMbxWrBuf(int count, int offset, std::span<const uint8_t> buffer);
