// Services of the host board's Linux through the host mailbox: a file download with the
// update script it carries (code 0xA2, host form), a shell line (code 0xA1, host form),
// and the FPGA configuration hand-over of the codec modules' channel data areas.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// Puts bytes start to start + count - 1 of the buffer into the mailbox from offset. A
// block that would run into the host processor's reset byte or past the buffer is
// refused with "CopyToDpr - Count out of range: <count>" and nothing is written.
void CopyToDpr(int count, int offset, std::span<const uint8_t> buffer, int start);

// One download step: the count bytes already put at mailbox byte 16 go to the target
// offset of the stream (kind 1 starts a new stream, 0 continues it; only the low two
// bits travel). Counts that would reach past the bulk area are refused like CopyToDpr's
// ("HostDwlCmd - Count out of range: <count>"). 100 ms wait with the status check.
void HostDwlCmd(int kind, int count, int word, uint32_t targetOffset);
// Ends the download; the host runs the script named in the stream's header. The wait is
// the given budget, with the status check.
void HostDwlEnd(int budgetMs);
// The check step after a download (the host reboots). 100 ms with the status check.
void HostDwlCheck();

// Runs one shell line on the host board's Linux: its first 249 characters, ended by a 0.
// 500 ms wait with the status check.
void HostShellCmd(const std::string& line);

// Hands FPGA configuration selection flags to the codec modules 0 to 5 of the mask
// through their channel data areas and waits until each of them has answered 0x55 at
// area address 35 (at most 100001 passes, else "DwnFromBuf error" and a key).
// gFpgaRbfConf takes the flags.
void DwnFromBuf(int mask, int flags);
