/*
 * Writes the trace to a host file. Open replaces the file and sets on_ only when the file opened.
 * Access and Event then each add one line, and Close clears the flag.
 */
#include "sim/trace.h"

#include <cstdio>
#include <fstream>

namespace sim {

std::string Hex2(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

Trace::Trace() = default;

Trace::~Trace() = default;

bool Trace::Open(const std::string& hostPath) {
  Close();
  // The stream is created on the first Open and reused for each later one.
  if (!out_) out_ = std::make_unique<std::ofstream>();
  out_->open(hostPath, std::ios::binary | std::ios::trunc);
  on_ = out_->is_open();
  return on_;
}

std::string Trace::AccessLine(uint32_t off, int width, bool write, uint32_t value) {
  char buf[48];
  // %0*X pads the value to two digits per byte. Offset 0x1C000, width 1, write, value 4 gives
  // "1C000 8 W 04".
  std::snprintf(buf, sizeof buf, "%05X %d %c %0*X", off, width * 8, write ? 'W' : 'R', width * 2, value);
  return buf;
}

void Trace::WriteAccess(uint32_t off, int width, bool write, uint32_t value) {
  *out_ << AccessLine(off, width, write, value) << '\n';
}

void Trace::Event(const std::string& text) {
  if (on_) *out_ << "# " << text << '\n';
}

void Trace::Flush() {
  if (on_) out_->flush();
}

void Trace::Close() {
  if (on_) out_->close();
  on_ = false;
}

}  // namespace sim
