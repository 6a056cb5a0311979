// The receive wait that both serial layers share: what differs between their UARTs and
// roads is handed in as the port's accesses.
#pragma once
#include <functional>
#include <string>

struct SdiComPort {
  std::function<int()> status;                      // one read of the receive status
  std::function<void(int count, std::string&)> take;  // count characters appended
  int maxTake = 0;       // most characters a poll takes (0: as many as wait)
  int overflowBit = 0;   // the status bit of a receive overflow (framing: bit 8)
  std::function<void()> clearOverflow, clearFraming;
};

// Collects count characters into text; gives up when the poll counter passes limit.
// The messages begin with who ("Zulp_ComWait", "Tulp_ComWait").
void SdiComWait(const SdiComPort& port, const char* who, int quiet, int count, long limit, std::string& text,
                int& error);
