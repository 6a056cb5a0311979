/*
 * Builds one PIC and UART per codec module slot, and hands each UART's four registers to the codec
 * base boards as read and write callbacks. A PIC is present only when its module's bit is set in
 * both codec.modules and pic.tq27n. While UnitControl reports a module lost, its reads give 0 and
 * its writes are dropped.
 */
#include "sim/codec_module_pics.h"

#include <algorithm>
#include <string>

#include "sim/codec_base_boards.h"

namespace sim {

CodecModulePics::CodecModulePics(const Scenario& scenario) {
  const long fitted = scenario.Number("codec.modules") & scenario.Number("pic.tq27n");
  PicSetup setup = PicSetupFrom(scenario, PicKind::TQ27N, true);  // the same for every module
  for (int m = 0; m < kModules; ++m) {
    setup.present = (fitted >> m & 1) != 0;
    links_[size_t(m)] = std::make_unique<Link>(setup);
  }
}

void CodecModulePics::Attach(Unit& unit) {
  ctl_ = unit.Find<UnitControl>();
  for (int m = 0; m < kModules; ++m) {
    link(m).pic.Faults().SetModel("codec module " + std::to_string(m) + " PIC");
    link(m).pic.Faults().BindTo(unit.Faults());
  }
  CodecBaseBoards* bases = unit.Find<CodecBaseBoards>();
  if (!bases) return;
  for (int m = 0; m < kModules; ++m)
    bases->SetUart(
        CodecBaseBoards::BoardOf(m), m % 4, [this, m](int reg) { return UartRead(m, reg); },
        [this, m](int reg, uint8_t value) { UartWrite(m, reg, value); });
}

ModulePic& CodecModulePics::Pic(int m) {
  link(m).uart.Sync();
  return link(m).pic;
}

uint8_t CodecModulePics::UartRead(int m, int reg) {
  if (ctl_ && ctl_->Lost(m)) return 0;  // transmitter free, nothing received
  PicUart& u = link(m).uart;
  switch (reg) {
    case 0:
      return u.TxBusy() ? 0x02 : 0x00;
    case 1:
      // The count is capped at 127 so that it never reaches the overflow flag in bit 7. For
      // example, 200 waiting bytes with overflow set read as 0xFF.
      return uint8_t(std::min(u.RxCount(), 127) | (u.Overflow() ? 0x80 : 0));
    case 2:
      return u.Framing() ? 1 : 0;
    default:
      return u.RxTake();
  }
}

void CodecModulePics::UartWrite(int m, int reg, uint8_t value) {
  if (ctl_ && ctl_->Lost(m)) return;
  Link& l = link(m);
  switch (reg) {
    case 0:
      l.uart.Send(value);
      break;
    case 1:
      if (value & 0x01) l.uart.FlushRx();
      if (value & 0x80) l.uart.ClearOverflow();
      break;
    case 2:
      // Any value other than 1, 0 included, is kept as the control value that Ctl reports.
      if (value == 1) l.uart.ClearFraming();
      else l.ctl = value;
      break;
    default:
      break;
  }
}

}  // namespace sim
