// The low-resolution proxies of the codec channels: a JPEG picture per field ("LR") and
// an MP2 audio stream, each listed in a table the host processor keeps per channel. The
// "LR Menu" shows the LR, MP2 and full-resolution (HR) tables as they grow, grabs proxy
// data into files, sets the LR target size and measures the LR bit rate. It works on the
// channel of the first digit of gRecc.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "console/menu_kit.h"

// One entry of an LR page: time stamp, id, size in units of 128 bytes, audio word
// (bits 15-11 a 5-bit value, 10-0 an 11-bit value).
struct LrTblEntry {
  int32_t stamp = 0, id = 0, size = 0, audio = 0;
};
// One entry of an MP2 page: time stamp, id, size byte.
struct Mp2TblEntry {
  int32_t stamp = 0, id = 0, size = 0;
};
inline constexpr int kLrPageEntries = 64;
using LrTblPage = std::array<LrTblEntry, kLrPageEntries>;
using Mp2TblPage = std::array<Mp2TblEntry, kLrPageEntries>;

// One page of 64 entries from entry first of the channel's table (host command 0xB5 with
// the channel index channel + 16 x index for LR, + 128 x index for MP2).
void RdLrTblPage(int channel, int index, int first, LrTblPage& table);
void RdMp2TblPage(int channel, int index, int first, Mp2TblPage& table);
// The LR target size command (0x32) to the modules of the mask; 500 ms.
void SetLrTargetSize(int mask, int index, int typical, int maximum);
// Codec command 0x37 to the modules of the mask: 16 bytes 37 00 00 01, value, flag, 0, 0,
// then the two numbers low byte first; 500 ms. Nothing calls it.
void SendNmmCmd37(int mask, int value, int flag, int32_t first, int32_t second);
// Writes the LR pictures of fields 0 to n - 1 of the channel into files "<prefix> <k>.jpg"
// (k counting the fields that hold a picture), after recording them first when record is
// 1; each file holds the picture rounded up to blocks of 2048 bytes.
void GrabLrFields(const std::string& prefix, int channel, int index, int n, int record);
// Records n fields on the channel and writes the MP2 frames of fields 1 to n - 1 (960
// bytes each) into name + ".mp2".
void GrabMp2(const std::string& name, int channel, int index, int n);
// Asks for a target size, sends it, then shows the mean, largest and smallest LR picture
// sizes and the drops every 10 new entries of channel 0 until a key.
void ChkLrBitrate();

// Whether an entry's time stamp is new against the last one taken, which it becomes; a
// stamp that is not new while the last one stands above 65530 (the stamps wrapped)
// makes the last one -1 instead.
bool LrTakeStamp(int32_t& last, int32_t stamp);

struct LrProxyState;
std::span<const MenuKey<LrProxyState>> LrProxyMenuKeys();
void Nmm_LowResMenu();
