/*
 * Reads and writes a lane's analog parameters by number, sending each to the transmit or receive
 * channel. Also holds lane helpers: rate profiles, calibration requests, raw register access, a
 * register dump to a file and fixed mode writes. Parameters 0 to 4 and the DFE taps are single
 * fields, encoded as magnitude plus sign bit through SimpleField, Encode and Decode. The rest have
 * their own bit layouts in the two switch statements, and the write and read layouts must stay
 * matched. Most routines wrap their accesses in select, take and give back.
 */
#include "access/tq27m_pma.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "access/settings.h"
#include "access/tq27m_dfe.h"
#include "access/tq27m_lane.h"
#include "access/tq27m_select.h"
#include "access/tq27m_tables.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/paths.h"

namespace {

// A field written as a magnitude with a sign bit (sign 0: as is).
struct Field {
  int word, mask, sign;
};

// Fields of the parameters that are one register each and signed or plain.
bool SimpleField(int number, Field& f) {
  switch (number) {
    case 0: f = {0x105, 0x5F, 0x40}; return true;
    case 1: f = {0x106, 0x2F, 0x20}; return true;
    case 2: f = {0x107, 0x3F, 0x20}; return true;
    case 3: f = {0x108, 0x17, 0x10}; return true;
    case 4: f = {0x109, 0x1F, 0}; return true;
    default: break;
  }
  if (number < PmaParamNo::DfeTap1 || number > PmaParamNo::DfeTap11) return false;
  // The DFE taps; tap 1 is written as it comes (its sign bit lies outside its field).
  const DfeTapField& t = kDfeTapFields[size_t(number - PmaParamNo::DfeTap1 + 1)];
  f = {t.word, t.mask, number == PmaParamNo::DfeTap1 ? 0 : t.sign};
  return true;
}

int Encode(const Field& f, int value) {
  // Plain fields and non-negative values pass unchanged; -5 for parameter 1 (sign 0x20) becomes 5
  // | 0x20 = 0x25.
  if (f.sign == 0 || value >= 0) return value;
  return std::abs(value) | f.sign;
}

int Decode(const Field& f, int reg) {
  // The sign bit is stripped from the magnitude, so 0x25 under mask 0x2F reads back as -5.
  const int magnitude = reg & f.mask & ~f.sign;
  return (f.sign != 0 && (reg & f.sign)) ? -magnitude : magnitude;
}

// Parameters 0 to 4 and SLR use the transmit channel 2 × lane + 1; all others use the receive
// channel 2 × lane.
int Channel(int lane, int number) { return PmaParamTx(number) ? GxTxCh(lane) : GxRxCh(lane); }

}  // namespace

const char* PmaParamLabel(int number) {
  static const char* const kLabels[] = {"PO1", "PO2", "PR1", "PR2", "VOD", "DCG", "ACG",
                                        "VGA", "TRM", "HiR", "BwE", "SLR", "BwO"};
  // A number outside 0 to 12 gives an empty label.
  return number >= 0 && number <= 12 ? kLabels[number] : "";
}

bool PmaParamTx(int number) { return (number >= 0 && number <= 4) || number == PmaParamNo::SLR; }

int DcgCode(int value) {
  // The code is piecewise: 0 to 7 in steps of 512, 8 to 14 in steps of 64 from 3584, 15 to 21 in
  // steps of 8 from 4032, and 22 to 28 one apart from 4089. For example, 10 gives 3584 + 3 × 64 =
  // 3776.
  const int v = std::clamp(value, 0, 28);
  if (v <= 7) return v * 512;
  if (v <= 14) return 3584 + (v - 7) * 64;
  if (v <= 21) return 4032 + (v - 14) * 8;
  return v + 4067;
}

int DcgValue(int code) {
  // Undoes DcgCode by range: 3776 is above 3584 but not above 4032, so (3776 - 3584) / 64 + 7 =
  // 10. A code between steps rounds down.
  if (code >= 4089) return code - 4067;
  if (code > 4032) return (code - 4032) / 8 + 14;
  if (code <= 3584) return code / 512;
  return (code - 3584) / 64 + 7;
}

void TQ27m_Wr_Emphasis(int Sx, int lane, int number, int value) {
  GxSelect(Sx, Channel(lane, number));
  GxTakeBus(Sx);
  Field f{};
  if (SimpleField(number, f)) {
    GxModify(Sx, f.word, f.mask, Encode(f, value));
  } else {
    switch (number) {
      case PmaParamNo::DCG: {
        const int code = DcgCode(value);
        // The 12-bit code is split: the low byte goes to 0x11A and bits 11-8 to bits 3-0 of 0x11C.
        GxModify(Sx, 0x11A, 0xFF, code & 0xFF);
        GxModify(Sx, 0x11C, 0x0F, code >> 8);
        break;
      }
      case PmaParamNo::ACG:
        // ACG is written to both words, shifted left by one; Rd_Emphasis reads only one of them.
        GxModify(Sx, 0x167, 0x3E, value * 2);
        GxModify(Sx, 0x166, 0x1E, value * 2);
        break;
      case PmaParamNo::VGA: GxModify(Sx, 0x160, 0x0E, value * 2); break;
      case PmaParamNo::TRM: GxModify(Sx, 0x11C, 0xE0, (value & 7) * 32); break;
      case PmaParamNo::HiR: GxModify(Sx, 0x11B, 0x08, (value & 1) * 8); break;
      case PmaParamNo::BwE: GxModify(Sx, 0x11F, 0x30, (value & 3) * 16); break;
      case PmaParamNo::SLR: GxModify(Sx, 0x10C, 0x07, value & 7); break;
      case PmaParamNo::BwO:
        GxModify(Sx, 0x144, 0x80, (value >> 1 & 1) * 0x80);
        GxModify(Sx, 0x145, 0x80, (value & 1) * 0x80);
        break;
      default: break;  // no field
    }
  }
  GxGiveBus(Sx);
}

void Rd_Emphasis(int Sx, int lane, int number, int& value) {
  GxSelect(Sx, Channel(lane, number));
  GxTakeBus(Sx);
  Field f{};
  // The range test keeps DFE tap numbers out of this branch, so reading them ends in the switch.
  if (number >= 0 && number <= 4 && SimpleField(number, f)) {
    value = Decode(f, GxRead(Sx, f.word));
  } else {
    switch (number) {
      case PmaParamNo::DCG:
        value = DcgValue((GxRead(Sx, 0x11A) & 0xFF) + (GxRead(Sx, 0x11C) & 0x0F) * 256);
        break;
      case PmaParamNo::ACG: {
        // HiR, bit 3 of 0x11B, chooses the copy: set reads 0x166, clear reads 0x167.
        const bool hiR = GxRead(Sx, 0x11B) >> 3 & 1;
        value = GxRead(Sx, hiR ? 0x166 : 0x167) >> 1 & 0x1F;
        break;
      }
      case PmaParamNo::VGA: value = GxRead(Sx, 0x160) >> 1 & 7; break;
      case PmaParamNo::TRM: value = GxRead(Sx, 0x11C) >> 5 & 7; break;
      case PmaParamNo::HiR: value = GxRead(Sx, 0x11B) >> 3 & 1; break;
      case PmaParamNo::BwE: value = GxRead(Sx, 0x11F) >> 4 & 3; break;
      case PmaParamNo::SLR: value = GxRead(Sx, 0x10C) & 7; break;
      // BwO's high bit comes from bit 7 of 0x144 and its low bit from bit 7 of 0x145.
      case PmaParamNo::BwO: value = (GxRead(Sx, 0x144) >> 7 & 1) * 2 + (GxRead(Sx, 0x145) >> 7 & 1); break;
      default: ErrMsg("Rd_Emphasis - Ctl value Error " + Hex(unsigned(number), 1));
    }
  }
  GxGiveBus(Sx);
}

void TQ27m_RxRate(int Sx, int lane, int GxVersion, int profile, int& rateCode) {
  GxSelect(Sx, GxRxCh(lane));
  switch (GxVersion) {
    case 0: {
      GxTakeBus(Sx);
      rateCode = GxRead(Sx, 0x13A) & 0x38;
      // Version 0 keeps a rate code of 8 or 24. Otherwise it writes 0x28 for profile 1 or 0x20 for
      // any other, and returns the value written.
      if (rateCode != 8 && rateCode != 24) {
        rateCode = profile == 1 ? 0x28 : 0x20;
        GxModify(Sx, 0x13A, 0x38, rateCode);
      }
      GxGiveBus(Sx);
      break;
    }
    case 1: {
      // The table has five profiles; another number would index past it.
      if (profile < G.gRateProfile.Lo(1) || profile > G.gRateProfile.Hi(1)) {
        ErrMsg("TQ27m_RxRate - Bad rate profile: " + std::to_string(profile));
        return;
      }
      GxTakeBus(Sx);
      // Element e of the profile gives the word, mask and value at indices 0, 1 and 2.
      for (int e = G.gRateProfile.Lo(3); e <= G.gRateProfile.Hi(3); ++e)
        GxModify(Sx, G.gRateProfile(profile, 0, e), G.gRateProfile(profile, 1, e), G.gRateProfile(profile, 2, e));
      // Read after the profile writes, so it reflects them.
      rateCode = GxRead(Sx, 0x13A) & 0x38;
      GxModify(Sx, 0x166, 0x80, 0);
      // The receive mask holds the lane's bit only around the calibration give-back and is cleared
      // after it.
      Tq27m_Wr32(Sx, G.GxCalMaskRx, GxLaneBit(lane));
      GxModify(Sx, kGxCalReq, kGxCalRx, kGxCalRx);
      GxGiveBus(Sx, kGxGiveBackCal);
      Tq27m_Wr32(Sx, G.GxCalMaskRx, 0);
      break;
    }
    default:
      ErrMsg("TQ27m_RxRate not supported GxVersion:" + std::to_string(GxVersion));
  }
}

void TQ27m_Recal(int Sx, int lane, int kind) {
  // Kind 1 selects transmit, kind 2 receive. Any other kind sets no mask or request, but still
  // takes and gives back the bus and clears both masks.
  if (kind == 1) {
    GxSelect(Sx, GxTxCh(lane));
    Tq27m_Wr32(Sx, G.GxCalMaskTx, GxLaneBit(lane));
  } else if (kind == 2) {
    GxSelect(Sx, GxRxCh(lane));
    Tq27m_Wr32(Sx, G.GxCalMaskRx, GxLaneBit(lane));
  }
  GxTakeBus(Sx);
  if (kind == 1) GxModify(Sx, kGxCalReq, kGxCalTx, kGxCalTx);
  else if (kind == 2) GxModify(Sx, kGxCalReq, kGxCalRx, kGxCalRx);
  GxGiveBus(Sx, kGxGiveBackCal);
  GxCalMasks(Sx, 0, 0);
}

void TQ27m_RdXcvrReg(int Sx, int lane, int side, int word, int32_t& value) {
  // Only bit 0 of side counts: 0 is receive, 1 is transmit.
  GxSelect(Sx, GxRxCh(lane) + (side & 1));
  Tq27m_Rd32(Sx, GxWordAddr(word), value);
  GxGiveBus(Sx);
}

void TQ27m_WrXcvrReg(int Sx, int lane, int side, int word, int32_t value) {
  GxSelect(Sx, GxRxCh(lane) + (side & 1));
  Tq27m_Wr32(Sx, GxWordAddr(word), value);
  GxGiveBus(Sx);
}

void TQ27m_DumpXcvrRegs(int Sx, int lane, const std::string& file) {
  // Checked once: refused, each of the 512 reads would show its message.
  if (!SxCheck("TQ27m_DumpXcvrRegs", Sx)) return;
  // The working directory moves to the program's path, so a relative file name is written there.
  plat::ChDir(plat::ExePath());
  std::vector<std::string> lines{"Sx=" + SxHex(Sx) + "  Lch=" + StrZ(lane, 2)};
  GxSelect(Sx, GxRxCh(lane));
  GxTakeBus(Sx);
  for (int w = 0; w < kGxLaneWords; ++w)
    lines.push_back(Hex(unsigned(w), 3) + "-" + Hex(unsigned(GxRead(Sx, w)) & 0xFF, 2));
  GxGiveBus(Sx);
  if (!plat::WriteLines(file, lines)) ErrMsg("TQ27m_DumpXcvrRegs - Cannot write file: " + file);
}

void TQ27m_SetPmaMode(int Sx, int lane, int mode) {
  GxSelect(Sx, GxRxCh(lane));
  GxTakeBus(Sx);
  // Mode 1 writes one value and any other mode writes the second.
  GxModify(Sx, 0x13A, 0xFF, mode == 1 ? 0x1B : 0x23);
  GxGiveBus(Sx);
  GxSelect(Sx, GxTxCh(lane));
  GxTakeBus(Sx);
  GxModify(Sx, 0x119, 0x0E, mode == 1 ? 0 : 4);
  GxGiveBus(Sx);
}

void TQ27m_SetPmaFields(int Sx, int lane, int mode) {
  struct Write {
    int word, mask, mode1, mode2;
  };
  static constexpr Write kWrites[] = {
      {0x137, 0x80, 0x80, 0}, {0x13C, 0x80, 0, 0x80}, {0x132, 0x30, 0, 0x10}, {0x142, 0x10, 0x10, 0}, {0x11D, 0x01, 1, 0},
  };
  GxSelect(Sx, GxRxCh(lane));
  GxTakeBus(Sx);
  // Modes 1 and 2 pick their columns; any other mode writes 0 into every field.
  for (const Write& w : kWrites) GxModify(Sx, w.word, w.mask, mode == 1 ? w.mode1 : mode == 2 ? w.mode2 : 0);
  GxGiveBus(Sx);
}

void TQ27m_CopyCalCode(int Sx, int lane, int select) {
  GxSelect(Sx, GxTxCh(lane));
  GxTakeBus(Sx);
  const int reg = GxRead(Sx, 0x117);
  // Select 0 takes bits 3-0 of 0x117; any other select takes bits 7-4.
  const int c = select == 0 ? reg & 0xF : reg >> 4 & 0xF;
  const int c3 = c >> 3 & 1;
  // For c = 0xB, c3 = 1, so 0 × 128 + 3 × 32 + 16 + 11 = 123 (0x7B). Adding c overlaps the bits
  // set by the other terms.
  GxModify(Sx, 0x111, 0xFF, (1 - c3) * 128 + (c & 3) * 32 + c3 * 16 + c);
  GxGiveBus(Sx);
}
