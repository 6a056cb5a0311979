// The codec channels of the TQ27N codec modules, driven through their registers: what the
// module codec test menu and the uncompressed picture menu share. Every access goes
// through the module command layer on the module VSelMod selected last.
//
// Register groups of channel c (0 to 3): control from gTq27nCodReg (0x2200), buffer
// addresses from gTq27nCodReg2 (0x2280), mode from gTq27nCodReg3 (0x2300), each plus
// c x 0x800. Channel -1 ("all") follows the same rule: its offset is -0x800.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "console/menu_kit.h"

inline constexpr int kCodAllChannels = -1;
inline constexpr int32_t kCodChannelStep = 0x800;
// Registers within the groups.
inline constexpr int32_t kCodCtl = 0x00, kCodCtlSetup = 0x04, kCodCtlSplit = 0x08;
inline constexpr int32_t kCodBufFirst = 0x00, kCodBufSecond = 0x04;
inline constexpr int32_t kCodMode = 0x00, kCodSliceMain = 0x08, kCodSliceRecovery = 0x10, kCodFixedQp = 0x20,
                         kCodQpZone = 0x24, kCodComplexity = 0x38, kCodTestPoint = 0x3C;
// Other module registers.
inline constexpr int32_t kCodVidBufCtl = 0x2238, kCodVidTestPoint = 0x223C;
inline constexpr uint32_t kCodTpGroup = 0x1004, kCodInterpol = 0x184C;
inline constexpr int kCodTpCodec = 0x0F, kCodTpHostXfer = 0x07, kCodTpVideoIf = 0x0E;
// The status the loops wait for, and how long they wait for it.
inline constexpr uint32_t kCodStatusDone = 3;
inline constexpr double kCodStatusLimitS = 1.0;
// The host transfer lists: the playing side's registers, then the recording side's.
inline constexpr int32_t kCodPlayList = 0x1200, kCodRecList = 0x1220;
inline constexpr uint32_t kCodRouteRecord = 0x80000000u;

// The channel's offset: channel x 0x800 (-0x800 for all channels).
inline int32_t CodChOffset(int channel) { return channel * kCodChannelStep; }
// Registers of a channel's control, buffer address and mode groups.
int32_t CodCtlReg(int channel, int32_t reg);
int32_t CodBufReg(int channel, int32_t reg);
int32_t CodModeReg(int channel, int32_t reg);

// The UHD mode of a standard word (its bits 5 and 4, 0 = off) and its label:
// "OFF   ", "4K SQ ", "4K 2SI", and "??????" for 2.
int CodUhdFlag(int standardWord);
std::string CodUhdLabel(int standardWord);

// Both buffer address registers of the channel, or of each channel when it is -1 (c
// from 0 to 3), := base + c x stride: 0x89000 in the real-time loops (loop 1), else 0
// with the UHD mode on and 0x800000 with it off.
void Tq27n_SetCodBufSpl(int channel, int uhd, uint32_t base, int loop);
// The first register := base + c x stride, the second := base + 0x400000 + c x stride;
// stride 0x800000, or 0x89000 in the real-time loops.
void Tq27n_SetCodBufDbl(int channel, uint32_t base, int loop);

// Waits until the codec status (the mode register of channel 0) reads 3. A key (taken)
// ends the wait, and after kCodStatusLimitS without the status "Codec status time out:
// 0x" and the last value read show on the error line; both give false, which ends the
// caller's loop.
bool CodWaitDone();

// IniG on a module: selected first when it is not the one selected (IniG works on the
// selection; its module argument names only the serial link). The module stays selected.
void CodIniG(int module, int direction, int standardWord, int reference, int lines, int pixels);

// The keys both menus share: F1 to F8 select module 0 to 7 (the key as the menu took it,
// upper-cased, so Ctrl-F4 and Ctrl-F5 read as F7 and F8); the raw register write and
// read (the read's value as 8 hexadecimal digits, or unchanged text when no address was
// given); the loop's key poll, upper-cased.
void CodSelectModuleKey();
void CodWriteFpga32();
void CodReadFpga32(std::string& lastRead);
std::string CodPollKey();

// The write-and-verify loop of the codec buffer at the address: asks for the byte count
// n (1 to 1024; another count is refused on the error line and nothing is written),
// writes pattern A (byte i = i AND 0x7F) at the address and pattern B (A OR 0x80) after
// it, then reads and compares both on every pass until a key; a pass with mismatches
// lists them and waits for a key.
void CodBuf_LoopVerify(uint32_t& address);

// The menus' key tables, for their tests.
struct CodecMenuState;
struct CodecUncMenuState;
std::span<const MenuKey<CodecMenuState>> CodecMenuKeys();
std::span<const MenuKey<CodecUncMenuState>> CodecUncMenuKeys();

// The two host transfer lists of one side (base kCodPlayList or kCodRecList): list 0
// with one entry (address0, size), list 1 with one entry (address1, size), each closed,
// then the set-up ended: eleven writes.
void CodXferLists(int32_t base, uint32_t address0, uint32_t address1, uint32_t size);

// The 0x2208 words: with all channels chosen and the UHD mode on, channel c (0 to 3)
// gets v + 0x00, 0x21, 0x43, 0x65; otherwise the channel's own register gets v.
void CodUhdSplit(int channel, int uhd, uint32_t v);

// The pass of the double-buffer real-time loop ("Z" of the codec test menu; module 0
// encodes, module 1 decodes) between its genlock waits. Start, with the decoder
// selected and the field bit of the count wait: the decoder's set-up and start, then the
// encoder's (started only with encode 1). Offsets, after the count 40: each module's
// buffer offset for the next pass from its transfer control (0, or 8 MB when it reads
// other than 0); the decoder stays selected.
struct CodRtDblPass {
  int channel = 0;
  uint32_t mode = 0;
  int uhd = 0;
  int encode = 1;
  uint32_t encOffset = 0, decOffset = 0;
};
void CodRtDblStart(CodRtDblPass& p, int field);
void CodRtDblOffsets(CodRtDblPass& p);
