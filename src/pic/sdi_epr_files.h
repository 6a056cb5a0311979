// The save and load dialogs of the EEPROM dump screens (sdi_epr_screens.h): raw image
// files of one byte per EEPROM byte, moved 32 bytes at a time.
#pragma once
#include <string>

#include "pic/sdi_bridge.h"

// The EEPROM behind a link as the dialogs see it; screen names the dump screen in the
// dialogs' messages.
struct EprFileTarget {
  SdiI2c i2c;
  int address = 0;
  int size = 0;
  const char* screen = "";
};

// Bytes first to last (held within 0 to size - 1) into a new file (an existing one is
// replaced); empty when last is below first. An end past the device is cut at its last
// byte, and the error line says so ("<screen> - Range cut at the EEPROM's end: 0x" and
// that offset).
void SaveEprImage(const EprFileTarget& t, int first, int last, const std::string& file);
// The save dialog of the file selector (F1 start, F2 end, F3 the program's folder).
void EprSaveDialog(const EprFileTarget& t);
// The older save dialog: file name, start and end asked on row 23.
void EprSaveAsked(const EprFileTarget& t);
// The load dialog: a file chosen with the file selector (Enter, and Ins when insTakes),
// its length shown and the start offset asked on row 23.
void EprLoadDialog(const EprFileTarget& t, bool insTakes);
