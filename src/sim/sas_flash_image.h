// The SAS controller's boot image as the storage board leaves production in its SPI
// flash (the storage board module's SPI port, FpgaModules::StorageFlash): 64 KB from
// address 0, the name line "q3m desk MV1495SPI.BIN" and a line feed, then byte i of the
// rest (i x 29 + (i / 512) x 5 + 0x5A) mod 256 (integer division). The desk holds the
// very file as "MV1495SPI.BIN" (scripts/make_desk.py), so the flash check finds it sound.
#pragma once
#include <cstdint>
#include <vector>

namespace sim {

const std::vector<uint8_t>& SasControllerImage();

}  // namespace sim
