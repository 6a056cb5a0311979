// The host mailbox exchanges of one 128-byte flash step of the audio board, made bare:
// each at the size and DPRAM place the program's command makes it, with the program's
// own page accesses, but with zero bytes, so that no command starts and the board does
// no work. What the mailbox alone costs a step: the reference of the flash benchmarks.
//   read  (CmdJ3M_EpcsRd of 128 bytes): the 9-byte parameter block, the start byte, two
//         reads of the command and status bytes, 112 data bytes of page 0 and 16 of page 1
//   write (CmdJ3M_EpcsWr of 128 bytes): the block with its data, 128 bytes to page 0 and
//         16 to page 1, the start byte and two reads of the command and status bytes
#pragma once
#include <array>
#include <cstdint>

#include "audio/j3m_flash_image.h"
#include "audio/j3m_mailbox.h"

inline constexpr int kJ3mBareReadExchanges = 6, kJ3mBareWriteExchanges = 5;

inline void J3mBareReadStep() {
  static const std::array<int32_t, kJ3mBlockBytes> zeros{};
  std::array<int32_t, kJ3mBlockBytes> in{};
  J3mWrPage(0, 0, 9, zeros);
  J3mWrPage(0, 0, 1, zeros);
  J3mRdPage(0, 0, 2, in);
  J3mRdPage(0, 0, 2, in);
  J3mRdPage(0, kJ3mDataAt, kJ3mDataPage0, in);
  J3mRdPage(1, 0, kJ3mChunk - kJ3mDataPage0, in);
}

inline void J3mBareWriteStep() {
  static const std::array<int32_t, kJ3mBlockBytes> zeros{};
  std::array<int32_t, kJ3mBlockBytes> in{};
  J3mWrPage(0, 0, kJ3mPageBytes, zeros);
  J3mWrPage(1, 0, kJ3mDataAt + kJ3mChunk - kJ3mPageBytes, zeros);
  J3mWrPage(0, 0, 1, zeros);
  J3mRdPage(0, 0, 2, in);
  J3mRdPage(0, 0, 2, in);
}
