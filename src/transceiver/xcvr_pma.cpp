/*
 * Writes and reads the eight PMA parameters of a codec-module channel through its reconfiguration
 * space. Each routine opens the transmit or receive side that the parameter number picks, touches
 * the field that the kXcvrPmaFields entry names, and hands the bus back even when the number is
 * rejected. DCG is split over two registers and goes through the DcgCode and DcgValue gain codes.
 * ACG is written to two registers, and the read picks one of them by the high-rate bit. The signed
 * fields are stored as a magnitude plus a sign bit.
 */
#include "transceiver/xcvr_reconfig.h"

#include <cstdint>
#include <cstdlib>

#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "transceiver/xcvr_bracket.h"
#include "transceiver/xcvr_fields.h"

namespace {

// Turns a parameter value into field bits. For example, PO1 at -19 with sign 0x40 gives 19 | 0x40
// = 0x53.
uint32_t XcvrEncode(const XcvrPmaField& f, int value) {
  if (f.sign != 0 && value < 0) return uint32_t(std::abs(value)) | uint32_t(f.sign);
  // Non-negative values, and every value of a field without a sign bit, are scaled by the field's
  // factor. Per the header table, an ACG of 18 becomes 36.
  return uint32_t(value * f.factor);
}

}  // namespace

void Xcvr_WrPmaParam(int channelByte, int number, int value) {
  // Only the low byte names the parameter, so 0x105 acts as DCG (5).
  const int n = number & 0xFF;
  // The value is cut to 16 signed bits, so 0x1FFFF becomes -1.
  const int v = int16_t(value);
  XcvrOpen(channelByte);
  if (n < int(kXcvrPmaFields.size())) {
    const XcvrPmaField& f = kXcvrPmaFields[size_t(n)];
    // DCG keeps code bits 7-0 in its own register and bits 11-8 in the low nibble of kXcvrDcgHigh.
    if (n == XcvrParam::DCG) {
      const int code = DcgCode(v);
      ReCfg_Modify32(f.reg, 0xFF, uint32_t(code & 0xFF));
      ReCfg_Modify32(kXcvrDcgHigh, 0x0F, uint32_t(code >> 8));
    } else if (n == XcvrParam::ACG) {
      // ACG goes to both its normal register and the high-rate one, so the read finds it whichever
      // register bit 3 of kXcvrHiRReg selects.
      ReCfg_Modify32(f.reg, f.mask, XcvrEncode(f, v));
      ReCfg_Modify32(kXcvrAcgHiR, 0x1E, XcvrEncode(f, v));
    } else {
      ReCfg_Modify32(f.reg, f.mask, XcvrEncode(f, v));
    }
  }
  XcvrGiveBus();
}

void Xcvr_WrPmaParamLane(int& lane, int& number, int& value) {
  const int n = number & 0xFF;
  // The side is chosen from the low byte, as in Xcvr_WrPmaParam. A number of -1 has low byte 255,
  // so it goes to the receive side.
  Xcvr_WrPmaParam(n <= XcvrParam::VOD ? XcvrTxCh(lane) : XcvrRxCh(lane), number, value);
}

void Xcvr_RdPmaParam(int& lane, int& number, int& value) {
  // Unlike the writer, this uses the whole number, so a negative number opens the receive side and
  // then reports an error.
  XcvrOpen(number >= 0 && number <= XcvrParam::VOD ? XcvrTxCh(lane) : XcvrRxCh(lane));
  if (number >= 0 && number <= XcvrParam::VGA) {
    const XcvrPmaField& f = kXcvrPmaFields[size_t(number)];
    if (number <= XcvrParam::PR2) {
      // Read twice, as the field's sign and as its magnitude.
      const uint32_t sign = Xcvr_RdDW(f.reg) & uint32_t(f.sign);
      value = XcvrFieldValue(f, (Xcvr_RdDW(f.reg) & ~uint32_t(f.sign)) | sign);
    } else if (number == XcvrParam::VOD) {
      value = XcvrField(f.reg, 0x1F);
    } else if (number == XcvrParam::DCG) {
      // Rebuilds the 12-bit code from both registers before DcgValue maps it back to a gain.
      value = DcgValue(XcvrField(f.reg, 0xFF) | XcvrField(kXcvrDcgHigh, 0x0F) << 8);
    } else if (number == XcvrParam::ACG) {
      const int32_t reg = (Xcvr_RdDW(kXcvrHiRReg) & 0x08) ? kXcvrAcgHiR : f.reg;
      value = XcvrField(reg, 0x3E, 1);
    } else {
      value = XcvrField(f.reg, 0x0E, 1);
    }
  } else {
    // The bus is still handed back below, and value keeps what the caller passed in.
    ErrMsg("Rd_Emphasis - Ctl value Error " + Hex(uint32_t(number)));
  }
  XcvrGiveBus();
}
