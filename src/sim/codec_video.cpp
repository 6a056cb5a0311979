/*
 * Models each codec module's video block in its register space: the DDR calibration status with
 * its request byte, two DDR check counters, two hold words, and a 128-byte generator area whose
 * start command records a Generator. A Block per module holds this state and owns the module's
 * VideoChannels and VideoBuffer, which it attaches next to its own ranges. CodecVideo builds the
 * eight Blocks from the scenario and attaches them in Attach. With single wiring only block 0 is
 * attached, and every module number maps to it.
 */
#include "sim/codec_video.h"

#include <string>

#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/host_space.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"

namespace sim {

// The state of the board's DDR; Block keeps one, so it is no file-local type.
enum class DdrState { Good, Cold, Never, Failed };

namespace {

// Any codec.ddr value other than cold, never or failed gives a good DDR.
DdrState DdrStateOf(const Scenario& s) {
  if (s.Is("codec.ddr", "cold")) return DdrState::Cold;
  if (s.Is("codec.ddr", "never")) return DdrState::Never;
  if (s.Is("codec.ddr", "failed")) return DdrState::Failed;
  return DdrState::Good;
}

// Byte i of a little-endian word.
uint8_t ByteOf(uint32_t word, uint32_t i) { return uint8_t(word >> (8 * i)); }

}  // namespace

class CodecVideo::Block final : public SpaceDevice {
 public:
  // One DDR check counter: the errors its module finds per read while it runs.
  struct Check {
    // While running, count is set on each read of the register's first byte to perRead times the
    // reads since the last clear. reads counts every such read, and writes logs every control
    // write.
    uint32_t perRead = 0;
    bool running = false;
    uint32_t count = 0;
    long readsSinceStart = 0, reads = 0;
    std::vector<uint32_t> writes;
  };

  Block(DdrState ddr, long calReads, const std::array<uint32_t, 2>& checkErrors, int module, const ChannelFaults& faults,
        long heal, bool bufferError)
      : ddr_(ddr), calReads_(calReads), channels_(module, faults, heal), buffer_(bufferError) {
    // Good starts calibrated and Failed starts failed, so neither needs a request; Cold and Never
    // start idle.
    status_ = ddr == DdrState::Good ? kDdrCalibrated : ddr == DdrState::Failed ? kDdrFailed : kDdrIdle;
    for (size_t i = 0; i < checks_.size(); ++i) checks_[i].perRead = checkErrors[i];
  }

  void Attach(HostSpace& space, VideoInputErrors* inputs, GxBlock* gx) {
    space_ = &space;
    inputs_ = inputs;
    gx_ = gx;
    space.Attach(kDdrStatus, kDdrRequest, *this);
    space.Attach(kDdrCheckU, kDdrCheckU + 3, *this);
    space.Attach(kDdrCheckD, kDdrCheckD + 3, *this);
    space.Attach(kHold0, kHold1 + 3, *this);
    space.Attach(kGen, kGenEnd, *this);
    channels_.Attach(space);
    buffer_.Attach(space);
  }

  uint32_t Read(uint32_t address, int width) override {
    if (Check* c = CheckAt(address)) return CheckRead(*c, address, width);
    // Only 32-bit accesses reach the hold words; narrower ones pass to the input error registers,
    // or read 0 when there are none.
    if (InHold(address)) return width == 4 ? hold_[HoldIndex(address)] : inputs_ ? inputs_->Read(address, width) : 0;
    // The ranges are tested in this order, so an address at or above kGen that is not a check or
    // hold register reads the generator store, and the rest read the status word.
    if (address >= kGen) return Stored(address, width);
    uint32_t v = 0;
    // Only a read that starts at the status word's first byte advances a running calibration.
    if (address == kDdrStatus) Poll();
    for (int i = 0; i < width; ++i) {
      const uint32_t at = address + uint32_t(i) - kDdrStatus;
      if (at < 4) v |= uint32_t(ByteOf(status_, at)) << (8 * i);
    }
    return v;
  }

  void Write(uint32_t address, int width, uint32_t value) override {
    if (Check* c = CheckAt(address)) {
      CheckWrite(*c, address, value);
      return;
    }
    if (InHold(address)) {
      if (width == 4) {
        channels_.RestartWord(int(HoldIndex(address)), value);
        SetHold(HoldIndex(address), value);
      }
      else if (inputs_) inputs_->Write(address, width, value);
      return;
    }
    if (address >= kGen) {
      for (int i = 0; i < width; ++i) gen_[(address + uint32_t(i) - kGen) & 0x7F] = ByteOf(value, uint32_t(i));
      if (address == kGenCtl && width == 2 && value == kGenStart) Start();
      return;
    }
    // In the status range only the request byte takes writes; the status itself changes only
    // through Request and Poll.
    for (int i = 0; i < width; ++i)
      if (address + uint32_t(i) == kDdrRequest) Request(ByteOf(value, uint32_t(i)));
  }

  uint32_t Status() const { return status_; }
  int Requests() const { return requests_; }
  uint32_t Hold(int which) const { return hold_[size_t(which)]; }
  bool Held() const { return held_; }
  long UnheldLaneWrites() const {
    const long total = gx_ ? gx_->Writes() : 0;
    // Removes the GX writes of finished held spans and, while held, those since the hold began.
    // Example: 100 writes, a past hold over 20 and a current hold from 80 leave 100 - 20 - 20 =
    // 60.
    return total - heldWrites_ - (held_ ? total - heldFrom_ : 0);
  }
  const std::vector<Generator>& Starts() const { return starts_; }
  const Check& CheckOf(DdrCheck which) const { return checks_[which == kDdrU ? 1 : 0]; }
  VideoChannels& Channels() { return channels_; }
  VideoBuffer& Buffer() { return buffer_; }

 private:
  Check* CheckAt(uint32_t address) {
    if (address >= kDdrCheckD && address < kDdrCheckD + 4) return &checks_[0];
    if (address >= kDdrCheckU && address < kDdrCheckU + 4) return &checks_[1];
    return nullptr;
  }
  static uint32_t CheckBase(uint32_t address) { return address >= kDdrCheckD ? kDdrCheckD : kDdrCheckU; }

  uint32_t CheckRead(Check& c, uint32_t address, int width) {
    const uint32_t at = address - CheckBase(address);
    if (at == 0) {
      ++c.reads;
      // Example: perRead 3 gives 3, 6 and 9 on the first three reads after a clear.
      if (c.running) c.count = c.perRead * uint32_t(++c.readsSinceStart);
    }
    uint32_t v = 0;
    for (int i = 0; i < width; ++i)
      if (at + uint32_t(i) < 4) v |= uint32_t(ByteOf(c.count, at + uint32_t(i))) << (8 * i);
    return v;
  }

  // Only a write that starts at the register's first byte reaches the control bits.
  static void CheckWrite(Check& c, uint32_t address, uint32_t value) {
    if (address != CheckBase(address)) return;
    c.writes.push_back(value);
    if (value & kDdrCheckClear) {
      c.count = 0;
      c.readsSinceStart = 0;
    }
    // The run bit is read on every write, so a write without it stops counting but keeps the count
    // unless the clear bit is also set.
    c.running = (value & kDdrCheckRun) != 0;
  }

  static bool InHold(uint32_t address) { return address >= kHold0 && address <= kHold1 + 3; }
  static size_t HoldIndex(uint32_t address) { return address >= kHold1 ? 1 : 0; }

  uint32_t Stored(uint32_t address, int width) const {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= uint32_t(gen_[(address + uint32_t(i) - kGen) & 0x7F]) << (8 * i);
    return v;
  }

  void SetHold(size_t which, uint32_t value) {
    hold_[which] = value;
    // The block is held only while both words equal kHoldWord. When a hold ends, its GX writes are
    // added to heldWrites_, and each release counts as a hold cycle for the channels.
    const bool held = hold_[0] == kHoldWord && hold_[1] == kHoldWord;
    const long total = gx_ ? gx_->Writes() : 0;
    if (held && !held_) heldFrom_ = total;
    if (!held && held_) {
      heldWrites_ += total - heldFrom_;
      channels_.HoldCycle();
    }
    held_ = held;
  }

  void Request(uint8_t byte) {
    // A 0x80 starts a calibration only when the byte written just before it was 0: 0 then 0x80
    // starts one, and a second 0x80 does not. A Never DDR gets left_ -1 and never finishes.
    if (byte == 0x80 && armed_) {
      ++requests_;
      status_ = kDdrRunning;
      left_ = ddr_ == DdrState::Never ? -1 : calReads_;
    }
    armed_ = byte == 0;
  }

  // One read of the status while a calibration runs.
  void Poll() {
    // Each status read with left_ above 0 uses one up, so cal_reads 3 finishes on the fourth read.
    if (status_ != kDdrRunning || left_ < 0) return;
    if (left_ > 0) {
      --left_;
      return;
    }
    status_ = ddr_ == DdrState::Failed ? kDdrFailed : kDdrCalibrated;
  }

  void Start() {
    Generator g{};
    g.direction = gen_[0] >> 7 & 1;
    g.standard = gen_[4];
    g.frame = Stored(0x1840, 4);
    g.timing = Stored(0x1844, 4);
    g.reference = Stored(0x1848, 4);
    g.bytes = {gen_[0x4C], gen_[0x50], gen_[0x54], gen_[0x5C], gen_[0x7C]};
    g.outCtl = int(space_->Plain(kOutCtl, 1));
    starts_.push_back(g);
  }

  DdrState ddr_;
  long calReads_;
  HostSpace* space_ = nullptr;
  VideoInputErrors* inputs_ = nullptr;
  GxBlock* gx_ = nullptr;
  uint32_t status_;
  long left_ = 0;
  bool armed_ = false;
  int requests_ = 0;
  std::array<uint32_t, 2> hold_{};
  bool held_ = false;
  long heldFrom_ = 0, heldWrites_ = 0;
  std::array<uint8_t, 0x80> gen_{};
  std::vector<Generator> starts_;
  std::array<Check, 2> checks_{};  // DDRD, DDRU
  VideoChannels channels_;
  VideoBuffer buffer_;
};

CodecVideo::CodecVideo(const Scenario& s)
    : single_(s.Is("fpga.wiring", "single")), glkStatus_(int(s.Number("codec.glk_status"))) {
  const DdrState ddr = DdrStateOf(s);
  const long modules = s.Number("codec.ddr.modules"), bufferErrors = s.Number("codec.vidbuf.error");
  std::array<std::array<uint32_t, 2>, kModules> checkErrors{};
  for (const std::string& entry : ListEntries(s.Value("codec.ddr.check_errors"))) {
    int module = 0, check = 0;
    uint32_t perRead = 0;
    // Entries that ParseDdrCheckErrors rejects are skipped; a later entry for the same module and
    // check replaces an earlier one.
    if (ParseDdrCheckErrors(entry, module, check, perRead)) checkErrors[size_t(module)][size_t(check)] = perRead;
  }
  const std::array<ChannelFaults, kModules> faults = ScenarioChannelFaults(s);
  // The DDR state applies only to modules whose bit is set in codec.ddr.modules, and the others
  // get a good DDR; codec.vidbuf.error is a module bit mask in the same way.
  for (int m = 0; m < kModules; ++m)
    blocks_[size_t(m)] = std::make_unique<Block>((modules >> m & 1) ? ddr : DdrState::Good,
                                                 s.Number("codec.ddr.cal_reads"), checkErrors[size_t(m)], m,
                                                 faults[size_t(m)], s.Number("codec.chan.heal"),
                                                 (bufferErrors >> m & 1) != 0);
}

CodecVideo::~CodecVideo() = default;

void CodecVideo::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  FpgaModules* fpga = unit.Find<FpgaModules>();
  // With single wiring only block 0 is attached, to module 0's space, and only that space gets the
  // genlock status byte.
  for (int m = 0; m < (single_ ? 1 : kModules); ++m) {
    FpgaModules::ModuleRegs* own = fpga ? fpga->CodecRegsOf(m) : nullptr;
    blocks_[size_t(m)]->Attach(regs->Space(m), own ? own->inputs.get() : nullptr, fpga ? fpga->CodecGx(m) : nullptr);
    regs->Space(m).SetPlain(kGlkStatus, 1, uint32_t(glkStatus_));
  }
}

CodecVideo::Block& CodecVideo::Of(int module) const { return *blocks_[single_ ? 0 : size_t(module & 7)]; }

uint32_t CodecVideo::DdrStatus(int module) const { return Of(module).Status(); }
int CodecVideo::DdrRequests(int module) const { return Of(module).Requests(); }
uint32_t CodecVideo::DdrCheckCount(int module, DdrCheck check) const { return Of(module).CheckOf(check).count; }
const std::vector<uint32_t>& CodecVideo::DdrCheckWrites(int module, DdrCheck check) const {
  return Of(module).CheckOf(check).writes;
}
long CodecVideo::DdrCheckReads(int module, DdrCheck check) const { return Of(module).CheckOf(check).reads; }
uint32_t CodecVideo::HoldWord(int module, int which) const { return Of(module).Hold(which & 1); }
bool CodecVideo::Held(int module) const { return Of(module).Held(); }
long CodecVideo::UnheldLaneWrites(int module) const { return Of(module).UnheldLaneWrites(); }
const std::vector<CodecVideo::Generator>& CodecVideo::Starts(int module) const { return Of(module).Starts(); }
VideoChannels& CodecVideo::Channels(int module) { return Of(module).Channels(); }
VideoBuffer& CodecVideo::Buffer(int module) { return Of(module).Buffer(); }

}  // namespace sim
