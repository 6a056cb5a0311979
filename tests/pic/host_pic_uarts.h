// The simulated host register file's legacy port and the UART bases of its two PICs, as
// the host-board PIC tests address them.
#pragma once
#include "sim/host_regfile.h"

inline constexpr int kPicPort = sim::HostRegFile::kPort;
inline constexpr int kPicUartQ = sim::HostRegFile::kUartQ;  // TQ27Q, host board
inline constexpr int kPicUartL = sim::HostRegFile::kUartL;  // TQ27L, storage board
