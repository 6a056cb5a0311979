// A bench for the PIC bridge: every board's PIC in its debug mode at 320000 baud with the
// devices a scenario places behind it, and the bridge requests a PIC heard taken apart.
#pragma once
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "pic/tulp_com.h"
#include "pic/zulp_com.h"
#include "sdi_support.h"
#include "sim/ds125ve410.h"
#include "sim/i2c_eeprom.h"

// One ESC 0x0A request as the PIC heard it.
struct HeardI2c {
  int bus = 0, flags = 0;
  std::vector<uint8_t> written;  // the W bytes: the write address, then the data
  int r = 0;
  bool operator==(const HeardI2c&) const = default;
};

class SdiBridgeTest : public SdiTest {
 protected:
  // Every PIC in its debug mode at 320000 baud, behind it the devices of the scenario
  // lines (after the default ones unless they set sdi.i2c).
  void InDebug(const std::string& scenario = "") { Install("sdi.state.debug_fast = 0x7FF\n" + scenario); }
  // The UART of a selector, or of a Tulp channel (module 0 selected), at the debug rate.
  void Fast(int Sx) {
    Zulp_ComIni(Sx, 320000);
    PicOf(Sx).ClearReceived();
  }
  int FastTulp(int ch) {
    G.gTulpCh = ch;
    VSelCod(1);
    VSelMod(0);
    Tulp_ComIni(320000);
    const int Sx = SxOfTulp(ch);
    PicOf(Sx).ClearReceived();
    return Sx;
  }

  sim::I2cEeprom& Eeprom(int Sx, int bus = 1, int address = 0xA0) { return *PicOf(Sx).I2c().Eeprom(bus, address); }
  sim::Ds125Ve410& Retimer(int Sx, int bus = 0, int address = 0x30) { return *PicOf(Sx).I2c().Retimer(bus, address); }

  // The I2C requests among the bytes a PIC heard (other commands are skipped).
  static std::vector<HeardI2c> I2cRequests(const Bytes& heard) {
    std::vector<HeardI2c> out;
    for (size_t i = 0; i + 1 < heard.size();) {
      if (heard[i] != 0x1B || heard[i + 1] != 0x0A || i + 5 > heard.size()) {
        ++i;
        continue;
      }
      HeardI2c h;
      h.bus = heard[i + 2];
      h.flags = heard[i + 3];
      const size_t w = heard[i + 4];
      h.written.assign(heard.begin() + long(i + 5), heard.begin() + long(std::min(heard.size(), i + 5 + w)));
      h.r = i + 5 + w < heard.size() ? heard[i + 5 + w] : -1;
      out.push_back(h);
      i += 6 + w + ((h.flags & 4) && h.r > 0 ? 1 : 0);
    }
    return out;
  }
  std::vector<HeardI2c> I2cHeardBy(int Sx) { return I2cRequests(HeardBy(Sx)); }
  static bool IsProbe(const HeardI2c& h) { return h.flags == 0x03 && h.written.size() == 1 && h.r == 0; }
};
