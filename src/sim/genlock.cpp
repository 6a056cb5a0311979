#include "sim/genlock.h"

namespace sim {

namespace {
constexpr uint32_t kIdByte = kLegacyIo + uint32_t(Genlock::kIdPort);
}  // namespace

uint32_t Genlock::Read(Unit& unit, uint32_t off, int width) {
  if (!present_) return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u;
  unit.Poke(kIdByte, 1, id_);
  return unit.Peek(off, width);
}

void Genlock::Write(Unit& unit, uint32_t off, int width, uint32_t value) {
  if (!present_) return;
  for (int i = 0; i < width; ++i)
    if (off + uint32_t(i) != kIdByte) unit.Poke(off + uint32_t(i), 1, uint8_t(value >> (8 * i)));
}

}  // namespace sim
