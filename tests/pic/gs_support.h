// A bench for the GS boards: every board a GS board (type 2) in its debug mode, the link
// of one selector at the debug rate, and the command words its chain heard.
#pragma once
#include <string>
#include <vector>

#include "sdi_bridge_support.h"

class GsTest : public SdiBridgeTest {
 protected:
  static constexpr int kSx = 0x0300;  // the PGM UART of codec module 3, from the PC

  int GsLink(const std::string& scenario = "") {
    InDebug("sdi.type = 2\n" + scenario);
    Fast(kSx);
    return kSx;
  }
  sim::GsChain& Chain(int Sx = kSx) { return PicOf(Sx).Gs(); }
  // The 6-byte words of the ESC 0x0E exchanges a link heard.
  std::vector<Bytes> Words(int Sx = kSx) {
    std::vector<Bytes> out;
    const Bytes heard = HeardBy(Sx);
    for (size_t i = 0; i + 9 <= heard.size(); ++i)
      if (heard[i] == 0x1B && heard[i + 1] == 0x0E && heard[i + 2] == 6) {
        out.emplace_back(heard.begin() + long(i + 3), heard.begin() + long(i + 9));
        i += 8;
      }
    return out;
  }
  static std::string PadRow(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
  // Whether some screen row holds the text.
  bool OnScreen(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
};
