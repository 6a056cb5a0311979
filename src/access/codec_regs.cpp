/*
 * Implements single codec register access of 8, 16 and 32 bits. CodFrameReg builds the frame
 * header, the value is appended after the address, and Exchange sends the frame through the codec
 * tunnel and checks the acknowledge. The 8- and 16-bit writes put the address in 2 or 4 bytes
 * depending on gEnN4M, while every read uses 4. The 32-bit routines stop with a message when
 * gEnN4M is 0. The broadcast write goes through WrCmdNMM and does not check the acknowledge here.
 */
#include "access/codec_regs.h"

#include <cstdio>

#include "access/codec_tunnel.h"
#include "access/host_cmds.h"
#include "access/settings.h"
#include "console/msgline.h"

namespace {

constexpr int kReadOut = 8;
constexpr int kWriteBack = 2;
constexpr int kBCastTimeoutMs = 500;

bool IsN4m() { return G.gEnN4M != 0; }

// The 8- and 16-bit writes take a 2-byte address on an N3M board.
int WriteAddrBytes() { return IsN4m() ? 4 : 2; }

// Sends the frame; a bad acknowledge is shown and followed by one more key.
void Exchange(const char* name, CodCmdFrame& frame, int bytesOut, int bytesBack, int module) {
  CodTunnelXfer(module, bytesOut, bytesBack, frame);
  // A nonzero acknowledge only shows a message and waits for a key; the caller still receives the
  // frame as it came back.
  if ((frame[kCodAck] & 0xFF) != 0) {
    ErrMsg(std::string(name) + " - Bad DPRAM ACK!");
    WaitKey();
  }
}

std::string HexDigits(uint32_t value, int digits) {
  char buf[16];
  // Pads with zeros to the given number of digits; for example, 0xA with 2 digits gives "0A".
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

}  // namespace

void WrCod(uint32_t address, int value, int module) {
  CodCmdFrame f;
  // The returned position is 6 on N3M and 8 on N4M, so an N3M 8-bit write sends 7 bytes.
  int at = CodFrameReg(f, CodOp::WrReg8, address, WriteAddrBytes());
  CodFramePut(f, at, uint32_t(value), 1);
  Exchange("WrCod", f, at + 1, kWriteBack, module);
}

void WrCod16(uint32_t address, int low, int high, int module) {
  CodCmdFrame f;
  int at = CodFrameReg(f, CodOp::WrReg16, address, WriteAddrBytes());
  CodFramePut(f, at, uint32_t(low), 1);
  CodFramePut(f, at + 1, uint32_t(high), 1);
  Exchange("WrCod16", f, at + 2, kWriteBack, module);
}

// For example, 0x1234 is sent as low 0x34 and high 0x12.
void WrCod16W(uint32_t address, int value, int module) { WrCod16(address, value & 0xFF, value >> 8 & 0xFF, module); }

void WrCod32(uint32_t address, int32_t value, int module) {
  if (!IsN4m()) {
    ErrMsg("WrCod32 not available on N3M");
    return;
  }
  CodCmdFrame f;
  int at = CodFrameReg(f, CodOp::WrReg32, address, 4);
  CodFramePut(f, at, uint32_t(value), 4);
  Exchange("WrCod32", f, at + 4, kWriteBack, module);
}

void WrCod32_BCast(uint32_t address, int32_t value, int mask) {
  if (!IsN4m()) {
    ErrMsg("WrCod32_BCast not available on N3M");
    return;
  }
  CodCmdFrame f;
  int at = CodFrameReg(f, CodOp::WrReg32, address, 4);
  CodFramePut(f, at, uint32_t(value), 4);
  WrCmdNMM(mask, at + 4, f, kBCastTimeoutMs);
}

void RdCod(uint32_t address, std::string& result, int module) {
  CodCmdFrame f;
  CodFrameReg(f, CodOp::RdReg8, address, 4);
  // Sends 8 bytes and reads 7 back. The register byte is at frame byte 6.
  Exchange("RdCod", f, kReadOut, 7, module);
  result = HexDigits(CodFrameGet(f, 6, 1), 2);
}

void RdCod16(uint32_t address, int& low, int& high, int module) {
  CodCmdFrame f;
  CodFrameReg(f, CodOp::RdReg16, address, 4);
  // Reads 10 bytes back. The low byte is at frame byte 6 and the high byte at byte 7.
  Exchange("RdCod16", f, kReadOut, 10, module);
  low = int(CodFrameGet(f, 6, 1));
  high = int(CodFrameGet(f, 7, 1));
}

void RdCod16Hex(uint32_t address, std::string& result, int module) {
  int low = 0, high = 0;
  RdCod16(address, low, high, module);
  // For example, high 0x12 with low 0x34 gives "1234".
  result = HexDigits(uint32_t(high << 8 | low), 4);
}

void RdCod32(uint32_t address, int32_t& value, int module) {
  if (!IsN4m()) {
    ErrMsg("RdCod32 not available on N3M");
    return;
  }
  CodCmdFrame f;
  CodFrameReg(f, CodOp::RdReg32, address, 4);
  // Reads 12 bytes back. The 32-bit value comes from frame bytes 8 to 11, low byte first.
  Exchange("RdCod32", f, kReadOut, 12, module);
  value = int32_t(CodFrameGet(f, 8, 4));
}
