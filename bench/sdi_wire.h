// What the serial lines to the SDI I/O boards carried: the bytes both ends sent and the
// time they take on a real wire at the rates they were sent at (10 bits a byte), over
// every line of the simulated unit. A benchmark of a serial road prints it beside the
// simulated time: the simulated line is as fast as its registers, a board's is not.
#pragma once
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "sim/sdi_boards.h"
#include "sim/sdi_uart.h"
#include "sim/sim_libraries.h"

struct SdiWire {
  long bytes = 0;
  double seconds = 0;
  SdiWire operator-(const SdiWire& before) const { return {bytes - before.bytes, seconds - before.seconds}; }
  // The rate the bytes ran at on average, in baud (0 without bytes).
  double Baud() const { return seconds > 0 ? double(bytes) * 10.0 / seconds : 0; }
};

// The totals of every line of the active unit so far.
inline SdiWire SdiWireNow() {
  SdiWire w;
  sim::SdiIoBoards* boards = sim::Active() ? sim::Active()->Find<sim::SdiIoBoards>() : nullptr;
  if (!boards) return w;
  std::set<const sim::SdiUartLine*> lines;  // (one block may serve every codec link)
  for (int m = 0; m < sim::SdiIoBoards::kCodecLinks; ++m)
    if (sim::SdiUartA* a = boards->CodecUart(m)) lines.insert({&a->Line(0), &a->Line(1)});
  for (int i = 0; i < 2; ++i)
    if (sim::SdiUartB* b = boards->HostUart(i)) lines.insert(&b->Line());
  for (size_t i = 0; sim::SdiUartB* b = boards->UdpUart(i); ++i) lines.insert(&b->Line());
  for (const sim::SdiUartLine* l : lines) {
    w.bytes += l->WireBytes();
    w.seconds += l->WireSeconds();
  }
  return w;
}

// What one call of op put on the lines.
template <class Op>
SdiWire SdiWireOf(Op op) {
  const SdiWire before = SdiWireNow();
  op();
  return SdiWireNow() - before;
}

// "on a board's wire at 320,000 baud: 4044 bytes, 126 ms": the rate named when the bytes
// ran at one of the PICs' rates (the debug mode's 320,000 baud, the application's
// 115,200; the FPGA's divisor rounds them a little), else their average.
inline std::string SdiWireText(double bytes, double ms, double baud) {
  const char* rate = std::fabs(baud / 320000.0 - 1) < 0.01   ? "320,000 baud"
                     : std::fabs(baud / 115200.0 - 1) < 0.01 ? "115,200 baud"
                                                             : nullptr;
  char text[160];
  if (rate)
    std::snprintf(text, sizeof text, "on a board's wire at %s: %.0f bytes, %.1f ms", rate, bytes, ms);
  else
    std::snprintf(text, sizeof text, "on a board's wire at the rates the link ran (%.0f baud on average): %.0f bytes, %.1f ms",
                  baud, bytes, ms);
  return text;
}
