// PIC firmware and serial links: their part of the shared settings (the PIC code image,
// firmware list, SDI I/O board link and GS eye-scan counts).
#pragma once
#include <string>

#include "base/barray.h"
#include "settings/shared_vars.h"

struct PicVars {
  // Serial links and PIC firmware.
  int gSerTimeout = 0;      // answer time-out of the SDI I/O board serial layers, in units
                            // of 20 receive-status polls (of one on the UDP road)
  int gTulpI2cBus = 0;      // I2C bus of the Tulp layer's bridge commands
  int gHexCode_Nline = 0;   // used pages of the PIC code image
  BArr2<int> gHexCode;      // 1..512, 0..63: PIC code image, 64 bytes a page
  BArr<int> gHexCodeAdd;    // 1..512: 24-bit address of each code page
  BArr<int> gPicBlInfo;     // 0..31: PIC bootloader information words
  BArr2<std::string> gPicFwList;  // 1..3, 1..200: firmware list rows (flag, key, GP)
  int gPicFwCount = 0;            // rows of the firmware list loaded
  BArr<int> gEomBuf;              // 0..32767: count bytes of the last GS eye-opening scan
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitPicVars(PicVars& g);

struct PicView : virtual SubsystemVars, virtual PicVars {};

namespace pic_layer {
// This subsystem's view of the one settings record.
extern PicView& G;
}  // namespace pic_layer
