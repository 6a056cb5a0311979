// A bench for the LMH boards: every board an LMH board (type 3) in its debug mode, the
// older layer on module 0's PGM UART at the debug rate, and its chips.
#pragma once
#include <string>
#include <vector>

#include "sdi_bridge_support.h"

class LmhTest : public SdiBridgeTest {
 protected:
  using W = sim::LmhChips::Write;

  int LmhLink(const std::string& scenario = "") {
    InDebug("sdi.type = 3\n" + scenario);
    sx_ = FastTulp(0);
    return sx_;
  }
  sim::LmhChips& Chips() { return PicOf(sx_).Lmh(); }

  int sx_ = 0;
};
