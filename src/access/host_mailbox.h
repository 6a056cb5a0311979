// The host mailbox: the dual-port RAM in the first 32 KB of the window through which the
// program hands commands to the host board's processor, and the handshake wait that
// ends every command.
//
// One command is in flight at a time and its writes keep a fixed order: parameters and
// bulk data, then the command code and the pending mark, and the doorbell last (inside
// WaitDprAck). Multi-byte values are little-endian and go byte by byte.
#pragma once
#include <cstdint>
#include <string>

// Mailbox layout.
inline constexpr uint32_t kDprCmd = 0;         // command code
inline constexpr uint32_t kDprAck = 1;         // handshake: 0x80 pending; low nibble status
inline constexpr uint32_t kDprParam = 2;       // parameters and short replies
inline constexpr uint32_t kDprData = 16;       // command data and longer replies
inline constexpr uint32_t kDprBulk = 256;      // bulk data
inline constexpr uint8_t kDprPending = 0x80;

// Rings the doorbell and waits until the host processor marks the command done: two
// back-to-back reads of the handshake byte that agree with a zero high nibble, within a
// budget of ms × gDprPollsPerMs pairs of reads. A budget of 0 means 100 ms, and the
// caller's variable is set to 100. check = 1 evaluates the status: a status other than
// 0 is acknowledged at 0x1B330 and shown ("Wack ErSta: "). A time-out is shown ("Timo ")
// and Ctrl-R then pulses the host processor's reset. Without a host board (gEnQ3M below
// 0) nothing is rung and nothing awaited.
void WaitDprAck(int& ms, int check);
void WaitDprAck(const int& ms, int check);
// The budget of an ordinary command, and what a budget of 0 stands for.
inline constexpr int kDprBudgetMs = 100;
// The commands that WaitDprAck saw fail (time-out, or an error status it evaluated)
// since the program started: a caller that must know whether its commands went through
// compares the count before and after them.
int DprFaultCount();

// The host processor reset that Ctrl-R after a time-out asks for. It lives above this
// layer; the program start installs it (ResetQmm). Until then Ctrl-R does nothing.
using HostResetFn = void (*)(int mode);
void SetHostResetHook(HostResetFn reset);

// Mailbox byte access for the command routines.
uint8_t DprRd8(uint32_t off);
void DprWr8(uint32_t off, int value);
// count bytes little-endian from off (count 1 to 4).
void DprWrLe(uint32_t off, uint32_t value, int count);
uint32_t DprRdLe(uint32_t off, int count);
// "XX " for each mailbox byte from first to last, as the command error lines show them.
std::string DprHexBytes(int first, int last);
// The command code and the pending mark, in that order.
void DprIssue(uint8_t code);
// The doorbell alone, for the commands that run until the program stops them.
void DprRing();
// An ordinary command: code and pending mark, then the checked wait of kDprBudgetMs.
void DprSend(uint8_t code);
