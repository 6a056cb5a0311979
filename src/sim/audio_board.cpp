/*
 * Simulates the audio board behind its 256-byte window. Host accesses reach Window, which splits
 * them into single-byte calls to ReadByte and WriteByte; these go to the current DPRAM page or to
 * the control bytes (Control), or count a fault. A nonzero command byte without bit 7 starts a
 * mailbox command (Start). Reads of the command byte count down its busy time, and then Finish
 * runs it through Run and Epcs, which act on the parameters in DPRAM bytes 0 to 255 and on the
 * sparse flash. Flash, SetFlash, Erase and FlashImage all reach the sectors through Stored, which
 * puts the shipped contents in on first use.
 */
#include "sim/audio_board.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/io.h"
#include "sim/audio_flash_images.h"
#include "sim/host_cpu.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

// Mailbox layout in DPRAM: the command code is at 0 and the status at 1. The sub-command is at 2,
// the big-endian address at 3 to 6, the length at 7 and 8, and the data starts at 16.
constexpr int kCmdByte = 0, kStatusByte = 1, kSubByte = 2, kAddrByte = 3, kLengthByte = 7, kDataByte = 16;
// The unlock flag is byte 34, just after the 18 sequence bytes at 16 to 33.
constexpr int kUnlockParam = kDataByte + 18;
constexpr uint8_t kIdleBit = 0x80;
constexpr int kCmdEpcs = 15, kCmdDwlDsp = 1, kCmdDwlFpga = 2;
constexpr int kSubVersion = 0, kSubLoad = 1, kSubMap = 3, kSubRead = 4, kSubErase = 5, kSubWrite = 6,
              kSubStatus = 7, kSubUnlock = 8;
// Version block, DPRAM 3 + index.
constexpr int kVerAt = 3, kVerFlashId = 16, kVerFlashStatus = 18, kVerSlots = 19, kVerRuStatus = 211,
              kVerRuMode = 212, kVerStates = 213, kVerWatchdog = 222;
// The six descriptors go into the version block 32 bytes each from DPRAM 22: descriptor k fills 22
// + 32k to 53 + 32k. The last one ends at 213, just before the remote-update cause at 214.
constexpr std::array<uint32_t, 6> kDescriptorAt{0x170000, 0x180000, 0x380000, 0x580000, 0x780000, 0x7C0000};
constexpr uint8_t kStatusWel = 0x02;  // the flash's write-enable latch
constexpr uint8_t kCauseUser = 0x01;  // reconfiguration asked by the program
constexpr uint8_t kCauseCrc = 0x08;   // no valid image at the address
constexpr uint8_t kModeBootloader = 0, kModeWatchdog = 3;
// Each of these is a slot start plus the 32-byte descriptor, which is where ShippedAudioFlash puts
// the image. Load runs the application only for an exact match.
constexpr std::array<uint32_t, 3> kImageAt{0x180020, 0x380020, 0x580020};
constexpr std::array<const char*, 3> kRuStateKeys{"audio.ru.state_c", "audio.ru.state_b", "audio.ru.state_a"};
// Every lastControl_ entry starts nonzero, so the first write of a control byte is never a pulse;
// a pulse needs a 0 written before it.
constexpr uint8_t kReleased = 3;

}  // namespace

AudioBoard::AudioBoard(const Scenario& s)
    : silent_(s.Is("audio", "silent")),
      faultSub_(int(s.Number("audio.fault_sub"))),
      faultStatus_(uint8_t(s.Number("audio.status"))),
      busyReads_(s.Number("audio.busy_reads")),
      eraseReads_(s.Number("audio.erase_reads")),
      firmware_(s.Bytes("audio.firmware")),
      fpgaRevision_(s.Bytes("audio.fpga.revision")),
      flashId_(s.Bytes("audio.flash_id")),
      unlockSeq_(s.Bytes("audio.unlock")),
      ruCause_(uint8_t(s.Number("audio.ru.status"))),
      ruMode_(uint8_t(s.Number("audio.ru.mode"))),
      restartSeconds_(double(s.Number("audio.restart_ms")) / 1000.0),
      stuck0_(uint8_t(s.Number("audio.dpram.stuck0"))),
      stuck1_(uint8_t(s.Number("audio.dpram.stuck1"))) {
  lastControl_.fill(kReleased);
  // Only the flag is set here; Stored puts the shipped images in at the first flash access.
  shippedHeld_ = s.Is("audio.flash", "shipped");
  for (size_t i = 0; i < kRuStateKeys.size(); ++i)
    ParseRuState(s.Value(kRuStateKeys[i]), ruCond_[i], ruValue_[i]);
  // Only the first four watchdog entries are taken. Extra entries are ignored, and missing words
  // stay 0.
  const std::vector<std::string> words = ListEntries(s.Value("audio.ru.watchdog"));
  for (size_t i = 0; i < words.size() && i < watchdog_.size(); ++i) {
    uint32_t w = 0;
    ParseHexEntry(words[i], 4, w);
    watchdog_[i] = uint16_t(w);
  }
  // Entries that ParseLinkPhases rejects are dropped, so passes cycle over the accepted entries
  // only.
  for (const std::string& entry : ListEntries(s.Value("audio.link_phases"))) {
    std::array<uint8_t, kLinkPhases> p{};
    if (ParseLinkPhases(entry, p)) linkPhases_.push_back(p);
  }
  // Placed now so that registers 48 to 53 hold entry 0 before the first write of register 45.
  PlaceLinkPhases();
}

void AudioBoard::Attach(Unit& unit) {
  unit_ = &unit;
  HostCpu* cpu = unit.Find<HostCpu>();
  // Without a HostCpu in the unit, the board is left unmapped and space_ and window_ stay null.
  if (!cpu) return;
  space_ = &cpu->Space();
  window_ = std::make_unique<Window>(*this);
  space_->Attach(kWindow, kWindow + 255, *window_);
  // The audio FPGA's revision bytes, read by the detection at 254, 253 and 252.
  for (size_t i = 0; i < fpgaRevision_.size(); ++i)
    space_->SetPlain(kWindow + uint32_t(kBoardReset - int(i)), 1, fpgaRevision_[i]);
}

uint8_t& AudioBoard::Register(int address) {
  // Masking aliases any address into 0 to 65535.
  address &= 0xFFFF;
  // Registers below 3072 live in the DPRAM at 1024 + register, so register 45 is DPRAM byte 1069.
  // Higher registers get a farRegs_ entry, which starts at 0 on first access.
  if (address < kDprBytes - kRegisterBase) return dpram_[size_t(kRegisterBase + address)];
  return farRegs_[address];
}

void AudioBoard::WriteRegister(int address, uint8_t value) {
  address &= 0xFFFF;
  Register(address) = value;
  if (address < kPllFirst || address > kPllPass) return;
  // At the cap of 65536 entries, one erase drops the oldest 32768. The history is therefore
  // trimmed once per 32768 writes rather than on every write.
  if (pllWrites_.size() == kPllHistory) pllWrites_.erase(pllWrites_.begin(), pllWrites_.begin() + kPllHistory / 2);
  pllWrites_.push_back({address, value});
  // Only a write of register 45 ends a pass and moves registers 48 to 53 on to the next entry.
  if (address != kPllPass) return;
  ++linkPasses_;
  PlaceLinkPhases();
}

uint8_t AudioBoard::ReadRegister(int address) {
  address &= 0xFFFF;
  const uint8_t v = Register(address);
  // Stuck bits apply only to registers held in the DPRAM, as they do to window reads.
  return address < kDprBytes - kRegisterBase ? Stuck(v) : v;
}

// The entry of the pass that the writes of register 45 have reached.
void AudioBoard::PlaceLinkPhases() {
  if (linkPhases_.empty()) return;
  // Write n of register 45 selects entry n - 1, wrapping over the list. With three entries, the
  // fifth write selects entry 4 % 3 = 1; before any write, entry 0 is used.
  const long pass = linkPasses_ == 0 ? 0 : linkPasses_ - 1;
  const auto& p = linkPhases_[size_t(pass % long(linkPhases_.size()))];
  // Written through Register rather than WriteRegister, so these stores are not recorded as PLL
  // writes.
  for (int i = 0; i < kLinkPhases; ++i) Register(kLinkPhaseFirst + i) = p[size_t(i)];
}

uint8_t AudioBoard::Flash(uint32_t address) const {
  // Addresses wrap modulo 8 MB, and a null sector reads 0xFF. Going through Stored puts the
  // shipped images in before the first read.
  const Sector* s = Stored()[(address % kFlashBytes) / kSector].get();
  return s ? (*s)[address % kSector] : 0xFF;
}

AudioBoard::Sector& AudioBoard::WrittenSector(Sectors& sectors, uint32_t address) {
  std::unique_ptr<Sector>& s = sectors[(address % kFlashBytes) / kSector];
  if (!s) {
    // The sector is made without initialising its bytes, so the 0xFF fill is what gives it the
    // erased state.
    s = std::make_unique_for_overwrite<Sector>();
    s->fill(0xFF);
  }
  return *s;
}

void AudioBoard::SetFlash(uint32_t address, uint8_t value) {
  WrittenSector(Stored(), address)[address % kSector] = value;
}

void AudioBoard::SetFlashBytes(uint32_t address, std::span<const uint8_t> bytes) { Put(Stored(), address, bytes); }

// Copies in pieces that never cross a sector and wraps to address 0 past the end of the flash. For
// example, 32 bytes at 0x17FFF0 put 16 into sector 0x17 and 16 into sector 0x18.
void AudioBoard::Put(Sectors& sectors, uint32_t address, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    address %= kFlashBytes;
    const uint32_t at = address % kSector;
    const size_t n = std::min(bytes.size(), size_t(kSector - at));
    std::memcpy(WrittenSector(sectors, address).data() + at, bytes.data(), n);
    address += uint32_t(n);
    bytes = bytes.subspan(n);
  }
}

AudioBoard::Sectors& AudioBoard::Stored() const {
  // The flag is cleared here, so the shipped contents go in only once; later writes and erases
  // stay on top of them.
  if (shippedHeld_) {
    shippedHeld_ = false;
    for (const AudioFlashRun& run : ShippedAudioFlash()) Put(sectors_, run.address, run.bytes);
  }
  return sectors_;
}

std::vector<uint8_t> AudioBoard::FlashImage() const {
  std::vector<uint8_t> image(kFlashBytes, 0xFF);
  const Sectors& sectors = Stored();
  for (size_t k = 0; k < sectors.size(); ++k)
    if (sectors[k]) std::copy(sectors[k]->begin(), sectors[k]->end(), image.begin() + long(k * kSector));
  return image;
}

int AudioBoard::Runs(int sub) const {
  // Uses find rather than operator[], so asking about an unseen sub-command adds no entry.
  auto it = runs_.find(sub);
  return it == runs_.end() ? 0 : it->second;
}

int AudioBoard::Pulses(int offset) const {
  auto it = pulses_.find(offset);
  return it == pulses_.end() ? 0 : it->second;
}

void AudioBoard::Trace(const std::string& text) {
  if (unit_ && unit_->Tracing()) unit_->Event("audio board: " + text);
}

void AudioBoard::Fault(const std::string& text) {
  if (unit_) unit_->ProtocolFault(Name(), text);
}

// Assembles width bytes little-endian from consecutive offsets, each read through ReadByte. A
// 2-byte read at offset 0 gives byte 0 | byte 1 << 8 and counts as one command-byte read.
uint32_t AudioBoard::Window::Read(uint32_t address, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint32_t(board_.ReadByte(int(address + uint32_t(i) - kWindow))) << (8 * i);
  return v;
}

void AudioBoard::Window::Write(uint32_t address, int width, uint32_t value) {
  // Splits the value little-endian into single-byte writes, so a wide write at offset 0 runs the
  // command logic on its low byte.
  for (int i = 0; i < width; ++i) board_.WriteByte(int(address + uint32_t(i) - kWindow), uint8_t(value >> (8 * i)));
}

uint8_t AudioBoard::ReadByte(int offset) {
  // The control bytes read what the host space holds there, that is, the revision bytes Attach
  // placed, not the values last written.
  if (offset >= kNiosReset) return uint8_t(space_->Plain(kWindow + uint32_t(offset), 1));
  if (offset >= kPageBytes) {
    // No protocol fault: the DPRAM page viewer shows these bytes as its control rows.
    ++faults_;
    Trace("read of window offset " + std::to_string(offset));
    return 0xFF;
  }
  // The page selects the DPRAM byte: page 3, offset 5 reaches byte 389. Only page 0, offset 0 is
  // the command byte.
  const int at = page_ * kPageBytes + offset;
  if (at == kCmdByte) {
    ++cmdReads_;
    // busyLeft_ more reads still see the command running.
    if (pending_ >= 0 && busyLeft_-- == 0) Finish();
  }
  // Stuck bits change only the value returned; the stored byte stays as written.
  const uint8_t v = Stuck(dpram_[size_t(at)]);
  if (logging_) log_.push_back({false, at, v});
  return v;
}

void AudioBoard::WriteByte(int offset, uint8_t value) {
  if (offset >= kNiosReset) {
    // The control bytes act; what they read stays the FPGA's own (its revision bytes).
    Control(offset, value);
    return;
  }
  if (offset >= kPageBytes) {
    ++faults_;
    Fault("write of window offset " + std::to_string(offset) + ", where nothing is");
    return;
  }
  const int at = page_ * kPageBytes + offset;
  if (logging_) log_.push_back({true, at, value});
  dpram_[size_t(at)] = value;
  if (at != kCmdByte) return;
  // A parameter block (bit 7 set) or the cleared area leaves the processor idle.
  if (pending_ >= 0 && value != 0)
    Fault("command byte " + std::to_string(value) + " written while command " + std::to_string(pending_) + " runs");
  // Any write of the command byte drops the running command, so its Finish never comes.
  pending_ = -1;
  // A value with bit 7 set (the parameter-block form 0x80 + code) is only stored, and a 0 only
  // clears; any other value starts as a code.
  if (value != 0 && !(value & kIdleBit)) Start(value);
}

void AudioBoard::Control(int offset, uint8_t value) {
  if (offset == kPageReg) {
    if (logging_) log_.push_back({true, -1, value});
    // Only the low 5 bits are kept, so a write of 0x25 selects page 5.
    page_ = value & (kPages - 1);
    return;
  }
  controls_.push_back({offset, value});
  // Offsets 252 to 255 use entries 0 to 3. Offset 253 returns earlier, so entry 1 is never used.
  uint8_t& last = lastControl_[size_t(offset - kNiosReset)];
  // A pulse is a nonzero write after a 0; repeated nonzero writes count only once.
  const bool pulse = last == 0 && value != 0;
  last = value;
  if (!pulse) return;
  ++pulses_[offset];
  Trace("pulse of control byte " + std::to_string(offset));
  // A processor or board reset relocks the flash and drops the running command. The restart window
  // set by Load is left unchanged.
  if (offset == kNiosReset || offset == kBoardReset) {
    unlocked_ = false;
    pending_ = -1;
  }
}

// restartUntil_ stays -1 until the first Load, so the board never counts as restarting before one.
bool AudioBoard::Restarting() const { return restartUntil_ >= 0 && plat::Timer() < restartUntil_; }

void AudioBoard::Start(uint8_t code) {
  // A silent or restarting board takes no command. pending_ stays -1, so the command byte never
  // gets bit 7.
  if (silent_ || Restarting()) return;
  pending_ = code;
  // The sub-command is read straight from DPRAM byte 2 as written; only an erase uses the longer
  // busy count.
  const bool erase = code == kCmdEpcs && dpram_[kSubByte] == kSubErase;
  busyLeft_ = erase ? eraseReads_ : busyReads_;
  // With no busy reads, the command runs inside the write itself.
  if (busyLeft_ == 0) Finish();
}

void AudioBoard::Finish() {
  const uint8_t code = uint8_t(pending_);
  pending_ = -1;
  const uint8_t status = Run(code);
  dpram_[kStatusByte] = status;
  // Bit 7 marks completion, so command 15 leaves 0x8F at byte 0, and the status is already at byte
  // 1 when the program sees it.
  dpram_[kCmdByte] = uint8_t(code | kIdleBit);
  Trace("command " + std::to_string(code) + " sub " + std::to_string(dpram_[kSubByte]) + " status " +
        std::to_string(status));
}

uint8_t AudioBoard::Run(uint8_t code) {
  if (code == kCmdEpcs) {
    const int sub = dpram_[kSubByte];
    ++runs_[sub];
    // The faulted sub-command is still counted, but it answers faultStatus_ instead of doing its
    // work.
    return sub == faultSub_ ? faultStatus_ : Epcs(sub);
  }
  // Other codes count at code + 256, so command 1 counts at 257 and never collides with a
  // sub-command of 15.
  ++runs_[code + 256];
  if (code == kCmdDwlDsp || code == kCmdDwlFpga) return 0;
  Fault("unknown command " + std::to_string(code));
  return kUnknown;
}

uint32_t AudioBoard::Address() const {
  uint32_t a = 0;
  // Read big-endian, the bytes 00 18 00 20 give 0x180020.
  for (int i = 0; i < 4; ++i) a = a << 8 | dpram_[size_t(kAddrByte + i)];
  return a;
}

// Read big-endian, the bytes 00 F0 give 240.
int AudioBoard::Length() const { return dpram_[kLengthByte] << 8 | dpram_[kLengthByte + 1]; }

uint8_t AudioBoard::Epcs(int sub) {
  switch (sub) {
    case kSubVersion: VersionBlock(); return 0;
    case kSubLoad: Load(Address()); return 0;
    case kSubMap: maps_.push_back(dpram_[kAddrByte]); return 0;
    case kSubRead: return ReadFlash(Address(), Length());
    case kSubErase: return Erase(Address());
    case kSubWrite: return WriteFlash(Address(), Length());
    case kSubStatus:
      // The count is clamped to fit its one byte and then reset, so each status read reports only
      // the errors since the previous one.
      dpram_[kDataByte] = uint8_t(std::min(writeErrors_, 255));
      writeErrors_ = 0;
      return 0;
    case kSubUnlock: return Unlock();
    default: Fault("command 15 of unknown sub-command " + std::to_string(sub)); return kUnknown;
  }
}

void AudioBoard::Load(uint32_t address) {
  loads_.push_back(address);
  // Only an exact slot image address runs the application with its watchdog. Address 0 runs the
  // bootloader with a user cause, and any other address gives the CRC cause.
  const bool image = std::find(kImageAt.begin(), kImageAt.end(), address) != kImageAt.end();
  ruMode_ = image ? kModeWatchdog : kModeBootloader;
  ruCause_ = image || address == 0 ? kCauseUser : kCauseCrc;
  // Reconfiguring relocks the flash and opens the restart window in which Start drops commands.
  unlocked_ = false;
  restartUntil_ = plat::Timer() + restartSeconds_;
  Trace("load from flash address " + std::to_string(address));
}

bool AudioBoard::FlashRange(const char* what, uint32_t address, int length) {
  // The length is checked first, and ReadFlash and WriteFlash repeat this test to tell kBadLength
  // from kBadAddress.
  if (length < 1 || length > kMaxData) {
    Fault(std::string("flash ") + what + " of " + std::to_string(length) + " bytes, not 1 to 240");
    return false;
  }
  // The sum is taken in 64 bits so a large address cannot wrap past the check. For example,
  // 0x7FFFF0 with 32 bytes ends at 0x800010 and is refused.
  if (uint64_t(address) + uint64_t(length) > kFlashBytes) {
    Fault(std::string("flash ") + what + " at " + std::to_string(address) + " runs past the flash");
    return false;
  }
  return true;
}

uint8_t AudioBoard::ReadFlash(uint32_t address, int length) {
  if (!FlashRange("read", address, length)) return length < 1 || length > kMaxData ? kBadLength : kBadAddress;
  for (int i = 0; i < length; ++i) dpram_[size_t(kDataByte + i)] = Flash(address + uint32_t(i));
  return 0;
}

uint8_t AudioBoard::WriteFlash(uint32_t address, int length) {
  // The range is checked before the lock, so a bad length on a locked flash answers kBadLength.
  if (!FlashRange("write", address, length)) return length < 1 || length > kMaxData ? kBadLength : kBadAddress;
  if (!unlocked_) {
    Fault("flash write at " + std::to_string(address) + " while the flash is locked");
    return kLocked;
  }
  flashOps_.push_back({kSubWrite, address, length});
  for (int i = 0; i < length; ++i) {
    const uint32_t a = address + uint32_t(i);
    const uint8_t data = dpram_[size_t(kDataByte + i)];
    // Programming only clears bits. Flash 0xF0 written with 0x3C becomes 0x30, and since that
    // differs from 0x3C a write error is counted.
    const uint8_t now = Flash(a) & data;
    // Unchanged bytes are skipped, so writing 0xFF over an erased sector does not allocate it.
    if (now != Flash(a)) SetFlash(a, now);
    if (now != data) ++writeErrors_;
  }
  return 0;
}

uint8_t AudioBoard::Erase(uint32_t address) {
  // Any address inside the flash erases its whole 64 KB sector; the length bytes are ignored.
  if (address >= kFlashBytes) {
    Fault("erase at " + std::to_string(address) + " past the flash");
    return kBadAddress;
  }
  if (!unlocked_) {
    Fault("erase at " + std::to_string(address) + " while the flash is locked");
    return kLocked;
  }
  flashOps_.push_back({kSubErase, address, 0});
  // Going through Stored puts the shipped contents in first, so they can never cover the erased
  // sector later. Freeing the sector makes it read 0xFF.
  Stored()[address / kSector].reset();
  return 0;
}

uint8_t AudioBoard::Unlock() {
  // A zero flag locks without looking at the sequence; any nonzero flag, not just 1, compares it.
  if (dpram_[kUnlockParam] == 0) {
    unlocked_ = false;
    return 0;
  }
  // Compares as many DPRAM bytes from 16 as the board's sequence holds. A mismatch leaves the
  // flash locked.
  unlocked_ = std::equal(unlockSeq_.begin(), unlockSeq_.end(), dpram_.begin() + kDataByte);
  Trace(unlocked_ ? "flash unlocked" : "unlock refused");
  if (!unlocked_) Fault("unlock with another sequence than the board's");
  return unlocked_ ? 0 : kBadKey;
}

void AudioBoard::VersionBlock() {
  // Clearing first makes a short firmware field and all unused bytes read 0.
  std::fill(dpram_.begin() + kVerAt, dpram_.begin() + 256, 0);
  std::copy(firmware_.begin(), firmware_.end(), dpram_.begin() + kVerAt);
  dpram_[size_t(kVerAt + kVerFlashId)] = flashId_[0];
  dpram_[size_t(kVerAt + kVerFlashId + 1)] = flashId_[1];
  dpram_[size_t(kVerAt + kVerFlashStatus)] = unlocked_ ? kStatusWel : 0;
  for (size_t k = 0; k < kDescriptorAt.size(); ++k)
    for (uint32_t i = 0; i < 32; ++i) dpram_[kVerAt + kVerSlots + 32 * k + i] = Flash(kDescriptorAt[k] + i);
  dpram_[size_t(kVerAt + kVerRuStatus)] = ruCause_;
  dpram_[size_t(kVerAt + kVerRuMode)] = ruMode_;
  for (size_t k = 0; k < ruCond_.size(); ++k) {
    // Each state takes three bytes from DPRAM 216 + 3k: its condition, then bits 0 to 7 of its
    // value, then bits 16 to 23.
    uint8_t* state = &dpram_[kVerAt + kVerStates + 3 * k];
    state[0] = ruCond_[k];
    state[1] = uint8_t(ruValue_[k]);
    state[2] = uint8_t(ruValue_[k] >> 16);
  }
  for (size_t j = 0; j < watchdog_.size(); ++j) {
    // Watchdog word j is stored little-endian at DPRAM 225 + 2j, so the last word ends at 232.
    dpram_[kVerAt + kVerWatchdog + 2 * j] = uint8_t(watchdog_[j]);
    dpram_[kVerAt + kVerWatchdog + 2 * j + 1] = uint8_t(watchdog_[j] >> 8);
  }
}

}  // namespace sim
