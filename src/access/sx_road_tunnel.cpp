// Path 2: the codec board through the host board's codec tunnel (host mailbox command
// 0x74), addressed by module. Register offsets go as they are.
#include <string>

#include "access/codec_cmds.h"
#include "access/codec_mx.h"
#include "access/codec_regs.h"
#include "access/settings.h"
#include "access/sx_road.h"
#include "base/text.h"

namespace {

// The hexadecimal text of a codec register read as a number.
int HexText(const std::string& text) {
  int v = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) break;
    v = v << 4 | d;
  }
  return v;
}

void TunWr8(int Sx, int32_t offset, int byte) {
  TQ27m_SelDprMod(Sx);
  WrCod(uint32_t(offset), byte, SxModule(Sx));
}

void TunRd8(int Sx, int32_t offset, int& byte) {
  TQ27m_SelDprMod(Sx);
  std::string text;
  RdCod(uint32_t(offset), text, SxModule(Sx));
  byte = HexText(text);
}

void TunWr32(int Sx, int32_t offset, int32_t value) {
  TQ27m_SelDprMod(Sx);
  WrCod32(uint32_t(offset), value, SxModule(Sx));
}

void TunRd32(int Sx, int32_t offset, int32_t& value) {
  TQ27m_SelDprMod(Sx);
  RdCod32(uint32_t(offset), value, SxModule(Sx));
}

void TunRdUartFifo(int Sx, int32_t offset, int count, std::span<int32_t> bytes) {
  TQ27m_SelDprMod(Sx);
  uint32_t address = uint32_t(offset);
  RdCodMXBlk(address, 0, count, 0, bytes, SxModule(Sx));
}

void TunI2c(int Sx, int bus, int address, int writeCount, int readCount, int& status, std::span<int32_t> data) {
  TQ27m_SelDprMod(Sx);
  CodI2cCmd(SxModule(Sx), bus, address, writeCount, readCount, status, data);
}

}  // namespace

const SxRoad kSxRoadTunnel = {
    .usable = [] { return G.gPath2Avail == 1 && G.gModAct != 0; },
    .wr8 = TunWr8,
    .rd8 = TunRd8,
    .wr32 = TunWr32,
    .rd32 = TunRd32,
    .i2c = TunI2c,
    .rdUartStatus = TunRd32,
    .rdUartFifo = TunRdUartFifo,
    .rdDdr = nullptr,
    .wrDdr = nullptr,
};
