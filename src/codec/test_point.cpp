/*
 * Writes a test-point selection into one codec module and asks the operator for one.
 * SelTestPointMenu reads the smux value, the debug value and a module, then calls SetTestPoint
 * once per module. SetTestPoint uses G.gEnN4M to pick the register set: the generation-4 table, or
 * the generation-3 half table written twice and then one last register.
 */
#include "codec/test_point.h"

#include "access/codec_regs.h"
#include "codec/settings.h"
#include "base/text.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// One generation-4 debug register. A width of 8 goes through WrCod, and any other width goes
// through WrCod32.
struct TpReg {
  uint32_t address;
  int width;  // 8 or 32
};

// Generation 4: the debug registers after smux at 0x1004.
constexpr TpReg kN4mDebugRegs[] = {
    {0x1003, 8}, {0x1830, 8}, {0x223C, 32}, {0x187C, 8}, {0x11FC, 32},
    {0x143C, 32}, {0x163C, 32}, {0x15FC, 32}, {0x117C, 32}, {0x1B7C, 32},
};
constexpr uint32_t kN4mSmuxReg = 0x1004;

// Generation 3, per half: what each register gets.
enum class TpValue { One, Smux, Debug };
struct N3mTpReg {
  uint32_t address;
  TpValue value;
};
// Written once for each half. 0x20FF is listed twice, so it gets the debug value two times in a
// row.
constexpr N3mTpReg kN3mHalfRegs[] = {
    {0x201E, TpValue::One},   {0x201F, TpValue::Smux},  {0x407F, TpValue::Smux},
    {0x403F, TpValue::Debug}, {0x4057, TpValue::Debug}, {0x2023, TpValue::Debug},
    {0x20DF, TpValue::Debug}, {0x20FF, TpValue::Debug}, {0x20FF, TpValue::Debug},
};
constexpr uint32_t kN3mHalfStep = 0x200;
constexpr uint32_t kN3mLastReg = 0x1C22;

}  // namespace

void SetTestPoint(int smux, int debug, int module) {
  // Only the value 1 takes the generation-4 path; any other value takes the generation-3 path
  // below.
  if (G.gEnN4M == 1) {
    WrCod(kN4mSmuxReg, smux, module);
    for (const TpReg& r : kN4mDebugRegs) {
      if (r.width == 8)
        WrCod(r.address, debug, module);
      else
        WrCod32(r.address, debug, module);
    }
    return;
  }
  // Half 1 adds 0x200 to every address, so 0x201E becomes 0x221E and 0x407F becomes 0x427F.
  for (uint32_t half = 0; half < 2; ++half) {
    for (const N3mTpReg& r : kN3mHalfRegs) {
      const int value = r.value == TpValue::One ? 1 : r.value == TpValue::Smux ? smux : debug;
      WrCod(r.address + half * kN3mHalfStep, value, module);
    }
  }
  WrCod(kN3mLastReg, debug, module);
}

void SelTestPointMenu() {
  const bool n4m = G.gEnN4M != 0;
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine(n4m ? " Select test point N4M" : " Select test point");
  s.NewLine();
  const int smux = int(ValLng(plat::Input(n4m ? " Smux register.....(dec)" : " Smux register........")));
  const int debug = n4m ? ValHex(plat::Input(" Debug register...(hexa)"))
                        : int(ValLng(plat::Input(" Debug register.......")));
  const std::string module = plat::Input(n4m ? " nMod (0-7,[]=all)......" : " nMod (0-7,[]=all)....");
  int first = G.gMod0, last = G.gMod1;
  // An empty or all-blank answer keeps the active range G.gMod0 to G.gMod1. Any other answer sets
  // the range to that single module.
  if (!Trim(module).empty()) first = last = int(ValLng(module));
  for (int m = first; m <= last; ++m) SetTestPoint(smux, debug, m);
}
