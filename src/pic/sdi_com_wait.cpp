/*
 * Polls a serial port's receive status until the requested count of characters has been appended
 * to text, or an error or the poll limit ends the wait. Each poll checks overflow first, then
 * framing, and only then takes characters.
 */
#include "pic/sdi_com_wait.h"

#include <algorithm>

#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/zulp_com.h"

namespace {

constexpr int kFramingBit = 0x100;

}  // namespace

void SdiComWait(const SdiComPort& port, const char* who, int quiet, int count, long limit, std::string& text,
                int& error) {
  text.clear();
  error = 0;
  const std::string name(who);
  int received = 0;
  for (long polls = 0;; ++polls) {
    const int status = port.status();
    // Both errors clear their flag and return at once; the characters already taken stay in text.
    if (status & port.overflowBit) {
      if (quiet == 0) ErrMsg(name + " - FF Overflow Error ");
      error = kComOverflow;
      port.clearOverflow();
      return;
    }
    if (status & kFramingBit) {
      if (quiet == 0) ErrMsg(name + " - Framing Error ");
      error = kComFraming;
      port.clearFraming();
      return;
    }
    // The low seven status bits give the number waiting, and the take never goes past count.
    int take = std::min(status & 0x7F, count - received);
    if (port.maxTake > 0) take = std::min(take, port.maxTake);
    if (take > 0) {
      port.take(take, text);
      received += take;
    }
    if (received >= count) return;
    // The limit counts polls, not time, and is checked after the take, so the characters of the
    // last poll still count.
    if (polls > limit) {
      if (quiet == 0) ErrMsg(name + " - Timout Error " + StrT(received) + "-" + StrT(count));
      error = kComTimeout;
      return;
    }
  }
}
