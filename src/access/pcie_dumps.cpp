#include "access/pcie_dumps.h"

#include <array>
#include <functional>
#include <string>

#include "access/pcie.h"
#include "console/key_numeric.h"
#include "console/mem_page_view.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

using Page = std::array<uint8_t, kMemPageBytes>;

// Shows pages through the viewer until "Q" or Esc. read fills the page at the page
// address before every display; a display follows every key.
void DumpLoop(const std::string& title, uint64_t end, const std::function<void(uint64_t, Page&)>& read) {
  MemPageState st;
  st.startAddr = 0;
  st.endAddr = end;
  st.width = 1;
  Page page{};
  plat::Screen& s = plat::Scr();
  ClrScr();
  for (;;) {
    s.Locate(1, 1);
    s.SetFg(7);
    s.PrintLine(title);
    s.PrintLine(std::string(title.size(), '-'));
    read(st.pageAddr, page);
    int key = MemPageView(4, page, st, ",<F>,<Q>");
    if (key == kNumKeyNone) {
      // Nothing to do until the next key arrives; it stays queued for the viewer.
      while (!plat::KeyPending()) plat::SleepKey(100);
    } else if (key == 'F' || key == 'f') {
      KeyWait();
    } else if (key == 'Q' || key == 'q' || key == kNumKeyEsc) {
      return;
    }
  }
}

}  // namespace

void Pcie_BarDump() {
  DumpLoop("Bar Dump", kBarDumpEnd, [](uint64_t addr, Page& page) {
    // A library without ReadB leaves the page as an absent device reads: all ones.
    page.fill(0xFF);
    auto rd = PcieDll().ReadB;
    if (!rd) return;
    for (size_t i = 0; i < page.size(); ++i) page[i] = rd(static_cast<uint32_t>(addr + i), 0);
  });
}

void Pcie_CfgSpaceDump() {
  DumpLoop("Config Space Dump", kMemPageBytes, [](uint64_t, Page& page) {
    page.fill(0xFF);
    auto rw = PcieDll().ReadWriteConfigSpace;
    if (rw) rw(page.data(), kMemPageBytes, 0, -1);
  });
}
