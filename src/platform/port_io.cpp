#include "platform/port_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/pcie_window.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define Q3M_HAS_PORT_IO 1
#endif

namespace plat {

namespace {

std::string PortName(uint16_t port) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%03X", unsigned(port));
  return text;
}

}  // namespace

// The permission is asked for at each write: one system call, little beside the bus
// write, and a refusal shows at the write it concerns.
bool WindowBackend::OutPort8(uint16_t port, uint8_t v, std::string& why) {
#ifdef Q3M_HAS_PORT_IO
  if (ioperm(port, 1, 1) != 0) {
    why = "no I/O permission for port " + PortName(port) + " (" + std::strerror(errno) + ")";
    return false;
  }
  outb(v, port);
  return true;
#else
  (void)v;
  why = "no I/O port " + PortName(port) + " on this machine";
  return false;
#endif
}

bool OutPort8(uint16_t port, uint8_t value, std::string& why) { return Window().OutPort8(port, value, why); }

}  // namespace plat
