/*
 * Builds the simulated FPGA modules of the host, storage and codec boards: transceiver blocks that
 * swap a per-channel register window on a select byte, temperature sensors with timed history
 * points, SPI flashes, and the per-module register devices that Equip creates. The constructor
 * reads every scenario key. Attach then builds the devices on the host CPU's, the storage and the
 * codec spaces and I2C buses. With the single wiring, codec module 0's space answers for every
 * other space through Alias devices and forwarded I2C buses, and the host, storage and codec
 * accessors all resolve to module 0's objects. The register, transceiver, sensor and EEPROM
 * accessors return null until Attach has built what they name.
 */
#include "sim/fpga_module.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "sim/codec_regs.h"
#include "sim/host_cpu.h"
#include "sim/module_pic.h"
#include "sim/sas_flash_image.h"
#include "sim/trace.h"

namespace sim {

// GxBlock ----------------------------------------------------------------------------

GxBlock::GxBlock(HostSpace& space, uint32_t base, long busyReads, bool stuck)
    : space_(space), base_(base), busyReads_(busyReads), stuck_(stuck) {
  space.Attach(base, base + kWindow - 1, *this);
  space.Attach(base + kCfg, base + kCfg, *this);
}

// A byte read of the select register reports the busy bit while busyLeft_ is above 0, or always
// when the block is stuck, and each such read uses up one count. With busyReads 3, the three reads
// after a window write show busy and the fourth is clear.
uint32_t GxBlock::Read(uint32_t address, int width) {
  const uint32_t off = address - base_;
  if (off == kCfg && width == 1) {
    ++cfgReads_;
    const bool busy = stuck_ || busyLeft_ > 0;
    if (busyLeft_ > 0) --busyLeft_;
    // Only the busy bit is live; the other bits read back as last written.
    const uint32_t v = (space_.Plain(address, 1) & ~uint32_t(kBusy)) | (busy ? kBusy : 0);
    Record(false, off, width, v);
    return v;
  }
  uint32_t v = 0;
  // The DFE and eye registers answer first; any other offset reads the plain window memory.
  if (!DfeRead(off, width, v) && !EyeRead(off, width, v)) v = space_.Plain(address, width);
  Record(false, off, width, v);
  return v;
}

void GxBlock::Write(uint32_t address, int width, uint32_t value) {
  const uint32_t off = address - base_;
  Record(true, off, width, value);
  // The select byte is kept in plain memory too, but only a byte-wide write switches the channel.
  if (off == kCfg) {
    space_.SetPlain(address, width, value);
    if (width == 1) {
      Select(int(value & 0xFF));
    } else {
      ++wideCfgWrites_;
      faults_("channel select written " + std::to_string(width) + " bytes wide: it selects nothing");
    }
    return;
  }
  ++writes_;
  // Writes past the first word count as untaken when BusTaken reports the current channel's bus
  // not taken.
  if (off >= 4 && !BusTaken(channel_)) ++untaken_;
  // The word holding the write is read before it changes, so that EyeWritten can compare the old
  // control word with the new.
  const uint32_t oldControl = space_.Plain(base_ + (off & ~3u), 4);
  space_.SetPlain(address, width, value);
  // Every window write restarts the busy countdown that select-byte reads then run down.
  busyLeft_ = busyReads_;
  DfeWritten(off);
  EyeWritten(off, oldControl);
  // When a write to word 0 leaves bits 1-0 at 01, the request word and the TX and RX masks are
  // recorded in cals_. Bits 0, 1 and 5 (0x23) of the request word are then cleared.
  if (off < 4 && (Word(channel_, 0) & 3) == 1) {
    const uint32_t request = Word(channel_, kCalReq);
    cals_.push_back({channel_, request, space_.Read(base_ + kCalMaskTx, 4), space_.Read(base_ + kCalMaskRx, 4)});
    SetWord(channel_, kCalReq, request & ~0x23u);
  }
}

// Reselecting the current channel returns early; otherwise the live window would be saved and
// reloaded for nothing.
void GxBlock::Select(int channel) {
  if (channel == channel_) return;
  Lane& out = LaneOf(channel_);
  // The live window is saved to the old channel's lane before the new channel's bytes replace it,
  // so edits made while selected survive.
  for (uint32_t i = 0; i < kWindow; ++i) out[i] = uint8_t(space_.Plain(base_ + i, 1));
  const Lane& in = LaneOf(channel);
  for (uint32_t i = 0; i < kWindow; ++i) space_.SetPlain(base_ + i, 1, in[i]);
  channel_ = channel;
}

// The selected channel lives in the window itself; any other channel comes from its saved lane,
// byte 4w being bits 7-0. A channel with no saved lane, or a word outside the window, reads 0.
uint32_t GxBlock::Word(int channel, int word) const {
  if (word < 0 || word >= int(kWindow / 4)) return 0;
  if (channel == channel_) return space_.Plain(base_ + 4 * uint32_t(word), 4);
  auto it = lanes_.find(channel);
  if (it == lanes_.end()) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(it->second[size_t(4 * word + i)]) << (8 * i);
  return v;
}

void GxBlock::SetWord(int channel, int word, uint32_t value) {
  if (word < 0 || word >= int(kWindow / 4)) return;
  // Words for an unselected channel go to its saved lane, which Select copies into the window
  // later.
  if (channel == channel_) return space_.SetPlain(base_ + 4 * uint32_t(word), 4, value);
  Lane& lane = LaneOf(channel);
  for (int i = 0; i < 4; ++i) lane[size_t(4 * word + i)] = uint8_t(value >> (8 * i));
}

// TempSensor -------------------------------------------------------------------------

namespace {

// When the module takes its history points, after its start.
constexpr std::array<int64_t, TempSensor::kPoints> kHistoryAtNs = {0, 3000 * kMs, 8000 * kMs, 16000 * kMs};

// Takes width bytes of the word from byte offset byte: word 0x12345678, byte 1, width 2 gives
// 0x3456. An offset of 4 or more reads 0.
uint32_t WordBytes(uint32_t word, uint32_t byte, int width) {
  const uint32_t v = byte < 4 ? word >> (8 * byte) : 0;
  return width >= 4 ? v : v & ((1u << (8 * width)) - 1u);
}

}  // namespace

TempSensor::TempSensor(HostSpace& space, uint32_t base, int degrees, History history)
    : base_(base), code_(CodeOf(degrees)), history_(history), startNs_(SimNowNs()) {
  // The sensor code word and the history word are each attached as four bytes, so byte and
  // halfword accesses reach this device.
  space.Attach(base + kOffset, base + kOffset + 3, *this);
  space.Attach(base + kHistory, base + kHistory + 3, *this);
  // CatchUp at once records point 0, due at time 0, with the starting code.
  CatchUp();
}

int TempSensor::CodeOf(int degrees) {
  // Maps degrees to a 10-bit code clamped to 1-1023. For example, 25 degrees gives 290 x 1024 /
  // 693 = 428.5, rounded to 429.
  return std::clamp(int(std::lround((degrees + 265) * 1024.0 / 693.0)), 1, 1023);
}

void TempSensor::SetDegrees(int degrees) {
  // Points that fell due before the change are recorded first, so they keep the old temperature.
  CatchUp();
  code_ = CodeOf(degrees);
}

// With every point marked recorded, CatchUp no longer overwrites the codes given here.
void TempSensor::SetHistory(const Codes& codes) {
  points_ = codes;
  recorded_ = kPoints;
}

TempSensor::Codes TempSensor::Points() {
  CatchUp();
  return points_;
}

void TempSensor::CatchUp() {
  const int64_t now = SimNowNs();
  while (recorded_ < kPoints && now - startNs_ >= kHistoryAtNs[size_t(recorded_)]) points_[size_t(recorded_++)] = code_;
}

uint32_t TempSensor::HistoryWord() {
  CatchUp();
  // The low four bits of the entry written to the history word select a pair of points. A stale
  // history swaps pairs 0 and 1.
  const uint32_t asked = entry_ & 0xF;
  const uint32_t shown = history_ == History::kStale ? asked ^ 1 : asked;
  const uint32_t valid = history_ == History::kNone ? 0 : 1;
  uint32_t codes = 0;
  // Only pairs 0 and 1 carry codes; any other index reads just the index and the valid bit. Every
  // code is at most 1023, so bits 15-12 and 31-28 are free for the index and the valid flag.
  if (valid && shown <= 1)
    codes = uint32_t(points_[2 * shown]) | uint32_t(points_[2 * shown + 1]) << 16;
  return codes | shown << 12 | valid << 28;
}

uint32_t TempSensor::Read(uint32_t address, int width) {
  const uint32_t off = address - base_;
  // Offsets at or above kOffset read the live sensor code; the rest read the history word.
  if (off >= kOffset) return WordBytes(uint32_t(code_), off - kOffset, width);
  ++historyReads_;
  return WordBytes(HistoryWord(), off - kHistory, width);
}

void TempSensor::Write(uint32_t address, int width, uint32_t value) {
  const uint32_t off = address - base_;
  if (off >= kOffset) {
    // Only a full word at kOffset is taken, as a DAC value; narrower or offset writes are protocol
    // faults.
    if (off != kOffset || width != 4) {
      faults_("write of the read-only sensor code");
      return;
    }
    const int v = int(value & 0xFFF);
    // A jump is a write, after the first, whose value differs from the previous one by anything
    // but 1, equal values included. For example, 5, 6, 8 counts one jump.
    if (dacWrites_ > 0 && std::abs(v - dacValue_) != 1) ++dacJumps_;
    ++dacWrites_;
    dacValue_ = v;
    dacPeak_ = std::max(dacPeak_, v);
    return;
  }
  // The history entry is written byte-wise: a one-byte write at kHistory + 1 replaces bits 15-8
  // only.
  const uint32_t shift = 8 * (off - kHistory);
  const uint32_t mask = (width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u) << shift;
  entry_ = (entry_ & ~mask) | (value << shift & mask);
}

// SpiFlash ---------------------------------------------------------------------------

SpiFlash::SpiFlash(int addrBytes, std::array<uint8_t, 3> id, long busyReads, bool stuck, int stuckSector)
    : addrBytes_(addrBytes == 2 ? 2 : 3), id_(id), busyReads_(busyReads), stuck_(stuck), stuckSector_(stuckSector) {}

bool SpiFlash::Protected(uint32_t address) const {
  // The block-protect bits (4-2 on 3-byte parts, 3-2 on 2-byte parts) protect a top part of the
  // range that doubles with each step. On a 3-byte part bp 1 covers 2^24 >> 6 = 256 KiB, from
  // 0xFC0000. The highest value protects all and 0 none.
  const uint32_t range = 1u << (8 * addrBytes_);
  const int bp = addrBytes_ == 3 ? statusReg_ >> 2 & 7 : statusReg_ >> 2 & 3;
  const int all = addrBytes_ == 3 ? 7 : 3;
  if (bp == 0) return false;
  if (bp == all) return true;
  const uint32_t covered = range >> (all - bp);
  return (address & (range - 1)) >= range - covered;
}

// WEL and WIP are not kept in statusReg_; they are computed on every status read.
uint8_t SpiFlash::Status() const { return uint8_t(statusReg_ | (wel_ ? kWel : 0) | (Busy() ? kWip : 0)); }

// Memory is a sparse map of pages; a page never written reads 0xFF throughout.
uint8_t SpiFlash::Byte(uint32_t address) const {
  const std::map<uint32_t, Page>& pages = Pages();
  auto it = pages.find(address / kPage);
  return it == pages.end() ? 0xFF : it->second[address % kPage];
}

void SpiFlash::SetByte(uint32_t address, uint8_t value) {
  // A new page is filled with 0xFF first, so the bytes around the one written read as erased.
  auto [it, fresh] = Pages().try_emplace(address / kPage);
  if (fresh) it->second.fill(0xFF);
  it->second[address % kPage] = value;
}

void SpiFlash::SetBytes(uint32_t address, std::span<const uint8_t> bytes) { Put(Pages(), address, bytes); }

// The image function is kept until memory is first reached; Pages loads it then.
void SpiFlash::SetImageLater(const std::vector<uint8_t>& (*image)()) { heldImage_ = image; }

void SpiFlash::Put(std::map<uint32_t, Page>& pages, uint32_t address, std::span<const uint8_t> bytes) {
  // A run crossing a page boundary is split, and each piece lands in its own page.
  while (!bytes.empty()) {
    const uint32_t at = address % kPage;
    const size_t n = std::min(bytes.size(), size_t(kPage - at));
    auto [it, fresh] = pages.try_emplace(address / kPage);
    if (fresh) it->second.fill(0xFF);
    std::memcpy(it->second.data() + at, bytes.data(), n);
    address += uint32_t(n);
    bytes = bytes.subspan(n);
  }
}

std::map<uint32_t, SpiFlash::Page>& SpiFlash::Pages() const {
  // heldImage_ is cleared before loading, so the image loads exactly once. Writes made after that
  // go over it.
  if (heldImage_) {
    const std::vector<uint8_t>& (*image)() = heldImage_;
    heldImage_ = nullptr;
    Put(mem_, 0, image());
  }
  return mem_;
}

// The address is big-endian, from the bytes after the command; bytes the write lacks count as 0.
uint32_t SpiFlash::Address(std::span<const uint8_t> write) const {
  uint32_t a = 0;
  for (int i = 1; i <= addrBytes_; ++i) a = a << 8 | (size_t(i) < write.size() ? write[size_t(i)] : 0);
  return a;
}

// Like the end of a programming command on the part: the write enable drops and the busy countdown
// starts.
void SpiFlash::StartCycle() {
  wel_ = false;
  busyLeft_ = busyReads_;
}

void SpiFlash::Transfer(std::span<const uint8_t> write, std::span<uint8_t> read) {
  std::fill(read.begin(), read.end(), uint8_t(0xFF));  // nothing drives the line
  if (write.empty()) return;
  const uint8_t cmd = write[0];
  // Status reads work even during a write cycle. Each status byte is taken before the countdown
  // drops, so with busyReads 2 the first two bytes show WIP and the third is clear.
  if (cmd == kRdStatus) {
    for (uint8_t& b : read) {
      b = Status();
      ++statusReads_;
      if (busyLeft_ > 0) --busyLeft_;
    }
    return;
  }
  const std::string name = "command " + Hex2(cmd);
  if (Busy()) {  // a device in its write cycle ignores everything else
    // A stuck device ignores the command without recording a protocol fault.
    if (!stuck_) faults_(name + " during the write cycle");
    return;
  }
  // head is the command byte plus the address bytes; data begins after it.
  const size_t head = size_t(1 + addrBytes_);
  // A command that needs the write enable, or its address, and lacks it.
  const auto lacks = [&](bool enable, bool address) {
    if (enable && !wel_) faults_(name + " without the write enable");
    else if (address && write.size() < head)
      faults_(name + " of " + std::to_string(write.size()) + " bytes, shorter than its address");
    else return false;
    return true;
  };
  switch (cmd) {
    case kRdId:
      for (size_t i = 0; i < read.size() && i < id_.size(); ++i) read[i] = id_[i];
      break;
    case kWrEn:
      wel_ = true;
      break;
    case kWrDis:
      wel_ = false;
      break;
    case kWrStatus:
      if (lacks(true, false)) break;
      if (write.size() < 2) {
        faults_(name + " without its status byte");
        break;
      }
      // Only bits 7-2 are kept; bits 1-0 are the live WEL and WIP bits.
      statusReg_ = write[1] & 0xFC;
      StartCycle();
      break;
    case kRead: {
      if (lacks(false, true)) break;
      uint32_t a = Address(write);
      for (uint8_t& b : read) {
        // A byte read from the stuck sector has bit 0 cleared, whatever is stored.
        const bool stuck = stuckSector_ >= 0 && a / kSector == uint32_t(stuckSector_);
        b = uint8_t(Byte(a++) & (stuck ? 0xFE : 0xFF));
      }
      break;
    }
    case kProgram: {
      if (lacks(true, true)) break;
      // The address wraps within its page.
      const uint32_t page = addrBytes_ == 3 ? 256 : 32;
      const uint32_t start = Address(write);
      // Protection is checked at the start address only.
      if (Protected(start)) {
        faults_(name + " of protected address " + std::to_string(start));
        // A refused program or erase still clears the write enable, as a finished cycle would.
        wel_ = false;
        ++refused_;
        break;
      }
      // An overrun is recorded, but the data is still written and wraps inside the page. On a
      // 2-byte part, 4 bytes from address 30 land at offsets 30, 31, 0 and 1 of that page.
      if ((start & (page - 1)) + (write.size() - head) > page)
        faults_(name + " of " + std::to_string(write.size() - head) + " bytes from " + std::to_string(start) +
                " runs past the end of its " + std::to_string(page) + "-byte page");
      for (size_t i = head; i < write.size(); ++i) {
        const uint32_t a = (start & ~(page - 1)) | ((start + uint32_t(i - head)) & (page - 1));
        // A 3-byte part only clears bits, ANDing the data into what is stored; a 2-byte part
        // overwrites.
        SetByte(a, addrBytes_ == 3 ? uint8_t(Byte(a) & write[i]) : write[i]);
      }
      ++programs_;
      StartCycle();
      break;
    }
    case kErase: {
      if (lacks(true, true)) break;
      // The address is rounded down to its sector.
      const uint32_t first = Address(write) & ~(kSector - 1);
      if (Protected(first)) {
        faults_(name + " of protected sector " + std::to_string(first));
        wel_ = false;
        ++refused_;
        break;
      }
      // Dropping the sector's pages makes them read 0xFF again; erased_ keeps the start of each
      // erased sector in order.
      for (uint32_t p = first / kPage; p < (first + kSector) / kPage; ++p) Pages().erase(p);
      ++erases_;
      erased_.push_back(first);
      StartCycle();
      break;
    }
    default:
      faults_("unknown " + name);
      break;
  }
}

// FpgaModules ------------------------------------------------------------------------

namespace {

// The SDTI lane's rate words: receive channel 6 word 0x13A, transmit channel 7 word
// 0x119 bits 3-1.
void PresetSdtiLane(GxBlock& gx, const std::string& rate) {
  constexpr int kRxChannel = 6, kTxChannel = 7, kRxRateWord = 0x13A, kTxRateWord = 0x119;
  // Only rates 5940 and 2970 preset the words; any other rate leaves them as they were.
  if (rate == "5940") gx.SetWord(kRxChannel, kRxRateWord, 0x1B);
  if (rate == "2970") {
    gx.SetWord(kRxChannel, kRxRateWord, 0x23);
    gx.SetWord(kTxChannel, kTxRateWord, 0x04);
  }
}

std::string FpgaHexText(uint32_t v) {
  char buf[12];
  // Upper-case hex without leading zeros, for the trace lines.
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

// The SPI flash of the scenario keys under prefix (prefix, .id, .busy_reads,
// .stuck_sector, .status), with addrBytes address bytes.
std::unique_ptr<SpiFlash> ScenarioSpiFlash(const Scenario& s, const std::string& prefix, int addrBytes) {
  const std::vector<uint8_t> id = s.Bytes(prefix + ".id");
  std::array<uint8_t, 3> id3{};
  // Only the first three id bytes are used; a shorter id leaves the rest 0.
  std::copy_n(id.begin(), std::min(id.size(), id3.size()), id3.begin());
  auto flash = std::make_unique<SpiFlash>(addrBytes, id3, s.Number(prefix + ".busy_reads"), s.Is(prefix, "stuck"),
                                          int(s.Number(prefix + ".stuck_sector")));
  flash->SetStatusBits(uint8_t(s.Number(prefix + ".status")));
  return flash;
}

}  // namespace

// A part of one space that another space's registers answer.
class FpgaModules::Alias final : public SpaceDevice {
 public:
  // Offsets are kept: an access at first + n reaches toBase + n of the other space. For example,
  // the host CPU alias turns kFpgaBase + 0x1017 into 0x1017 of codec module 0's space.
  Alias(HostSpace& from, uint32_t first, uint32_t last, HostSpace& to, uint32_t toBase)
      : first_(first), to_(to), toBase_(toBase) {
    from.Attach(first, last, *this);
  }
  uint32_t Read(uint32_t address, int width) override { return to_.Read(address - first_ + toBase_, width); }
  void Write(uint32_t address, int width, uint32_t value) override {
    to_.Write(address - first_ + toBase_, width, value);
  }

 private:
  uint32_t first_;
  HostSpace& to_;
  uint32_t toBase_;
};

FpgaModules::FpgaModules(const Scenario& s)
    : single_(s.Is("fpga.wiring", "single")),
      xcvrBusyReads_(s.Number("fpga.xcvr.busy_reads")),
      xcvrStuck_(s.Is("fpga.xcvr", "stuck")),
      xcvrAdaptReads_(s.Number("fpga.xcvr.adapt_reads")),
      i2cNak_(s.Is("fpga.i2c", "nak")),
      eeprom_(s.Value("fpga.eeprom")),
      tempRecords_(s.Is("fpga.eeprom.temp_records", "burnt")),
      eepromBusy_(s.Number("fpga.eeprom.busy_probes")),
      eepromStuckBit_(int(s.Number("fpga.eeprom.stuck_bit"))),
      eepromStuckLevel_(int(s.Number("fpga.eeprom.stuck_level"))),
      temp_(int(s.Number("fpga.temp"))),
      tempHistory_(s.Is("fpga.temp.history", "none")    ? TempSensor::History::kNone
                   : s.Is("fpga.temp.history", "stale") ? TempSensor::History::kStale
                                                        : TempSensor::History::kRecorded),
      buildDate_(uint32_t(s.Number("fpga.build.date"))),
      buildTime_(uint32_t(s.Number("fpga.build.time"))),
      storageVersion_(uint32_t(s.Number("storage.fpga.version"))),
      dimmHost_(DimmTester::SetupOf(s, true)),
      dimmStorage_(DimmTester::SetupOf(s, false)),
      ptpSilent_(int(s.Number("fpga.ptp.silent"))),
      ptpStuckBit_(int(s.Number("fpga.ptp.stuck_bit"))),
      ptpStuckLevel_(int(s.Number("fpga.ptp.stuck_level"))),
      gxbType_(uint32_t(s.Number("fpga.gxb.type"))),
      gxbInfo_(uint32_t(s.Number("fpga.gxb.info"))),
      ipLinkUp_(s.Is("fpga.ip.link", "up")),
      ipArp_(s.Number("fpga.ip.arp")),
      gen4_(s.Number("codec.generation") >= 4),
      oldIpMap_(s.Is("fpga.ip.map", "old")),
      outputsPll50_(uint8_t(s.Number("fpga.outputs.pll50"))),
      kwayLate_(s.Number("fpga.kway.late")),
      kwayBadFrom_(s.Number("fpga.kway.bad_from")),
      sdtiRate_(s.Value("sdti.rate")),
      eyeDonePolls_(s.Number("fpga.eye.done_polls")) {
  // Every codec module starts at fpga.temp; fpga.temps entries then override single modules.
  codecTemps_.fill(temp_);
  // The scenario refused entries of the wrong form, so every entry reads.
  for (const std::string& entry : ListEntries(s.Value("fpga.temps"))) {
    int module = 0, degrees = 0;
    if (ParseModuleTemp(entry, module, degrees)) codecTemps_[size_t(module)] = degrees;
  }
  for (const std::string& entry : ListEntries(s.Value("fpga.temp.history.codes"))) {
    int module = 0;
    TempSensor::Codes codes{};
    // Histories stay as pairs; MakeTempSensor gives a sensor every entry for its module, so the
    // last one wins.
    if (ParseModuleHistory(entry, module, codes)) tempHistories_.emplace_back(module, codes);
  }
  // The host flash's address width comes from the scenario; SpiFlash turns any value but 2 into 3.
  flash_ = ScenarioSpiFlash(s, "fpga.spi", int(s.Number("fpga.spi.address")));
  flashImage_ = s.Value("fpga.spi.image");
  storageFlash_ = ScenarioSpiFlash(s, "storage.spi", 3);
  storageFlashImage_ = s.Value("storage.spi.image");
  // The controller image is used only when no image file is given, and it loads on first access.
  if (storageFlashImage_.empty() && s.Is("storage.spi.content", "controller"))
    storageFlash_->SetImageLater(SasControllerImage);
  // The scenario's own devices are placed first, so FitStorageBoardDevices leaves their addresses
  // alone.
  storageI2c_.Place(s.Value("storage.i2c"));
  storageI2c_.PlaceRetimers(s.Value("storage.ve410"), ScenarioRetimerReadings(s));
  FitStorageBoardDevices(s);
  for (const std::string& entry : ListEntries(s.Value("fpga.eeprom.images"))) {
    int module = 0;
    std::string file;
    if (ParseEepromImage(entry, module, file)) eepromImages_.emplace_back(module, file);
  }

  // take keeps only the entries its parser accepts, reusing one preset for each.
  auto take = [&](const char* key, bool (*parse)(const std::string&, RegPreset&), std::vector<RegPreset>& into) {
    RegPreset p;
    for (const std::string& entry : ListEntries(s.Value(key)))
      if (parse(entry, p)) into.push_back(p);
  };
  for (const std::string& entry : ListEntries(s.Value("fpga.eeprom.presets"))) {
    int module = 0, preset = 0;
    if (ParseModulePreset(entry, module, preset)) eepromPresets_.emplace_back(module, preset);
  }
  // Host and codec counters share one list; Equip picks each module's entries by their module
  // field.
  take("fpga.counters.host", ParseHostCounter, counters_);
  take("fpga.counters.codec", ParseCodecCounter, counters_);
  take("storage.regs", ParseHostCounter, storageRegs_);
  take("fpga.inputs.errors", ParseInputByte, inputErrors_);
  take("fpga.xcvr.ctle", ParseLaneCtle, xcvrCtle_);
  take("fpga.inputs.status", ParseInputByte, inputStatus_);
  for (const std::string& entry : ListEntries(s.Value("fpga.inputs.signals"))) {
    int module = 0;
    VideoInputLock::Signal signal{};
    if (ParseInputSignal(entry, module, signal.input, signal.channel, signal.flags))
      inputSignals_.emplace_back(module, signal);
  }
  for (const std::string& entry : ListEntries(s.Value("fpga.eyes"))) {
    LaneEyeEntry e;
    if (ParseLaneEye(entry, e)) eyes_.push_back(e);
  }
  for (const std::string& entry : ListEntries(s.Value("fpga.ip.down"))) {
    int module = 0, core = 0;
    if (ParseModuleCore(entry, module, core)) ipDown_.emplace_back(module, core);
  }
  for (const std::string& entry : ListEntries(s.Value("fpga.link.status"))) {
    uint32_t word = 0;
    // Words of eight hex digits, which EquipEyes writes in order to successive link status
    // registers.
    if (ParseHexEntry(entry, 8, word)) linkStatus_.push_back(word);
  }
}

void FpgaModules::FitStorageBoardDevices(const Scenario& s) {
  // Bus 0: the jumper expander of a production control board, the disk hardware's
  // devices (the 12-disk pack's three status devices, fan controller and backup
  // temperature sensor, disk_pack.h, or the single-disk support board's I/O expander,
  // which keeps its register bytes). Bus 1: the DIMM's SPD EEPROM, when dimm.spd names J6
  // (dimm_tester.h). A device the scenario placed at one of these addresses keeps it.
  constexpr int kHddSupport = 0x4E;
  // A prototype board has no jumper expander.
  if (!s.Is("storage.board", "prototype")) DiskPack::PlaceJumpers(storageI2c_, s);
  if (s.Is("storage.disk_support", "pack")) {
    pack_ = std::make_unique<DiskPack>(s);
    pack_->PlaceOn(storageI2c_, s);
  }
  // The single-disk support board is a plain device at 0x4E that keeps its register bytes.
  if (s.Is("storage.disk_support", "hdd")) storageI2c_.Place(0, kHddSupport);
  DimmTester::FitSpds(storageI2c_, false, dimmStorage_);
}

void FpgaModules::EquipEyes(HostSpace* hostSpace, uint32_t hostBase) {
  // With the single wiring the host and storage blocks are both codec block 0, so it is set twice
  // to the same values.
  for (GxBlock* gx : {HostGx(), StorageGx()})
    if (gx) {
      gx->SetEyeDonePolls(eyeDonePolls_);
      gx->SetAdaptReads(xcvrAdaptReads_);
    }
  for (int m = 0; m < kCodecModules; ++m)
    if (GxBlock* gx = CodecGx(m)) {
      gx->SetEyeDonePolls(eyeDonePolls_);
      gx->SetAdaptReads(xcvrAdaptReads_);
    }
  for (const RegPreset& p : xcvrCtle_)
    if (GxBlock* gx = CodecGx(p.module); gx && (!single_ || p.module == 0)) gx->SetCtle(int(p.offset), uint8_t(p.value));
  for (const LaneEyeEntry& e : eyes_) {
    // The eye entry's module picks the block: the EEPROM host key, the storage key, or a codec
    // module number.
    GxBlock* gx = e.module == kEepromHostModule      ? HostGx()
                  : e.module == kEepromStorageModule ? StorageGx()
                                                     : CodecGx(e.module);
    if (gx) gx->SetEye(e.lane, {e.first, e.last, e.opening, e.closed});
  }
  constexpr uint32_t kLinkStatus = 0x1404, kLinkStatusStep = 64;
  // Each link status word goes 64 bytes after the previous one, from 0x1404 of the host space;
  // without a host space nothing is written.
  if (hostSpace)
    for (size_t k = 0; k < linkStatus_.size(); ++k)
      hostSpace->SetPlain(hostBase + kLinkStatus + kLinkStatusStep * uint32_t(k), 4, linkStatus_[k]);
}

FpgaModules::~FpgaModules() = default;

void FpgaModules::Equip(HostSpace& space, uint32_t base, int module, ModuleRegs& regs) {
  regs.window = std::make_unique<IndirectWindow>(space, base);
  regs.counters = std::make_unique<CounterRegs>(space, base);
  // The host board's module (whose registers the single wiring's one module answers)
  // carries the transfer engines and their cores.
  const bool host = module == kHost || single_;
  if (host) {
    const auto& at = StreamCores::kHostCores;
    regs.cores = std::make_unique<StreamCores>(space, base, *regs.counters, ipLinkUp_, ipArp_,
                                               std::initializer_list<uint32_t>{at[0], at[1], at[2], at[3]});
    regs.kway = std::make_unique<KwayEngine>(space, base, KwayEngine::kKway, *regs.cores, *regs.counters,
                                             KwayEngine::kKwayCore, true, kwayLate_, kwayBadFrom_);
    regs.proxy = std::make_unique<KwayEngine>(space, base, KwayEngine::kProxy, *regs.cores, *regs.counters,
                                              KwayEngine::kProxyCore, false, kwayLate_, kwayBadFrom_);
    regs.clockGen = std::make_unique<ClockGenLines>(space, base);
    regs.kway->Faults().SetModel("KWAY engine");
    regs.proxy->Faults().SetModel("proxy engine");
    if (unit_) {
      regs.kway->Faults().BindTo(unit_->Faults());
      regs.proxy->Faults().BindTo(unit_->Faults());
    }
  } else {
    regs.cores = std::make_unique<StreamCores>(space, base, *regs.counters, ipLinkUp_, ipArp_);
  }
  regs.sfpControl = std::make_unique<SfpControl>(space, base, buildTime_);
  if (Unit* u = unit_) {
    // The trace label is host, storage, or the codec module's number.
    const std::string who = module == kHost ? "host" : module == kStorage ? "storage" : std::to_string(module);
    regs.sfpControl->OnWritten([u, who](uint32_t value) {
      if (u->Tracing()) u->Event("FPGA " + who + " SFP control = " + FpgaHexText(value));
    });
  }
  space.SetPlain(base + 0x1010, 4, buildDate_);
  // Old IP ports are built for modules numbered 0 or more, with the links the scenario marks down
  // taken out.
  if (module >= 0 && oldIpMap_) {
    regs.oldPorts = std::make_unique<OldIpPorts>(space, base, *regs.counters, ipLinkUp_, ipArp_);
    for (const auto& [m, core] : ipDown_)
      if (m == module) regs.oldPorts->SetLink(core - 1, false);
  }
  // DIMM testers exist only on the separate host and storage modules, never under the single
  // wiring.
  if (!single_ && (module == kHost || module == kStorage)) {
    regs.dimm = std::make_unique<DimmTester>(space, base, module == kHost, module == kHost ? dimmHost_ : dimmStorage_,
                                             unit_);
    if (unit_) regs.dimm->Faults().BindTo(unit_->Faults());
  }
  for (const RegPreset& p : counters_)
    if (p.module == module) regs.counters->Set(p.offset, p.value);
  // Modules with a negative number stop here; what follows indexes the codec arrays by module
  // number.
  if (module < 0) return;
  regs.cores->FitLoopCable();
  for (const auto& [m, core] : ipDown_)
    if (m == module) regs.cores->SetLink(core - 1, false);
  // SMPTE channels need codec generation 4 or later and the new IP map.
  if (gen4_ && !oldIpMap_) regs.smpte = std::make_unique<SmpteChannels>(space, base, *regs.cores);
  regs.window->SetReg(0, gxbType_);
  regs.window->SetReg(1, gxbInfo_);
  if (Unit* u = unit_)
    regs.window->OnWritten([u, module](uint32_t index, uint32_t value) {
      if (u->Tracing()) u->Event("FPGA " + std::to_string(module) + " IND " + FpgaHexText(index) + " = " + FpgaHexText(value));
    });
  regs.inputs = std::make_unique<VideoInputErrors>(space, base);
  // fpga.ptp.silent is a bit mask by module: 5 silences modules 0 and 2.
  regs.ptp = std::make_unique<PtpRegs>(space, base, module, (ptpSilent_ >> module & 1) != 0, ptpStuckBit_, ptpStuckLevel_);
  for (const RegPreset& p : inputErrors_)
    if (p.module == module) regs.inputs->SetErrors(int(p.offset), uint8_t(p.value));
  for (const RegPreset& p : inputStatus_)
    if (p.module == module) space.SetPlain(base + VideoInputErrors::kStatus + p.offset, 1, p.value);
  std::vector<VideoInputLock::Signal> signals;
  for (const auto& [m, signal] : inputSignals_)
    if (m == module) signals.push_back(signal);
  // The input lock and the output PLLs use this module's own transceiver block and sensor, which
  // Attach builds before calling Equip.
  regs.lock = std::make_unique<VideoInputLock>(space, base, *codecGx_[size_t(module)], signals);
  regs.outputs = std::make_unique<OutputPlls>(space, base, *codecTemp_[size_t(module)], outputsPll50_);
  regs.fpll = std::make_unique<CodecFpll>(space, base);
  regs.fpll->Faults().SetModel("codec module " + std::to_string(module) + " FPLL");
  if (unit_) regs.fpll->Faults().BindTo(unit_->Faults());
  // The DMA engine exists only when the unit has codec registers.
  if (CodecRegs* r = unit_ ? unit_->Find<CodecRegs>() : nullptr) {
    regs.dma = std::make_unique<CodecDma>(space, base, *r, module);
    regs.dma->Faults().SetModel("codec module " + std::to_string(module) + " DMA");
    regs.dma->Faults().BindTo(unit_->Faults());
  }
}

std::unique_ptr<TempSensor> FpgaModules::MakeTempSensor(HostSpace& space, uint32_t base, int degrees, int module) {
  auto sensor = std::make_unique<TempSensor>(space, base, degrees, tempHistory_);
  sensor->Faults().SetModel(module >= 0 ? "codec module " + std::to_string(module) + " temperature sensor"
                                        : "temperature sensor");
  if (unit_) sensor->Faults().BindTo(unit_->Faults());
  // SetHistory replaces all points, so the last matching entry wins.
  for (const auto& [m, codes] : tempHistories_)
    if (m == module) sensor->SetHistory(codes);
  return sensor;
}

void FpgaModules::FitIdEeprom(Unit& unit, I2cBus& bus, IdProduct product, int module, int imageKey) {
  // A device the scenario placed at the EEPROM's address keeps it.
  if (bus.Occupied(kIdEepromBus, kIdEepromAddress)) return;  // the scenario's own device
  const std::string* image = nullptr;
  // The last image entry for the key wins.
  for (const auto& [key, file] : eepromImages_)
    if (key == imageKey) image = &file;
  // Without an image, absent places no EEPROM. Any setting other than absent or shipped leaves the
  // placed EEPROM as PlaceEeprom made it.
  if (!image && eeprom_ == "absent") return;
  I2cEeprom& e = bus.PlaceEeprom(kIdEepromBus, kIdEepromAddress, kIdEepromSize);
  e.SetBusyProbes(eepromBusy_);
  e.SetStuckBit(eepromStuckBit_, eepromStuckLevel_);
  std::vector<uint8_t> bytes;
  if (image) {
    // A missing or oversized file refuses the unit, but the EEPROM stays placed with nothing
    // loaded.
    if (!plat::ReadHostFile(plat::ArgumentPath(*image), bytes))
      unit.Refuse("EEPROM image file not found: " + *image);
    else if (bytes.size() > size_t(kIdEepromSize))
      unit.Refuse("EEPROM image longer than " + std::to_string(kIdEepromSize) + " bytes: " + *image);
    else
      e.Load(0, bytes);
  } else if (eeprom_ == "shipped") {
    bytes = ShippedIdRecord(product, ShippedSerial(product, module));
    e.Load(0, bytes);
    // The two temperature records are loaded only when fpga.eeprom.temp_records is burnt.
    for (int number = 1; tempRecords_ && number <= 2; ++number) {
      bytes = ShippedTempRecord(number);
      e.Load(TempRecordAddress(number), bytes);
    }
    // The transceiver presets production stored, on a codec module.
    for (const auto& [m, preset] : eepromPresets_) {
      if (product != IdProduct::Codec || m != module) continue;
      for (int lane : {17, 19}) {
        bytes = ShippedGxPreset(module, lane, preset);
        e.Load(GxPresetAddress(lane, preset), bytes);
      }
    }
  }
}

void FpgaModules::LoadFlashImage(Unit& unit, SpiFlash& flash, const std::string& file) {
  std::vector<uint8_t> bytes;
  // The image may fill the whole address range: 64 KiB on a 2-byte part, 16 MiB on a 3-byte part.
  const size_t room = size_t(1) << (8 * flash.AddrBytes());
  if (!plat::ReadHostFile(plat::ArgumentPath(file), bytes))
    unit.Refuse("SPI flash image file not found: " + file);
  else if (bytes.size() > room)
    unit.Refuse("SPI flash image longer than " + std::to_string(room) + " bytes: " + file);
  else
    flash.SetBytes(0, bytes);
}

// With the single wiring the storage board's flash is the module's one flash.
SpiFlash& FpgaModules::StorageFlash() { return single_ ? *flash_ : *storageFlash_; }

I2cEeprom* FpgaModules::HostEeprom() {
  I2cBus* bus = single_ ? codecBuses_[0] : hostBus_;
  return bus ? bus->Eeprom(kIdEepromBus, kIdEepromAddress) : nullptr;
}

I2cEeprom* FpgaModules::StorageEeprom() {
  return single_ ? CodecEeprom(0) : storageI2c_.Eeprom(kIdEepromBus, kIdEepromAddress);
}

I2cEeprom* FpgaModules::CodecEeprom(int module) {
  if (module < 0 || module >= kCodecModules) return nullptr;
  I2cBus* bus = codecBuses_[single_ ? 0 : size_t(module)];
  return bus ? bus->Eeprom(kIdEepromBus, kIdEepromAddress) : nullptr;
}

FpgaModules::ModuleRegs* FpgaModules::HostRegs() {
  ModuleRegs& r = single_ ? codecRegs_[0] : hostRegs_;
  // A module counts as built once its indirect window exists, which Equip creates first.
  return r.window ? &r : nullptr;
}

FpgaModules::ModuleRegs* FpgaModules::StorageRegs() {
  ModuleRegs& r = single_ ? codecRegs_[0] : storageModRegs_;
  return r.window ? &r : nullptr;
}

FpgaModules::ModuleRegs* FpgaModules::CodecRegsOf(int module) {
  if (module < 0 || module >= kCodecModules) return nullptr;
  ModuleRegs& r = codecRegs_[single_ ? 0 : size_t(module)];
  return r.window ? &r : nullptr;
}

void FpgaModules::Attach(Unit& unit) {
  flash_->Faults().BindTo(unit.Faults());
  if (!flashImage_.empty()) LoadFlashImage(unit, *flash_, flashImage_);
  // The storage flash is bound and loaded only for separate modules; under the single wiring it is
  // never reached.
  if (!single_) {
    storageFlash_->Faults().SetModel("storage SPI flash");
    storageFlash_->Faults().BindTo(unit.Faults());
    if (!storageFlashImage_.empty()) LoadFlashImage(unit, *storageFlash_, storageFlashImage_);
  }
  storageI2c_.Faults().SetModel("storage module I2C");
  storageI2c_.Faults().BindTo(unit.Faults());
  // unit_ is set before any Equip or MakeTempSensor call, which bind faults and trace through it.
  unit_ = &unit;
  HostCpu* cpu = unit.Find<HostCpu>();
  CodecRegs* regs = unit.Find<CodecRegs>();
  // Without codec registers the single wiring cannot be built, and the separate path below runs
  // instead.
  if (single_ && regs) {
    HostSpace& one = regs->Space(0);
    regs->ShareMemory();
    codecGx_[0] = std::make_unique<GxBlock>(one, 0, xcvrBusyReads_, xcvrStuck_);
    codecTemp_[0] = MakeTempSensor(one, 0, codecTemps_[0], 0);
    Equip(one, 0, 0, codecRegs_[0]);
    for (int m = 1; m < kCodecModules; ++m) {
      // Every other codec space is aliased whole to module 0's space, and its I2C bus is forwarded
      // to module 0's.
      aliases_.push_back(std::make_unique<Alias>(regs->Space(m), 0, 0xFFFFFFFFu, one, 0));
      regs->I2c(m).ForwardTo(&regs->I2c(0));
    }
    if (cpu) {
      // The host CPU's FPGA range from kFpgaBase up maps to offset 0 of module 0's space.
      aliases_.push_back(std::make_unique<Alias>(cpu->Space(), HostSpace::kFpgaBase, 0xFFFFFFFFu, one, 0));
      cpu->I2c().ForwardTo(&regs->I2c(0));
    }
    aliases_.push_back(std::make_unique<Alias>(storageSpace_, 0, 0xFFFFFFFFu, one, 0));
    storageI2c_.ForwardTo(&regs->I2c(0));
    regs->I2c(0).SetNak(i2cNak_);
    codecBuses_[0] = &regs->I2c(0);
    // Under the single wiring there is one ID EEPROM, fitted as codec module 0's.
    FitIdEeprom(unit, regs->I2c(0), IdProduct::Codec, 0, 0);
    EquipEyes(&one, 0);
    BindGxFaults(unit);
    return;
  }
  storageGx_ = std::make_unique<GxBlock>(storageSpace_, 0, xcvrBusyReads_, xcvrStuck_);
  storageTemp_ = MakeTempSensor(storageSpace_, 0, temp_, -1);
  Equip(storageSpace_, 0, kStorage, storageModRegs_);
  // The version words and storage.regs presets are written after Equip, so they override whatever
  // Equip put at those offsets.
  storageSpace_.SetPlain(kStorageVersion, 4, storageVersion_);
  storageSpace_.SetPlain(kStorageVersion2, 4, kStorageVersion2Value);
  for (const RegPreset& p : storageRegs_) storageSpace_.SetPlain(p.offset, 4, p.value);
  storageI2c_.SetNak(i2cNak_);
  FitIdEeprom(unit, storageI2c_, IdProduct::Storage, 0, kEepromStorageModule);
  if (cpu) {
    hostGx_ = std::make_unique<GxBlock>(cpu->Space(), HostSpace::kFpgaBase, xcvrBusyReads_, xcvrStuck_);
    // The SDTI rate words go into the host block before Equip builds the devices that read them.
    PresetSdtiLane(*hostGx_, sdtiRate_);
    hostTemp_ = MakeTempSensor(cpu->Space(), HostSpace::kFpgaBase, temp_, -1);
    Equip(cpu->Space(), HostSpace::kFpgaBase, kHost, hostRegs_);
    cpu->I2c().SetNak(i2cNak_);
    hostBus_ = &cpu->I2c();
    FitIdEeprom(unit, cpu->I2c(), IdProduct::Host, 0, kEepromHostModule);
  }
  if (regs) {
    for (int m = 0; m < kCodecModules; ++m) {
      // The block and sensor come first because Equip looks up codecGx_ and codecTemp_ for this
      // module.
      codecGx_[size_t(m)] = std::make_unique<GxBlock>(regs->Space(m), 0, xcvrBusyReads_, xcvrStuck_);
      codecTemp_[size_t(m)] = MakeTempSensor(regs->Space(m), 0, codecTemps_[size_t(m)], m);
      Equip(regs->Space(m), 0, m, codecRegs_[size_t(m)]);
      regs->I2c(m).SetNak(i2cNak_);
      codecBuses_[size_t(m)] = &regs->I2c(m);
      FitIdEeprom(unit, regs->I2c(m), IdProduct::Codec, m, m);
    }
  }
  // Runs once every block exists; without a host CPU no link status words are written.
  EquipEyes(cpu ? &cpu->Space() : nullptr, HostSpace::kFpgaBase);
  BindGxFaults(unit);
}

void FpgaModules::BindGxFaults(Unit& unit) {
  // Null blocks are skipped, so under the single wiring only codec block 0 is named and bound.
  const auto bind = [&unit](GxBlock* gx, const std::string& module) {
    if (!gx) return;
    gx->Faults().SetModel(module + " transceiver block");
    gx->Faults().BindTo(unit.Faults());
  };
  bind(hostGx_.get(), "host module");
  bind(storageGx_.get(), "storage module");
  for (int m = 0; m < kCodecModules; ++m) bind(codecGx_[size_t(m)].get(), "codec module " + std::to_string(m));
}

GxBlock* FpgaModules::HostGx() { return single_ ? codecGx_[0].get() : hostGx_.get(); }

GxBlock* FpgaModules::StorageGx() { return single_ ? codecGx_[0].get() : storageGx_.get(); }

GxBlock* FpgaModules::CodecGx(int module) {
  if (module < 0 || module >= kCodecModules) return nullptr;
  // Under the single wiring every module number resolves to block 0, whose space answers for all.
  return single_ ? codecGx_[0].get() : codecGx_[size_t(module)].get();
}

TempSensor* FpgaModules::HostTemp() { return single_ ? codecTemp_[0].get() : hostTemp_.get(); }

TempSensor* FpgaModules::StorageTemp() { return single_ ? codecTemp_[0].get() : storageTemp_.get(); }

TempSensor* FpgaModules::CodecTemp(int module) {
  if (module < 0 || module >= kCodecModules) return nullptr;
  return single_ ? codecTemp_[0].get() : codecTemp_[size_t(module)].get();
}

}  // namespace sim
