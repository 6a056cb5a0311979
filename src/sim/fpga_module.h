// The FPGA modules (TQ27m) as the module selector's roads reach them: the host board's
// module, whose registers the host processor sees from 0xFF200000 (selector path 1);
// the codec modules, whose register files (CodecRegs) the codec-board mailbox (path 0)
// and the host board's codec tunnel (path 2) share, so a register written by one of
// those two roads reads back by the other; and the storage board's module (TQ27L),
// whose Linux service the UDP road reaches (path 3, board_linux.h). Register offset o
// of a module is host address 0xFF200000 + o, codec register address o, codec bus
// address 0xFF200000 + o, or storage register o (UDP address 0xFF200000 + o).
//
// What a module adds to a plain register file lives here and is attached to the
// module's register space (HostSpace devices), so that every road meets the same
// behaviour and no register is stored twice:
//  - the transceiver block (GxBlock): the reconfiguration channel select at offset
//    0x1000, a byte register whose byte reads give the busy flag in bit 6 (the other
//    bits and wider accesses read back what was written), and the lane window at offsets
//    0 to 0x7FF: register word w of the selected channel at 4 × w, each channel with
//    words of its own (the window shows the selected channel's; a new selection swaps
//    them). Bits 1-0 of word 0 hand the reconfiguration bus over (2 the program takes
//    it, 3 it gives it back, 1 it gives it back and starts the calibration requested in
//    word 0x100; the calibration consumes request bits 0, 1 and 5). Every write to the
//    lane window keeps the busy flag set for fpga.xcvr.busy_reads byte reads.
//    The receive channels' DFE (gx_dfe.cpp): bit 6 of word 0x100 starts an adaptation,
//    which ends (the bit clears) after 4 reads of that word (SetAdaptReads; never with
//    fpga.xcvr = stuck) and leaves the channel's adapted taps for the taps the mode in
//    word 0x123 bits 3-1 uses (0x02: 3, 0x0A: 7, 0x0E: 11; the others 0); word 0x176
//    reads adapted tap i while word 0x171 bits 4-1 hold 0xB and word 0x14C bits 5-0 hold
//    i + 29; and, as the second route, taps 1 to 7 while word 0x171 bits 4-1 hold 0xA
//    and word 0x130 bits 3-0 name the tap. Which taps an adaptation finds is the
//    channel's (SetAdaptTaps; a fixed set by default). fpga.xcvr.adapt_reads sets the
//    reads an adaptation lasts (-1: it never ends).
//    The channel select is a byte register: only a byte write selects a channel; a
//    wider write is kept as written but selects nothing (counted, WideCfgWrites; a
//    protocol fault).
//    The receive channels' eye monitor (gx_eye.cpp), in the lane words, whose other
//    bits are kept as written: while 0x50C bits 1-0 hold 2 (monitoring), a write that
//    turns 0x5A4 bits 2-0 to 7 starts a count at the point the words hold (phase code in
//    0x514 bits 6-0, mapped back to its step 1 to 128 through the monitor's phase order;
//    offset magnitude in 0x50C bits 7-2, its sign in 0x510 bit 2, 1 for 0 and up) for
//    the counter half of 0x5A0 bits 4-3. Reads of 0x5DC show the test bus that 0x530
//    bits 5-0 select: 27 (0x1B) the lane's converged CTLE and VGA byte (fpga.xcvr.ctle,
//    0x35 by default), 0x2D the status, whose bit 1 (finished) shows from the
//    fpga.eye.done_polls-th status read of the count on (0: at once; -1: never); 0x2C
//    and 0x2B the high and the low byte of the count. What the lane counts comes from
//    its eye (SetEye, fpga.eyes; an open eye by default): 0 inside the error-free steps
//    while the offset stays within the opening, which narrows towards the eye's edges,
//    and more the farther a point lies outside; the errors of a point are split between
//    the two halves. Accesses of the lane window can be recorded (RecordAccesses).
//  - the temperature sensor (TempSensor) at offset 0x1068: reads the sensor code of the
//    module's temperature (fpga.temp degrees C, or the module's fpga.temps entry); and
//    its start-up history at 0x1060 (fpga.temp.history, fixed codes of single codec
//    modules in fpga.temp.history.codes). The clock generator's 12-bit DAC shares the
//    address: 32-bit writes there are its values, kept and counted;
//  - the SPI port (SpiFlash): a serial flash with 24-bit addresses, or an EEPROM with
//    16-bit addresses, behind the module that the boards' Linux service drives (SPI is
//    served on the UDP road only); the storage board's module has its own, the SAS
//    controller's boot flash.
//
// Wiring (fpga.wiring): "boards", each road reaches the module of its own board, as the
// unit is built; "single", a bench where one module (codec module 0) answers on every
// road: the host processor's module registers and I2C buses, those of every codec
// module and those of the storage board's module lead to it.
//
// Each module also has its two UDP/IP stream cores (stream_cores.h; fpga.ip.link, their
// links, fpga.ip.down, single codec module cores whose link is down all the same,
// fpga.ip.arp, the rewrites an address resolution takes; on the codec modules the loop
// cable joins the two, the module's SFP cages; under codec.generation 4 the codec
// modules' SMPTE 2022 video channels send and take the cores' streams, smpte_channels.h;
// fpga.ip.map = old gives the codec modules the older ports' byte map instead of those
// channels, old_ip_ports.h, and their program leaves the cores alone) and the registers of
// fpga_module_regs.h: the indirect register window (on the codec modules words 0 and 1
// of the FPGA information memory preset from fpga.gxb.type and fpga.gxb.info; every
// indirect register write traced as "FPGA <module> IND <index> = <value>"),
// the build stamp (fpga.build.date, fpga.build.time: the raw register values; the time's
// address also takes the SFP control value, kept apart: SfpControl), the link
// and stream core counters (fpga.counters.host: "<offset>:<value>", fpga.counters.codec:
// "<module>:<offset>:<value>"), and on the codec modules the video inputs' error bytes
// and status bytes (fpga.inputs.errors, fpga.inputs.status: "<module>:<input>:<byte>";
// all fields hexadecimal), and on the codec modules the PTP registers their processor
// systems keep (fpga.ptp.silent: the mask of modules whose processor is silent;
// fpga.ptp.stuck_bit and stuck_level: a bit of the pattern bytes they mirror that reads at
// a fixed level). Entries of other modules than module 0 do nothing in the single
// wiring.
//
// Every module carries its ID EEPROM (I2cEeprom of i2c_eeprom.h, id_eeprom.h) on I2C bus 1
// at 0xA0, unless the scenario places a register device there: fpga.eeprom says what
// they hold (shipped: the module's production record; blank; absent: none fitted),
// fpga.eeprom.images gives single modules a raw image instead (a file that is missing or
// longer than the EEPROM refuses the unit, naming it), fpga.eeprom.busy_probes is the
// write cycle in refused transfers (-1: never ends) and fpga.eeprom.stuck_bit and
// stuck_level a data bit that reads at a fixed level. In the single wiring the one module
// has one, codec module 0's. fpga.eeprom.presets stores transceiver presets of both link
// lanes in shipped codec modules' EEPROMs (id_eeprom.h; by default presets 1 and 2, the
// standard presets production stores, in every module).
//
// The host board's module holds its six link status words at 0x1404 + 64 k (fpga.link.status,
// plain registers that keep what is written).
//
// The SDTI lane of the host board's module (lane 3: receive channel 6, transmit channel 7
// of its transceiver block) starts set up for 5940 Mb/s, as a shipped board runs it:
// receive word 0x13A holds 0x1B and transmit word 0x119 0. sdti.rate = 2970 starts it at
// 2970 Mb/s (0x23, and 4 in bits 3-1 of the transmit word); unknown leaves both words 0,
// which neither rate uses.
//
// Scenario: storage.i2c places devices on the storage board module's I2C buses
// ("<bus>:<address>" in hexadecimal, as host.i2c), beside the board's own: the retimer
// of storage.ve410 (0:32), the jumper expander 0:4C (none on a prototype control board,
// storage.board; disk_pack.h), the disk hardware's devices of storage.disk_support (the
// pack's 0:40, 0:42, 0:44, 0:90 and 0:92, disk_pack.h, or the support board's 0:4E) and the SPD EEPROM 1:A4; storage.fpga.version is what the
// storage board module's register 0x1058 holds, storage.regs presets others of its plain
// registers (boards wiring; 0x2FF8, the second version word, reads 0x9A410007 unless
// they set it). The host and storage boards' modules carry their DIMM memory testers
// (dimm_tester.h; boards wiring); the storage board's SPD EEPROM is on its module's bus 1. Faults: fpga.xcvr = stuck (the busy
// bit never clears), fpga.spi = stuck (the flash never leaves its write cycle and
// ignores every command but the status read), fpga.spi.stuck_sector (a 64 KB sector
// of the flash whose data bit 0 always reads 0; fpga.spi.status and fpga.spi.image give
// its protection bits and contents at power-up; these are the codec modules' flash, and
// the storage.spi keys the same of the storage board module's own: a C2 20 14 part, all
// protected, holding the SAS controller image of sas_flash_image.h unless
// storage.spi.content = erased or storage.spi.image names a file), fpga.i2c = nak (no device on the modules'
// I2C buses acknowledges).
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sim/codec_dma.h"
#include "sim/codec_xcvr_regs.h"
#include "sim/dimm_tester.h"
#include "sim/disk_pack.h"
#include "sim/fpga_module_regs.h"
#include "sim/host_space.h"
#include "sim/i2c_bus.h"
#include "sim/id_eeprom.h"
#include "sim/kway_engine.h"
#include "sim/old_ip_ports.h"
#include "sim/scenario_lists.h"
#include "sim/smpte_channels.h"
#include "sim/stream_cores.h"
#include "sim/unit.h"

namespace sim {

class GxBlock final : public SpaceDevice {
 public:
  static constexpr uint32_t kCfg = 0x1000;
  static constexpr uint32_t kWindow = 0x800;  // 512 words
  static constexpr uint8_t kBusy = 0x40;
  static constexpr int kCalReq = 0x100;
  static constexpr uint32_t kCalMaskTx = 0x1054, kCalMaskRx = 0x1058;

  // A calibration started by a give-back with 1.
  struct Calibration {
    int channel;
    uint32_t request;  // word 0x100 at the start
    uint32_t txMask, rxMask;
  };

  // The block of the module whose register offset 0 is at base in space.
  GxBlock(HostSpace& space, uint32_t base, long busyReads, bool stuck);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  int Channel() const { return channel_; }
  uint32_t Word(int channel, int word) const;
  void SetWord(int channel, int word, uint32_t value);
  // Whether the program holds the reconfiguration bus of a channel (word 0 bits 1-0 = 2).
  bool BusTaken(int channel) const { return (Word(channel, 0) & 3) == 2; }
  void SetStuck(bool on) { stuck_ = on; }

  long CfgReads() const { return cfgReads_; }
  // Writes of 2 or 4 bytes at the channel select, which selected nothing.
  long WideCfgWrites() const { return wideCfgWrites_; }
  long Writes() const { return writes_; }
  // Writes to words other than 0 while the program did not hold the channel's bus.
  long UntakenWrites() const { return untaken_; }
  const std::vector<Calibration>& Calibrations() const { return cals_; }

  // DFE taps 1 to 11 in register form.
  using DfeTaps = std::array<uint8_t, 11>;
  void SetAdaptTaps(int channel, const DfeTaps& taps) { dfeFinds_[channel] = taps; }
  // What the next adaptations of a channel find, one each, before the set above.
  void QueueAdaptTaps(int channel, const DfeTaps& taps) { dfeQueued_[channel].push_back(taps); }
  // Reads of word 0x100 an adaptation lasts (-1: it never ends).
  void SetAdaptReads(long reads) { adaptReads_ = reads; }
  // The converged CTLE and VGA byte of a receive lane (test bus 27 at 0x5DC; AC code in
  // bits 3-0, VGA in bits 6-4).
  static constexpr uint8_t kDefaultCtle = 0x35;
  void SetCtle(int lane, uint8_t byte) { ctle_[lane] = byte; }
  uint8_t Ctle(int lane) const {
    auto it = ctle_.find(lane);
    return it == ctle_.end() ? kDefaultCtle : it->second;
  }
  int Adaptations() const { return adaptations_; }

  // The eye of a receive lane: error-free phase steps first to last (1 to 128, round
  // past 128 when first > last; every step when they cover all 128) and the vertical
  // opening (0 to 31) in its middle; a closed lane has no error-free point.
  struct LaneEye {
    int first = kOpenFirst, last = kOpenLast, opening = kOpenOpening;
    bool closed = false;
  };
  static constexpr int kOpenFirst = 40, kOpenLast = 87, kOpenOpening = 20;
  void SetEye(int lane, const LaneEye& eye) { eyes_[lane] = eye; }
  LaneEye Eye(int lane) const;
  // The errors the lane's monitor counts at a phase step and vertical offset, both
  // halves together.
  uint32_t EyeErrors(int lane, int step, int offset) const;
  // Status reads of a count until it shows finished (0 at once, -1 never).
  void SetEyeDonePolls(long polls) { donePolls_ = polls; }
  // Counts started.
  long EyeCounts() const { return eyeCounts_; }

  // The accesses of the lane window (offsets from 0) and of the channel select while
  // recording is on.
  struct Access {
    bool write;
    int channel;
    uint32_t offset;
    int width;
    uint32_t value;
    bool operator==(const Access&) const = default;
  };
  void RecordAccesses(bool on) {
    recording_ = on;
    accesses_.clear();
  }
  const std::vector<Access>& Accesses() const { return accesses_; }
  FaultPort& Faults() { return faults_; }

 private:
  using Lane = std::array<uint8_t, kWindow>;
  Lane& LaneOf(int channel) { return lanes_.try_emplace(channel, Lane{}).first->second; }
  // Keeps the window of the channel selected so far and shows the new one's.
  void Select(int channel);
  // The DFE's part of an access of the lane window: a write that may start an
  // adaptation; a read that it answers (true) or counts.
  void DfeWritten(uint32_t off);
  bool DfeRead(uint32_t off, int width, uint32_t& value);
  // The eye monitor's part: a write of the counter control (its old word given), and a
  // read of the test bus that it answers (true).
  void EyeWritten(uint32_t off, uint32_t oldControl);
  bool EyeRead(uint32_t off, int width, uint32_t& value);
  void Record(bool write, uint32_t off, int width, uint32_t value) {
    if (recording_) accesses_.push_back({write, channel_, off, width, value});
  }

  HostSpace& space_;
  uint32_t base_;
  long busyReads_;
  bool stuck_;
  int channel_ = 0;
  long busyLeft_ = 0;
  long cfgReads_ = 0, wideCfgWrites_ = 0, writes_ = 0, untaken_ = 0;
  std::map<int, Lane> lanes_;  // the channels not selected
  std::vector<Calibration> cals_;
  std::map<int, DfeTaps> dfeFinds_, dfeAdapted_;
  std::map<int, std::deque<DfeTaps>> dfeQueued_;
  std::map<int, long> adaptLeft_;
  std::map<int, uint8_t> ctle_;  // by lane
  long adaptReads_ = 4;
  int adaptations_ = 0;
  // A count of a channel: its errors in this half, and the status reads it has had.
  struct EyeCount {
    uint32_t count = 0;
    long statusReads = 0;
    bool running = false;
  };
  std::map<int, LaneEye> eyes_;
  std::map<int, EyeCount> eyeRuns_;  // by channel
  long donePolls_ = 2;
  long eyeCounts_ = 0;
  bool recording_ = false;
  std::vector<Access> accesses_;
  FaultPort faults_{"transceiver block"};
};

class TempSensor final : public SpaceDevice {
 public:
  static constexpr uint32_t kOffset = 0x1068;
  static constexpr uint32_t kHistory = 0x1060;
  static constexpr int kPoints = 4;
  using Codes = std::array<int, kPoints>;
  // recorded: the module takes the sensor's code at its start and 3, 8 and 16 s later;
  // none: the module has no history; stale: the history register shows the entry that
  // was not asked for.
  enum class History { kRecorded, kNone, kStale };

  // The sensor of the module whose register offset 0 is at base in space; the module
  // starts now (the platform clock).
  TempSensor(HostSpace& space, uint32_t base, int degrees, History history = History::kRecorded);
  // The code at 0x1068 (little-endian over the four bytes of the register; a 32-bit
  // write there is a DAC value, other writes change nothing), or the history word of the entry written last at 0x1060: first code
  // bits 9-0, the entry echoed in bits 15-12, second code bits 25-16, valid bits 31-28
  // (entry 0 Temp0 and Temp3S, entry 1 Temp8S and Temp16S; other entries hold no codes).
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // The sensor's code for a temperature: (degrees + 265) x 1024 / 693, rounded, kept
  // within 1 to 1023 (0 would read as no reading at all).
  static int CodeOf(int degrees);
  // A new temperature; the history points due by now keep the old one.
  void SetDegrees(int degrees);
  int Code() const { return code_; }
  // A history recorded long before: all four points at once.
  void SetHistory(const Codes& codes);
  // The points recorded by now (0 for those still to come).
  Codes Points();
  // Reads of the history register (of any width).
  long HistoryReads() const { return historyReads_; }
  // The DAC: the values written (bits 11-0 taken), the last and the highest of them,
  // and the writes whose value differs from the one before by other than 1 either way.
  long DacWrites() const { return dacWrites_; }
  int DacValue() const { return dacValue_; }
  int DacPeak() const { return dacPeak_; }
  long DacJumps() const { return dacJumps_; }
  // A write of the sensor code, which is read only, is a protocol fault.
  FaultPort& Faults() { return faults_; }

 private:
  // Records the points due by the clock.
  void CatchUp();
  uint32_t HistoryWord();

  uint32_t base_;
  int code_;
  History history_;
  int64_t startNs_;
  Codes points_{};
  int recorded_ = 0;
  uint32_t entry_ = 0;  // as written
  long historyReads_ = 0;
  long dacWrites_ = 0, dacJumps_ = 0;
  int dacValue_ = 0, dacPeak_ = 0;
  FaultPort faults_{"temperature sensor"};
};

class SpiFlash {
 public:
  static constexpr uint8_t kRdId = 0x9F, kRdStatus = 0x05, kWrStatus = 0x01, kWrEn = 0x06, kWrDis = 0x04,
                           kRead = 0x03, kProgram = 0x02, kErase = 0xD8;
  static constexpr uint8_t kWip = 0x01, kWel = 0x02;
  static constexpr uint32_t kSector = 0x10000;

  // addrBytes 3: a flash (pages of 256 bytes, programming clears bits, sector erase);
  // 2: an EEPROM (pages of 32 bytes, writes replace bytes). A write cycle keeps the
  // busy bit for busyReads status reads; stuck: for ever. stuckSector (-1 none): the
  // 64 KB sector whose data bit 0 always reads 0.
  //
  // The block-protect bits of the status register refuse programs and erases of the
  // top of the address range (16 MB for a flash, 64 KB for an EEPROM) that they cover:
  // a flash's bits 4-2 (BP 1 to 6 the top 1/64, 1/32, ..., 1/2; 7, as 0x1C writes it,
  // all), an EEPROM's bits 3-2 (1 the top quarter, 2 the top half, 3 all). A refused
  // command changes nothing and starts no write cycle; it clears the write enable.
  //
  // Protocol faults (protocol_faults.h): a command other than the status read during a
  // write cycle, an unknown command, a status write, program or erase without the write
  // enable, a read, program or erase shorter than its address, a program that runs past
  // the end of its page, and a program or erase of a protected address.
  SpiFlash(int addrBytes, std::array<uint8_t, 3> id, long busyReads, bool stuck, int stuckSector = -1);

  // One transaction: the bytes written, then read.size() bytes read.
  void Transfer(std::span<const uint8_t> write, std::span<uint8_t> read);

  uint8_t Byte(uint32_t address) const;
  void SetByte(uint32_t address, uint8_t value);
  // The bytes from address on, as SetByte of each would set them (an image put in at
  // once, a page at a time).
  void SetBytes(uint32_t address, std::span<const uint8_t> bytes);
  // The image that image() gives, from address 0, put in as SetBytes would at the first
  // look at the flash: a unit built for a run that never reads it does not make it.
  void SetImageLater(const std::vector<uint8_t>& (*image)());
  uint8_t Status() const;
  // Sets status bits 7-2 (the protection) as a status write would.
  void SetStatusBits(uint8_t bits) { statusReg_ = bits & 0xFC; }
  // Whether the block-protect bits cover the address.
  bool Protected(uint32_t address) const;
  long StatusReads() const { return statusReads_; }
  int Programs() const { return programs_; }
  int Erases() const { return erases_; }
  // Programs and erases that the protection refused.
  int Refused() const { return refused_; }
  // The sectors erased, in order (their first addresses).
  const std::vector<uint32_t>& Erased() const { return erased_; }
  int AddrBytes() const { return addrBytes_; }
  FaultPort& Faults() { return faults_; }

 private:
  static constexpr uint32_t kPage = 4096;
  using Page = std::array<uint8_t, kPage>;
  bool Busy() const { return stuck_ || busyLeft_ > 0; }
  uint32_t Address(std::span<const uint8_t> write) const;
  void StartCycle();

  int addrBytes_;
  std::array<uint8_t, 3> id_;
  long busyReads_;
  bool stuck_;
  int stuckSector_;
  bool wel_ = false;
  uint8_t statusReg_ = 0;  // bits 7-2 as written
  long busyLeft_ = 0;
  long statusReads_ = 0;
  int programs_ = 0, erases_ = 0, refused_ = 0;
  std::vector<uint32_t> erased_;
  static void Put(std::map<uint32_t, Page>& pages, uint32_t address, std::span<const uint8_t> bytes);
  // The pages, the held image put in first.
  std::map<uint32_t, Page>& Pages() const;
  mutable std::map<uint32_t, Page> mem_;  // missing pages are erased (0xFF)
  mutable const std::vector<uint8_t>& (*heldImage_)() = nullptr;
  FaultPort faults_{"SPI flash"};
};

class FpgaModules final : public Model {
 public:
  static constexpr int kCodecModules = 8;

  explicit FpgaModules(const Scenario& scenario);
  ~FpgaModules() override;
  const char* Name() const override { return "FPGA modules"; }
  // Finds the host processor and the codec register files and gives the modules their
  // behaviour (and, for the single wiring, one register space).
  void Attach(Unit& unit) override;

  bool Single() const { return single_; }
  // The transceiver blocks (single wiring: all the one module's); null when the unit
  // has no such module.
  GxBlock* HostGx();
  GxBlock* CodecGx(int module);
  GxBlock* StorageGx();
  // The storage board's module: its registers by register offset and its I2C buses.
  HostSpace& StorageSpace() { return storageSpace_; }
  I2cBus& StorageI2c() { return storageI2c_; }
  // The 12-disk pack on that bus; null when the storage board has none.
  DiskPack* Pack() { return pack_.get(); }
  // The SPI port of the codec modules behind the boards' Linux service (one flash for
  // all of them).
  SpiFlash& Flash() { return *flash_; }
  // The storage board module's SPI port: the SAS controller's boot flash (single
  // wiring: the one module's, Flash).
  SpiFlash& StorageFlash();
  // The temperature sensors (single wiring: all the one module's); null as above.
  TempSensor* HostTemp();
  TempSensor* CodecTemp(int module);
  TempSensor* StorageTemp();

  // The ID EEPROMs (single wiring: all the one module's); null where none is fitted.
  I2cEeprom* HostEeprom();
  I2cEeprom* CodecEeprom(int module);
  I2cEeprom* StorageEeprom();

  // The other registers of a module with a behaviour (inputs to dma: codec modules only;
  // kway, proxy and clockGen: the host board's module only; all of them in the single
  // wiring).
  struct ModuleRegs {
    std::unique_ptr<IndirectWindow> window;
    std::unique_ptr<CounterRegs> counters;
    std::unique_ptr<StreamCores> cores;
    std::unique_ptr<VideoInputErrors> inputs;
    std::unique_ptr<VideoInputLock> lock;
    std::unique_ptr<OutputPlls> outputs;
    std::unique_ptr<CodecFpll> fpll;
    std::unique_ptr<CodecDma> dma;
    std::unique_ptr<KwayEngine> kway, proxy;
    std::unique_ptr<PtpRegs> ptp;
    std::unique_ptr<ClockGenLines> clockGen;
    std::unique_ptr<SfpControl> sfpControl;
    // Codec modules: the SMPTE 2022 video channels (generation 4), or the ports of the
    // older byte map (fpga.ip.map = old), which has no such channels.
    std::unique_ptr<SmpteChannels> smpte;
    std::unique_ptr<OldIpPorts> oldPorts;
    // The DIMM memory tester: the host and storage boards' modules (boards wiring).
    std::unique_ptr<DimmTester> dimm;
  };
  // Null when the unit has no such module (single wiring: all the one module's).
  ModuleRegs* HostRegs();
  ModuleRegs* CodecRegsOf(int module);
  ModuleRegs* StorageRegs();

 private:
  class Alias;
  // The storage board's module in Equip: no scenario entry presets its registers.
  static constexpr int kStorage = -2;
  // The host board's module in Equip.
  static constexpr int kHost = -1;
  // The storage board module's code version registers.
  static constexpr uint32_t kStorageVersion = 0x1058, kStorageVersion2 = 0x2FF8;
  static constexpr uint32_t kStorageVersion2Value = 0x9A410007u;
  // The registers of the module at base in space, preset as the scenario says.
  void Equip(HostSpace& space, uint32_t base, int module, ModuleRegs& regs);
  // The temperature sensor of codec module m (or of another module: m -1).
  std::unique_ptr<TempSensor> MakeTempSensor(HostSpace& space, uint32_t base, int degrees, int module);
  // Fits the ID EEPROM of a module on its bus; imageKey is its fpga.eeprom.images name.
  void FitIdEeprom(Unit& unit, I2cBus& bus, IdProduct product, int module, int imageKey);
  // The lanes' eyes and the host module's link status words, once the modules are made.
  void EquipEyes(HostSpace* hostSpace, uint32_t hostBase);
  // The contents an image file (fpga.spi.image, storage.spi.image) gives an SPI port's
  // device at power-up.
  void LoadFlashImage(Unit& unit, SpiFlash& flash, const std::string& file);
  // The storage board's own devices on its module's I2C buses.
  void FitStorageBoardDevices(const Scenario& s);
  // Binds the fault ports of the transceiver blocks made.
  void BindGxFaults(Unit& unit);
  bool single_;
  long xcvrBusyReads_;
  bool xcvrStuck_;
  long xcvrAdaptReads_;
  std::vector<RegPreset> xcvrCtle_;  // lane in offset, byte in value
  bool i2cNak_;
  std::string eeprom_;
  bool tempRecords_;  // a shipped EEPROM holds its temperature records
  std::vector<std::pair<int, std::string>> eepromImages_;
  long eepromBusy_;
  int eepromStuckBit_, eepromStuckLevel_;
  I2cBus* hostBus_ = nullptr;
  std::array<I2cBus*, kCodecModules> codecBuses_{};
  int temp_;
  std::array<int, kCodecModules> codecTemps_;
  TempSensor::History tempHistory_;
  std::vector<std::pair<int, TempSensor::Codes>> tempHistories_;  // fixed codes by codec module
  std::unique_ptr<GxBlock> hostGx_;
  std::array<std::unique_ptr<GxBlock>, kCodecModules> codecGx_;
  std::unique_ptr<TempSensor> hostTemp_;
  std::array<std::unique_ptr<TempSensor>, kCodecModules> codecTemp_;
  HostSpace storageSpace_;
  I2cBus storageI2c_;
  std::unique_ptr<DiskPack> pack_;
  std::unique_ptr<GxBlock> storageGx_;
  std::unique_ptr<TempSensor> storageTemp_;
  ModuleRegs storageModRegs_;
  std::vector<std::unique_ptr<Alias>> aliases_;
  std::unique_ptr<SpiFlash> flash_;
  std::string flashImage_;  // fpga.spi.image
  std::unique_ptr<SpiFlash> storageFlash_;
  std::string storageFlashImage_;  // storage.spi.image
  uint32_t buildDate_, buildTime_;
  uint32_t storageVersion_;
  DimmTester::Setup dimmHost_, dimmStorage_;
  int ptpSilent_, ptpStuckBit_, ptpStuckLevel_;
  std::vector<RegPreset> counters_, inputErrors_, inputStatus_;  // module -1: the host board's
  std::vector<RegPreset> storageRegs_;  // plain registers of the storage board's module
  uint32_t gxbType_, gxbInfo_;
  bool ipLinkUp_;
  long ipArp_;
  bool gen4_;       // codec.generation 4: the codec modules have the SMPTE 2022 channels
  bool oldIpMap_;   // fpga.ip.map = old: the codec modules' ports in the older byte map
  std::vector<std::pair<int, int>> ipDown_;  // codec module, core 1 or 2
  std::vector<std::pair<int, int>> eepromPresets_;  // module, preset
  std::vector<std::pair<int, VideoInputLock::Signal>> inputSignals_;  // by module
  uint8_t outputsPll50_;
  long kwayLate_, kwayBadFrom_;
  std::string sdtiRate_;  // sdti.rate: how the SDTI lane of the host board's module starts
  Unit* unit_ = nullptr;
  std::vector<LaneEyeEntry> eyes_;
  long eyeDonePolls_;
  std::vector<uint32_t> linkStatus_;
  ModuleRegs hostRegs_;
  std::array<ModuleRegs, kCodecModules> codecRegs_;
};

}  // namespace sim
