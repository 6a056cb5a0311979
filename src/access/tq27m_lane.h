// The frame every transceiver lane routine works in: select the reconfiguration channel
// at GxCfgReg, take the reconfiguration bus (bits 1-0 of lane word 0 = 2), masked writes
// and reads of lane register words at gGxBase + 4 × word, then give the bus back (3), or
// give it back and start the calibration requested in word 0x100 (1).
#pragma once
#include <cstdint>

#include "settings/access_vars.h"
#include "access/tq27m_access.h"

// Channels: 2 × lane receive, 2 × lane + 1 transmit, and the two PLLs.
inline int GxRxCh(int lane) { return 2 * lane; }
inline int GxTxCh(int lane) { return 2 * lane + 1; }
inline constexpr int kGxChPllA = 0x41;
inline constexpr int kGxChPllB = 0x42;
// A lane's bit in the calibration lane masks; 0 for a lane the 32 bits do not hold.
inline int GxLaneBit(int lane) { return lane >= 0 && lane < 32 ? int(1u << lane) : 0; }

// Bus hand-over values of bits 1-0 of lane word 0.
inline constexpr int kGxTake = 2;
inline constexpr int kGxGiveBack = 3;
inline constexpr int kGxGiveBackCal = 1;

// Lane word 0x100: calibration and adaptation requests.
inline constexpr int kGxCalReq = 0x100;
inline constexpr int kGxCalPllB = 0x01;
inline constexpr int kGxCalRx = 0x02;  // PLL A on channel 0x41
inline constexpr int kGxCalTx = 0x20;

inline int32_t GxWordAddr(int word) { return access_layer::G.gGxBase + 4 * word; }

inline void GxSelect(int Sx, int channel) { Tq27m_Wr(Sx, access_layer::G.GxCfgReg, channel); }
inline void GxTakeBus(int Sx) { TQ27m_RdWr32(Sx, access_layer::G.gGxBase, 3, kGxTake); }
inline void GxGiveBus(int Sx, int how = kGxGiveBack) { TQ27m_RdWr32(Sx, access_layer::G.gGxBase, 3, how); }
inline void GxModify(int Sx, int word, int mask, int value) { TQ27m_RdWr32(Sx, GxWordAddr(word), mask, value); }
inline int32_t GxRead(int Sx, int word) {
  int32_t v = 0;
  Tq27m_Rd32(Sx, GxWordAddr(word), v);
  return v;
}
// The calibration lane masks.
inline void GxCalMasks(int Sx, int tx, int rx) {
  Tq27m_Wr32(Sx, access_layer::G.GxCalMaskTx, tx);
  Tq27m_Wr32(Sx, access_layer::G.GxCalMaskRx, rx);
}
