// The storage board's link set-up and disk hardware detection on its module's bus 0.
#include <cstdint>
#include <string>

#include "access/tq27m_i2c_spi.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "host_storage/l4m_board.h"
#include "transceiver/pma_presets.h"

namespace {

// Every device this file reaches sits on bus 0 of the module's I2C.
constexpr int kL4mBus = 0;
constexpr int kBaseJumpers = 0x4C, kL4mRetimer = 0x32, kPackFan = 0x90, kHddSupport = 0x4E;
// Both lanes get the same preset for transmit and receive: kPresetBoard when the jumper expander
// answers, kPresetPrototype when it does not.
constexpr int kLinkLanes[] = {1, 2};
constexpr int kPresetBoard = 3, kPresetPrototype = 2;
constexpr int kRetimerChannels = 4;
constexpr int kChannelSelect = 0xFF, kVodReg = 0x2D, kDeEmphReg = 0x15, kLowBits = 0x07;
constexpr int kLinkVod = 5;
// De-emphasis value for each retimer channel, indexed 0 to 3.
constexpr int kDeEmph[kRetimerChannels] = {0, 0, 2, 2};
constexpr int kPackFanValue = 75, kFanSecondReg = 0x02, kFanSecondValue = 0x2B;
constexpr int kNoDiskMs = 1500;

// Only a probe result of 1 counts as an answer; the present value it fills in is ignored.
bool Answers(int Sx, int device) {
  int present = 0;
  return TQ27m_I2cProbe(Sx, kL4mBus, device, present) == 1;
}

void LinkPresets(int Sx, int preset) {
  for (int lane : kLinkLanes) TQ27m_IniPMA(Sx, lane, kPmaTx | kPmaRx, preset);
}

// Output swing and de-emphasis of the four channels, each channel's register set
// selected before each of its two registers.
void SetRetimerChannels(int Sx) {
  for (int c = 0; c < kRetimerChannels; ++c) {
    // Channel c is selected by writing c + 4 to the select register, so channel 0 writes 4 and
    // channel 3 writes 7.
    int v = c + 4;
    TQ27m_I2cRmw(Sx, kL4mBus, kL4mRetimer, kChannelSelect, 0xFF, v);
    v = kLinkVod;
    TQ27m_I2cRmw(Sx, kL4mBus, kL4mRetimer, kVodReg, kLowBits, v);
    v = c + 4;
    TQ27m_I2cRmw(Sx, kL4mBus, kL4mRetimer, kChannelSelect, 0xFF, v);
    v = kDeEmph[c];
    TQ27m_I2cRmw(Sx, kL4mBus, kL4mRetimer, kDeEmphReg, kLowBits, v);
  }
}

}  // namespace

void L4m_SetPk12Fan(int Sx, int value) {
  // Register 0 takes the caller's value, then register kFanSecondReg takes a fixed value.
  TQ27m_I2cWr2(Sx, kL4mBus, kPackFan, 0x00, value);
  TQ27m_I2cWr2(Sx, kL4mBus, kPackFan, kFanSecondReg, kFanSecondValue);
}

void L4m_IniHddSupport(int Sx) {
  // Each row is sent as one 3-byte write, in this order.
  static constexpr int32_t kWrites[][3] = {{0x04, 0xFF, 0xFF}, {0x06, 0x00, 0x00}, {0x02, 0xAA, 0xAA}};
  for (const auto& w : kWrites) {
    int32_t data[3] = {w[0], w[1], w[2]};
    int status = 0;
    TQ27m_I2C(Sx, kL4mBus, kHddSupport, 3, 0, status, data);
  }
}

void IniVE410(int Sx, std::string& text, int& code) {
  plat::KeyCode key;
  // Without the jumper expander the board is taken as a prototype. It gets the prototype presets
  // and no retimer set-up or disk probe, and code is set to none.
  if (!Answers(Sx, kBaseJumpers)) {
    code = kL4mDiskNone;
    text = "Prototype L4M_Ctl board";
    LinkPresets(Sx, kPresetPrototype);
    return;
  }
  LinkPresets(Sx, kPresetBoard);
  if (Answers(Sx, kL4mRetimer)) {
    SetRetimerChannels(Sx);
  } else {
    // A silent retimer is reported and waited on, but detection goes on with the disk devices.
    Beep2();
    MsgLineWait(24, 12, 15, "IniVE410 - I2C Device (Add=" + Hex(kL4mRetimer, 2) + ") not responding!", key, 0);
  }
  // The pack fan controller is probed first; the HDD support device is probed only when it does
  // not answer.
  if (Answers(Sx, kPackFan)) {
    code = kL4mDiskPack;
    text = "Pack Disk Detected";
    L4m_SetPk12Fan(Sx, kPackFanValue);
  } else if (Answers(Sx, kHddSupport)) {
    code = kL4mDiskHdd;
    text = "HDD support Detected";
    L4m_IniHddSupport(Sx);
  } else {
    code = kL4mDiskNone;
    Beep2();
    // The message stays for kNoDiskMs (1500 ms); code and text tell the caller which case was
    // found.
    MsgLineWait(24, 5, 15, "No Pack Disk or HDD support Detected", key, kNoDiskMs);
  }
}
