/*
 * Builds the SDI I/O board PICs from the scenario and connects them to FPGA UARTs. The constructor
 * reads the sdi.* keys into one shared SdiPicSetup, per-link bit masks and lists, then makes one
 * PIC for each link 0 to 10 through NewPic, which copies the shared setup and applies that link's
 * entries. Attach, called after construction, binds the unit's fault record and creates the codec,
 * host and UDP UART blocks over those PICs, making extra PICs for further Linux boards. It ends
 * with PlugLoops, which puts loop plugs in place of PIC ends where the scenario asks and needs
 * every UART to exist.
 */
#include "sim/sdi_boards.h"

#include <algorithm>
#include <string>

#include "sim/board_linux.h"
#include "sim/codec_regs.h"
#include "sim/host_cpu.h"
#include "sim/scenario_lists.h"

namespace sim {

SdiIoBoards::SdiIoBoards(const Scenario& s)
    : fitted_(s.Number("sdi.boards")),
      silent_(s.Number("sdi.silent")),
      boot_(s.Number("sdi.state.boot")),
      debug_(s.Number("sdi.state.debug")),
      debugFast_(s.Number("sdi.state.debug_fast")),
      debugSilent_(s.Number("sdi.debug.silent")),
      single_(s.Is("fpga.wiring", "single")) {
  const long firmware = s.Number("sdi.firmware");
  // Bytes 4 and 5 of the board information stay 0, and the firmware number is split high byte
  // first: sdi.firmware 0x0123 gives 0x01, 0x23.
  setup_.info = {uint8_t(s.Number("sdi.type")), uint8_t(s.Number("sdi.revision")), uint8_t(s.Number("sdi.comp")),
                 uint8_t(s.Number("sdi.bootloader")), 0, 0, uint8_t(firmware >> 8), uint8_t(firmware)};
  setup_.forcedAck = int(s.Number("sdi.ack"));
  setup_.badCheck = s.Is("sdi.check", "bad");
  const std::vector<uint8_t> report = s.Bytes("sdi.report");
  // At most 16 bytes are copied. A shorter report leaves the rest of quad as it was (zero by
  // default), and a longer one is cut.
  std::copy_n(report.begin(), std::min(report.size(), setup_.quad.size()), setup_.quad.begin());
  // Only bits 0-7, the codec links, are masked by the fitted modules; the OR with ~0xFF keeps bits
  // 8 and up as given. Example: sdi.boards 0x7FF with codec.modules 0x03 leaves 0x703.
  fitted_ &= s.Number("codec.modules") | ~0xFFL;
  for (const std::string& entry : ListEntries(s.Value("sdi.firmwares"))) {
    int link = 0, version = 0;
    if (ParseLinkVersion(entry, link, version)) firmwares_.emplace_back(link, version);
  }
  for (const std::string& entry : ListEntries(s.Value("sdi.types"))) {
    int link = 0, type = 0;
    if (ParseLinkType(entry, link, type)) types_.emplace_back(link, type);
  }
  for (const std::string& entry : ListEntries(s.Value("sdi.ch_status"))) {
    ChannelStatus c;
    if (ParseLinkChannelStatus(entry, c.link, c.channel, c.status)) chStatus_.push_back(c);
  }
  for (const std::string& entry : ListEntries(s.Value("sdi.flash.refuse"))) {
    int page = 0;
    if (ParseFlashAddress(entry, page)) refusedPages_.push_back(page);
  }
  // Any value other than echo or pairs means no loop plugs.
  loop_ = s.Is("sdi.loop", "echo") ? Loop::kEcho : s.Is("sdi.loop", "pairs") ? Loop::kPairs : Loop::kNone;
  // Any value other than open or pic gives kLoop.
  storageLine_ = s.Is("storage.link", "open")  ? StorageLine::kOpen
                 : s.Is("storage.link", "pic") ? StorageLine::kPic
                                               : StorageLine::kLoop;
  for (const std::string& entry : ListEntries(s.Value("sdi.loop.faults"))) {
    LoopFaultAt f;
    if (ParseLoopFault(entry, f.link, f.port, f.fault)) loopFaults_.push_back(f);
  }
  setup_.eeprom = {int(s.Number("sdi.i2c.busy_tries")), s.Is("sdi.i2c.eeprom", "stuck")};
  setup_.retimer = ScenarioRetimerReadings(s);
  setup_.gs = {int(s.Number("sdi.gs.unlocked")), int(s.Number("sdi.gs.block")), !s.Is("sdi.gs.echo", "none")};
  // A pair key: its last entry counts.
  const auto pair = [&s](const char* key, int digits, uint32_t max, std::array<int, 2>& into) {
    for (const std::string& entry : ListEntries(s.Value(key))) ParseHexPair(entry, digits, max, into[0], into[1]);
  };
  // The firmware pair takes four hex digits up to 0xFFFF; the analog pair below takes three digits
  // up to 0x3FF, the range of a 10-bit reading.
  pair("sdi.gs.firmware", 4, 0xFFFF, setup_.gs.firmware);
  setup_.gs.numbered = !s.Is("sdi.gs.units", "unnumbered");
  pair("sdi.analog", 3, 0x3FF, setup_.analog);
  setup_.lmh = {int(s.Number("sdi.lmh.unlocked")), int(s.Number("sdi.lmh.half_locked")),
                s.Is("sdi.lmh.monitor", "stuck")};
  // This must run before NewPic, which copies the placed devices into each PIC's setup.
  PlaceI2cDevices(s.Value("sdi.i2c"), s.Value("sdi.i2c.absent"));
  // PICs for links 0 to 10 exist from construction, so a pics_ index equals its link and Pic()
  // works before Attach.
  for (int link = 0; link <= kUdpLink; ++link) NewPic(link);
}

void SdiIoBoards::PlaceI2cDevices(const std::string& devices, const std::string& absent) {
  struct Gone {
    int link, bus, address;
  };
  std::vector<Gone> gone;
  for (const std::string& entry : ListEntries(absent)) {
    Gone g{};
    if (ParseSdiI2cAddress(entry, g.link, g.bus, g.address)) gone.push_back(g);
  }
  for (const std::string& entry : ListEntries(devices)) {
    int link = 0;
    SdiI2cPlace place;
    if (!ParseSdiI2cDevice(entry, link, place)) continue;
    // Taken off where an entry names its link, or every link.
    const auto off = [&](int l) {
      return std::any_of(gone.begin(), gone.end(), [&](const Gone& g) {
        // Addresses compare with bit 0 masked off, so the two direction forms of one address
        // (0xA0, 0xA1) name the same device.
        return (g.link == kEverySdiLink || g.link == l) && g.bus == place.bus &&
               (g.address & 0xFE) == (place.address & 0xFE);
      });
    };
    if (link != kEverySdiLink) {
      if (!off(link)) i2c_.emplace_back(link, place);
      continue;
    }
    for (int l = 0; l <= kUdpLink; ++l)
      if (!off(l)) i2c_.emplace_back(l, place);
  }
}

SdiIoBoards::~SdiIoBoards() = default;

SdiPic& SdiIoBoards::NewPic(int link) {
  // The clamp stops reads past bit 10. The extra Linux boards' PICs, made with kUdpLink, take link
  // 10's masks, lists and I2C devices.
  const int bit = link < kUdpLink ? link : kUdpLink;
  SdiPicSetup setup = setup_;
  setup.present = (fitted_ >> bit & 1) != 0;
  setup.silent = (silent_ >> bit & 1) != 0;
  // Later matching entries overwrite earlier ones.
  for (auto [l, version] : firmwares_)
    if (l == bit) setup.info[6] = uint8_t(version >> 8), setup.info[7] = uint8_t(version);
  for (auto [l, type] : types_)
    if (l == bit) setup.info[0] = uint8_t(type);
  const auto in = [bit](long mask) { return (mask >> bit & 1) != 0; };
  // Boot outranks both debug masks. Both debug masks start the PIC in Debug, and fastDebug only
  // picks the rate. Example: a link in both boot and debug_fast starts in the bootloader with
  // fastDebug false.
  if (in(boot_)) setup.start = int(SdiPic::State::Bootloader);
  else if (in(debugFast_) || in(debug_)) setup.start = int(SdiPic::State::Debug);
  setup.fastDebug = !in(boot_) && in(debugFast_);
  setup.debugSilent = in(debugSilent_);
  for (const auto& [l, place] : i2c_)
    if (l == bit) setup.i2c.push_back(place);
  pics_.push_back(std::make_unique<SdiPic>(setup));
  SdiPic& pic = *pics_.back();
  // The number is the PIC's index in pics_, so extra Linux boards are numbered 11, 12 and onward.
  pic.Faults().SetModel("SDI PIC link " + std::to_string(pics_.size() - 1));
  // Before Attach, faults_ is null and the PIC keeps its own record; Attach rebinds every PIC made
  // up to then.
  if (faults_) pic.Faults().BindTo(*faults_);
  for (int page : refusedPages_) pic.Boot().RefusePage(page);
  for (const ChannelStatus& c : chStatus_)
    if (c.link == bit) pic.SetChannelStatus(c.channel, uint8_t(c.status));
  return pic;
}

void SdiIoBoards::Attach(Unit& unit) {
  faults_ = &unit.Faults();
  for (auto& pic : pics_) pic->Faults().BindTo(*faults_);
  // With single wiring, only slot 0 is filled, over module 0's registers and link 0's PIC.
  if (CodecRegs* regs = unit.Find<CodecRegs>())
    for (int m = 0; m < (single_ ? 1 : kCodecLinks); ++m)
      codec_[size_t(m)] = std::make_unique<SdiUartA>(regs->Space(m), Pic(m));
  if (HostCpu* cpu = unit.Find<HostCpu>()) {
    const uint32_t bases[] = {kSdtiBase, kPcieBase};
    for (size_t i = 0; i < host_.size(); ++i) {
      // host_[0] serves the SDTI link (8) and host_[1] the PCIE link (9); each claims 16 bytes of
      // the host space.
      host_[i] = std::make_unique<SdiUartB>(bases[i], Pic(kSdtiLink + int(i)));
      cpu->Space().Attach(bases[i], bases[i] + 0xF, *host_[i]);
    }
  }
  if (BoardLinuxNet* net = unit.Find<BoardLinuxNet>()) {
    for (size_t i = 0; i < net->Boards(); ++i) {
      // The first Linux board reuses the link 10 PIC made in the constructor, and each further
      // board gets a new PIC appended after it.
      SdiPic& pic = i == 0 ? Pic(kUdpLink) : NewPic(kUdpLink);
      udp_.push_back(std::make_unique<SdiUartB>(kUdpBase, pic));
      // True only for the storage module when storage.link is not pic; PlugLoops then loops or
      // opens that line, so its PIC is never reached.
      udpOwnLine_.push_back(net->Board(i).Module() == BoardLinux::kStorageModule && storageLine_ != StorageLine::kPic);
      net->Board(i).AttachFpgaDevice(kUdpBase, kUdpBase + 0xF, *udp_.back());
    }
  }
  // This runs last, once every UART exists, because pairs needs both partners.
  PlugLoops();
}

SdiLoopFault SdiIoBoards::LoopFaultOf(int link, int port) const {
  SdiLoopFault fault = SdiLoopFault::kNone;
  // There is no break, so the last entry for a link and port wins; with no entry the result is
  // kNone.
  for (const LoopFaultAt& f : loopFaults_)
    if (f.link == link && f.port == port) fault = f.fault;
  return fault;
}

void SdiIoBoards::PlugLoops() {
  const auto echo = [this](SdiUartLine& line, int link, int port) { line.Plug(line, LoopFaultOf(link, port)); };
  for (size_t i = 0; i < udp_.size(); ++i) {
    // Storage lines are plugged even when sdi.loop is none.
    if (!udpOwnLine_[i]) continue;
    SdiUartLine& line = udp_[i]->Line();
    if (storageLine_ == StorageLine::kOpen) line.Plug(line, SdiLoopFault::kOpen);
    else echo(line, kUdpLink, 0);
  }
  if (loop_ == Loop::kNone) return;
  const int blocks = single_ ? 1 : kCodecLinks;
  for (int m = 0; m < blocks; ++m) {
    SdiUartA* uart = codec_[size_t(m)].get();
    if (!uart) continue;
    echo(uart->Line(1), m, 1);
    SdiUartA* partner = loop_ == Loop::kPairs && !single_ ? codec_[size_t(m ^ 1)].get() : nullptr;
    if (partner) uart->Line(0).Plug(partner->Line(0), LoopFaultOf(m, 0));
    else echo(uart->Line(0), m, 0);
  }
  for (size_t i = 0; i < host_.size(); ++i)
    if (host_[i]) echo(host_[i]->Line(), kSdtiLink + int(i), 0);
  // Lines already plugged as storage lines are skipped here.
  for (size_t i = 0; i < udp_.size(); ++i)
    if (!udpOwnLine_[i]) echo(udp_[i]->Line(), kUdpLink, 0);
}

// at() throws std::out_of_range for a link with no PIC.
SdiPic& SdiIoBoards::Pic(int link) { return *pics_.at(size_t(link)); }

SdiUartA* SdiIoBoards::CodecUart(int module) {
  if (module < 0 || module >= kCodecLinks) return nullptr;
  // Single wiring answers every module number 0-7 with the one UART in slot 0.
  return codec_[size_t(single_ ? 0 : module)].get();
}

SdiUartB* SdiIoBoards::HostUart(int instance) { return instance == 0 || instance == 1 ? host_[size_t(instance)].get() : nullptr; }

SdiUartB* SdiIoBoards::UdpUart(size_t board) { return board < udp_.size() ? udp_[board].get() : nullptr; }

}  // namespace sim
