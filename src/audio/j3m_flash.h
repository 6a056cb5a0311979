// Download of image files into the audio board's flash slots and their verification,
// through the board's command mailbox.
//
// A file whose image cannot be placed is refused on the error line naming the file, and
// nothing is erased, written or compared: a JIC file without its header pair, without
// its end mark or whose image is not within its first 2 MB, an empty file, and an image
// longer than its slot.
#pragma once
#include <cstdint>
#include <string>

// The slot routines: choice of an FPGA (JIC) or microcode (BIN) slot, of the file, then
// one pass; download 1 writes, 0 verifies; loop 1 repeats (a download followed by a
// verify) until Esc. Q at the slot choice ends the routine.
void J3mFlashJic(int download, int loop);
void J3mFlashBin(int download, int loop);

// Writes (write 1) or verifies (0) one image file at a slot; reverse 1 stores every byte
// bit-reversed; jic 1 takes the file as a JIC file. The pass ends with "SPI Flash Write
// OK" / "SPI Flash Verify OK", or with the error line counting the board's write errors or
// the differences, plus the mailbox commands that timed out or answered an error status.
// false when the file is missing or was refused (nothing was done).
bool J3mSpiFlashWrVerify(const std::string& file, int32_t slotStart, uint32_t stamp, int reverse, int jic,
                         int write);
// The earlier write-only form: it stamps the descriptor itself, shows its lines elsewhere
// and ends with the board's error count and a key.
void J3mSpiFlashWrOld(const std::string& file, int32_t slotStart, int reverse, int jic);

// "dd/mm/yy hh:mm" of seconds since 1970, as UnixTimeStr.
void UnixTimeStr2(int64_t seconds, std::string& text);
