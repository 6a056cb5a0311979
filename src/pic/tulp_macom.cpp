/*
 * Drives the four MACOM chips on one SPI daisy chain. Each call builds an 8-byte frame with one
 * (address, data) slot per chip, wraps the raw exchange in chip select low and high on port A, and
 * picks one chip's answer from the reply. Device numbers are checked before anything is sent. A
 * read needs two frames in order, because a chip answers only in the frame after the one that
 * carried its read address.
 */
#include "pic/tulp_macom.h"

#include <array>
#include <string>

#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_debug.h"

namespace {

constexpr int kMacChips = 4;
constexpr int kMacFrame = 2 * kMacChips;
constexpr int kMacIdle = 0xFF;
constexpr int kMacReadBit = 0x80;
constexpr int kMacSelected = 0x00, kMacReleased = 0x20;  // port A: chip select bit 5 low / high

// (address, data) of chips 1 to 4.
using MacSlots = std::array<std::array<int, 2>, kMacChips>;

bool MacDeviceOk(const char* routine, int device) {
  if (device >= 1 && device <= kMacChips) return true;
  Beep2();
  ErrMsg(std::string(routine) + " - Bad device number:" + StrS(device));
  return false;
}

// A frame with one device's slot set and the others idle; the device's answer.
int MacFrameFor(int device, int address, int data) {
  MacSlots s;
  for (auto& slot : s) slot = {kMacIdle, kMacIdle};
  if (device >= 1 && device <= kMacChips) s[size_t(device - 1)] = {address, data};
  std::array<int, kMacChips> answers{};
  Tulp_MAC_SPI_Frame(s[0][0], s[1][0], s[2][0], s[3][0], s[0][1], s[1][1], s[2][1], s[3][1], answers[0], answers[1],
                     answers[2], answers[3]);
  // A device outside 1 to 4 still gets a frame of idle slots and an answer of 0, but the public
  // callers never reach this case because they check the number first.
  return device >= 1 && device <= kMacChips ? answers[size_t(device - 1)] : 0;
}

}  // namespace

void Tulp_MAC_SPI_Frame(int address1, int address2, int address3, int address4, int data1, int data2, int data3,
                        int data4, int& answer1, int& answer2, int& answer3, int& answer4) {
  // Chip 4's slot goes out first and chip 1's last, so chip 1's data sits at reply index 7 and
  // chip 4's at index 1.
  const std::array<int32_t, kMacFrame> frame{address4, data4, address3, data3, address2, data2, address1, data1};
  std::array<int32_t, kMacFrame> reply{};
  Tulp_PortA_Wr(kMacSelected);
  Tulp_SPI_Xfer(kMacFrame, frame, reply);
  Tulp_PortA_Wr(kMacReleased);
  answer1 = reply[7];
  answer2 = reply[5];
  answer3 = reply[3];
  answer4 = reply[1];
}

void Tulp_MAC_SPI_Rd(int device, int reg, int& value) {
  if (!MacDeviceOk("Tulp_MAC_SPI_Rd", device)) return;
  MacFrameFor(device, (reg | kMacReadBit) & 0xFF, kMacIdle);
  value = MacFrameFor(device, kMacIdle, kMacIdle);
}

void Tulp_MAC_SPI_Wr(int device, int reg, int value) {
  if (!MacDeviceOk("Tulp_MAC_SPI_Wr", device)) return;
  MacFrameFor(device, reg & 0xFF, value & 0xFF);
}
