// The simulated unit's trace: one line per window access and per event (a command run,
// a library call), in the order they happened.
//   access: "<offset> <width> <R|W> <value>", offset as 5 hexadecimal digits, width in
//           bits (8, 16, 32), value in 2, 4 or 8 hexadecimal digits: "1C000 8 W 04"
//   event:  free text after a "# " mark: "# CMD 01 status 0"
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace sim {

class Trace {
 public:
  Trace();
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Starts writing to a host file (replacing it); false when it cannot be written.
  bool Open(const std::string& hostPath);
  // Every window access passes here, so a closed trace costs one test of a flag.
  [[gnu::always_inline]] bool On() const { return on_; }
  void Access(uint32_t off, int width, bool write, uint32_t value) {
    if (on_) WriteAccess(off, width, write, value);
  }
  void Event(const std::string& text);
  void Flush();
  void Close();

  // The line an access gives.
  static std::string AccessLine(uint32_t off, int width, bool write, uint32_t value);

 private:
  void WriteAccess(uint32_t off, int width, bool write, uint32_t value);
  // Made only when a trace is opened: the first stream of a process sets up the C++
  // library's locale, a cost that a unit without a trace should not pay at start-up.
  std::unique_ptr<std::ofstream> out_;
  bool on_ = false;  // out_ is open
};

// The low byte as two upper-case hexadecimal digits, as event lines show codes and statuses.
std::string Hex2(uint32_t v);

}  // namespace sim
