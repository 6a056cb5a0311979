// The PC's own I/O ports, written by the processor's port output instead of through the
// PCIe window. The host board also answers its legacy ports there (port P is the window
// byte 0x1B000 + P as well), so a test can write by one road and read back by the other.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// Writes the byte to the port. On the machine itself the program needs I/O permission
// for it (root, or the CAP_SYS_RAWIO capability): without it nothing is written and false
// comes back with the reason in why. The simulated unit takes it as a write of the
// window byte 0x1B000 + port.
bool OutPort8(uint16_t port, uint8_t value, std::string& why);

}  // namespace plat
