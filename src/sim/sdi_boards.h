// The SDI I/O boards of the unit, each a PIC (sdi_pic.h) at the end of FPGA UARTs
// (sdi_uart.h), by link:
//   0-7  the board of codec module m: layout A at 0x1380 of the module's registers (the
//        codec-board mailbox and the codec tunnel reach them), its PGM instance on the
//        PIC's port 0 and its MON instance on port 1
//   8    the host board's SDTI link: layout B at host address 0xFF22E010
//   9    the host board's PCIE link: layout B at 0xFF22E020
//   10   the board behind the module the UDP road reaches: layout B at 0x1380 of that
//        module's registers (every Linux board of the scenario has one; the storage
//        board's own module loops its line back, below)
// With fpga.wiring = single the one codec module's UART block serves every codec road.
//
// Scenario: sdi.boards (fitted, by link; a codec module's board also needs its module),
// sdi.type, sdi.revision, sdi.comp, sdi.bootloader and sdi.firmware (the board
// information every board reports), sdi.report (the 16-byte link report every board
// gives), sdi.silent (by link: PICs that take every byte and
// answer none), sdi.ack (an acknowledge byte that answers every frame in place of the
// PIC's own answer) and sdi.check = bad (accepted answers with a wrong check byte).
// sdi.firmwares gives single links another firmware version ("<link>:<version>" in
// hexadecimal: "1:0105 8:0107"), sdi.types another board type ("<link>:<type>": "9:80";
// the board's information, port A's pins and its chips follow it), sdi.ch_status the
// status bytes of single channels ("<link>:<channel>:<status>": "0:2:C1"; others 0). The state of the PICs at power-up, by link:
// sdi.state.boot (in the bootloader), sdi.state.debug_fast (in the debug mode at 320000
// baud), sdi.state.debug (in the debug mode at 115200 baud), the first that names a link
// counting; the others run their application. sdi.flash.refuse lists pages (image byte
// addresses) that every bootloader refuses to erase and write. sdi.debug.silent (by link)
// PICs that answer nothing in their debug mode. sdi.i2c places the devices on the I2C
// buses behind the PICs ("<link>:<bus>:<address>:<kind>", the link "*" for every board),
// sdi.i2c.absent takes some of them off again; sdi.i2c.busy_tries and sdi.i2c.eeprom
// (ready or stuck) tell how the EEPROMs end their write cycles. sdi.gs.unlocked,
// sdi.gs.block, sdi.gs.echo and sdi.gs.firmware shape the GS chains (gs_chain.h),
// sdi.lmh.unlocked, sdi.lmh.half_locked and sdi.lmh.monitor the LMH chips (lmh_chips.h);
// sdi.analog gives the two analog readings of every PIC.
//
// sdi.loop puts loop plugs in place of every board (sdi_uart.h): echo plugs every line to
// itself; pairs crosses the PGM lines of codec modules 0 and 1, 2 and 3, 4 and 5, 6 and 7
// and plugs every other line to itself (with fpga.wiring = single, every line). The PICs
// are then reached by no line. sdi.loop.faults makes connectors faulty by link and port.
//
// The storage board's own module leads its line at 0x1380 (its serial management link)
// back to itself, as a sound board does, so that its loop check gets every byte back
// (through the connector faults sdi.loop.faults gives link A); storage.link = open: nothing
// comes back; storage.link = pic: an SDI I/O board's PIC at its end, as behind a codec
// module the UDP road reaches (link 10's PIC, which the line reaches only then).
#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/sdi_pic.h"
#include "sim/sdi_uart.h"
#include "sim/unit.h"

namespace sim {

class SdiIoBoards final : public Model {
 public:
  static constexpr int kCodecLinks = 8;
  static constexpr int kSdtiLink = 8, kPcieLink = 9, kUdpLink = 10;
  static constexpr uint32_t kSdtiBase = 0xFF22E010u, kPcieBase = 0xFF22E020u, kUdpBase = 0x1380;

  explicit SdiIoBoards(const Scenario& scenario);
  ~SdiIoBoards() override;
  const char* Name() const override { return "SDI I/O boards"; }
  // Places the UARTs in the codec modules' registers, the host processor's space and
  // the Linux boards' modules.
  void Attach(Unit& unit) override;

  // The PIC of a link (0 to 10; 10 the first Linux board's).
  SdiPic& Pic(int link);
  // The UART blocks: of codec module m (single wiring: the one module's), of the host
  // board (0 SDTI, 1 PCIE), of Linux board i. Null when the unit lacks that module.
  SdiUartA* CodecUart(int module);
  SdiUartB* HostUart(int instance);
  SdiUartB* UdpUart(size_t board = 0);

 private:
  SdiPicSetup setup_;
  long fitted_, silent_, boot_, debug_, debugFast_, debugSilent_;
  std::vector<std::pair<int, SdiI2cPlace>> i2c_;  // link (or every link), device
  std::vector<std::pair<int, int>> firmwares_;  // link, version
  std::vector<std::pair<int, int>> types_;      // link, board type
  struct ChannelStatus {
    int link = 0, channel = 0, status = 0;
  };
  std::vector<ChannelStatus> chStatus_;
  std::vector<int> refusedPages_;
  enum class Loop { kNone, kEcho, kPairs } loop_ = Loop::kNone;
  enum class StorageLine { kLoop, kOpen, kPic } storageLine_ = StorageLine::kLoop;
  struct LoopFaultAt {
    int link = 0, port = 0;
    SdiLoopFault fault = SdiLoopFault::kNone;
  };
  std::vector<LoopFaultAt> loopFaults_;
  bool single_ = false;
  std::vector<std::unique_ptr<SdiPic>> pics_;  // by link; further Linux boards after 10
  std::array<std::unique_ptr<SdiUartA>, kCodecLinks> codec_;
  std::array<std::unique_ptr<SdiUartB>, 2> host_;
  std::vector<std::unique_ptr<SdiUartB>> udp_;
  std::vector<bool> udpOwnLine_;  // by Linux board: the storage board's line, no PIC at its end

  SdiPic& NewPic(int link);
  SdiLoopFault LoopFaultOf(int link, int port) const;
  void PlugLoops();
  ProtocolFaults* faults_ = nullptr;  // the unit's, from Attach
  void PlaceI2cDevices(const std::string& devices, const std::string& absent);
};

}  // namespace sim
