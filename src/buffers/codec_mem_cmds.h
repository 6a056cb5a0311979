// Firmware commands to a codec module through the host board's codec tunnel, for the
// module's memories and its DSP's serial log: DDR bytes (0x0D read, 0x0C write), codec
// buffer words (0x2F) and the log (0x34). Each routine keeps one frame of its own for the
// whole run (32 bytes, 512 for the DDR commands) and reuses it on every call: the reply
// comes back over it from byte 0, so what a request does not set stands as the last
// exchange left it. Byte 1 goes out as 0xFF and comes back 0 when the module accepted
// the command; any other value shows "<routine> - Bad Ack - nMod=<module in hexadecimal>"
// on row 24 (white on light red), which waits for F9 or Ctrl-R (F10 or F11 end the
// program), and the routine then goes on with the reply as it stands.
//
// Counts beyond one frame are refused with "<routine> - Count out of range: <count>" on
// the error line, and nothing is sent: a DDR command carries 0 to 504 bytes, a codec
// buffer command 1 to 6 words. Data arrays hold one byte per element (only the low 8
// bits are sent); elements an array lacks go out as 0, reply bytes beyond it are dropped.
#pragma once
#include <cstdint>
#include <span>
#include <string>

inline constexpr int kDdrCmdMostBytes = 504;
inline constexpr int kCodbufCmdMostWords = 6;
// The most log characters one reply holds; a reply that claims more is taken as this.
inline constexpr int kDspLogMostChars = 29;

// count bytes of the module's DDR memory from the byte address into data from element 0
// (the reply bytes are copied also after a bad acknowledge).
void VRdDDR_Q3m(int module, uint32_t address, int count, std::span<int32_t> data);
// count bytes from data to the module's DDR memory at the byte address.
void VWrDDR_Q3m(int module, uint32_t address, int count, std::span<const int32_t> data);

// count 32-bit words of a codec buffer (channel bit 0, buffer 0 main or 1 secondary) from
// the word address, 4 bytes a word into data from element 0, in the module's order.
void ReadCodbuf(int module, int channel, int buffer, int count, uint32_t wordAddress, std::span<int32_t> data);
// 4 × count bytes from data to the codec buffer; the request is always the whole 32-byte
// frame, its bytes after the data as the earlier exchanges left them.
void WriteCodbuf(int module, int channel, int buffer, int count, uint32_t wordAddress,
                 std::span<const int32_t> data);

// Switches the module's DSP log on (1) or off (0).
void N3MCmdEnblLog(int module, int on);
// The log characters from the offset: their count (0 when the module has nothing new),
// the characters in text; -1 after a bad acknowledge (text then empty).
int N3MCmdGetLog(int module, uint32_t offset, std::string& text);

// Captures the module's DSP log from its start until a key is pressed (the key is
// taken): on the screen from the cursor on, where a LF (after an optional CR) of the log
// ends the line and every other byte prints as its glyph, and into "N3MLogChn <module>.log"
// in the current folder, created anew, with the bytes exactly as received. A bad
// acknowledge prints "Error" and ends the capture.
void SaveN3mDspLog(int module);
