/*
 * Runs the request that stands in one codec module's 1024-byte slot image and writes the reply
 * back into that same image. Execute checks the module index and the register file's acknowledge,
 * then routes each command. Version, file (34) and slot (39) commands use the per-module state in
 * mods_. Every other command goes to Registers, which needs the CodecRegs found by Attach. Refuse
 * records each protocol fault with its module number and returns the refusing ACK, and the
 * constructor seeds all module state from the scenario.
 */
#include "sim/codec_firmware.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "sim/codec_regs.h"
#include "sim/scenario_lists.h"
#include "sim/shell_word.h"
#include "sim/trace.h"

namespace sim {

namespace {

// Commands and their offsets.
enum Cmd : uint8_t {
  // Byte 0 of the slot holds one of these; Execute and Registers switch on it.
  kWr16 = 8, kRd16 = 9, kWr8 = 10, kRd8 = 11, kWrBytes = 12, kRdBytes = 13, kVersion = 16, kWr32 = 19,
  kRd32 = 20, kI2c = 21, kWr32Bus = 28, kRd32Bus = 29, kInfo = 33, kFile = 34, kConfigs = 39, kBlk = 46,
};
constexpr int kAddr = 4;
constexpr int kData = 8;
// Reply and parameter offsets within the slot image; the request's own parameters are overwritten
// where a reply lands.
constexpr int kRd8Reply = 6;
constexpr int kRd16TunnelReply = 6;
constexpr int kI2cStatus = 8;
constexpr int kI2cData = 16;
constexpr int kVersionAt = 2;
constexpr int kBootFlagAt = 7;
constexpr int kInfoAt = 4;
constexpr int kNameAt = 4;
constexpr int kFileData = 12;
constexpr int kScriptText = 6;
constexpr int kRbfData = 16;
constexpr char kDefaultWord[] = "DEFAULT";
constexpr char kRbfExt[] = ".rbf.gz";

// Little-endian read of count bytes from at; for example bytes 0x34, 0x12 with count 2 give
// 0x1234. The caller keeps at + count inside the span.
uint32_t Le(std::span<const uint8_t> s, int at, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v |= uint32_t(s[size_t(at + i)]) << (8 * i);
  return v;
}

// Inverse of Le: stores the low count bytes of value, lowest byte first.
void Put(std::span<uint8_t> s, int at, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) s[size_t(at + i)] = uint8_t(value >> (8 * i));
}

// Characters from at up to the first NUL, at most max of them.
std::string Text(std::span<const uint8_t> s, int at, int max) {
  std::string t;
  // Stops at the first NUL, after max bytes, or at the end of the span, whichever comes first, so
  // the result can be shorter than max.
  for (int i = at; i < at + max && i < int(s.size()) && s[size_t(i)] != 0; ++i) t.push_back(char(s[size_t(i)]));
  return t;
}

// A name into 64 bytes, NUL-padded when shorter.
void PutName(std::span<uint8_t> s, int at, const std::string& name) {
  // Names longer than kNameLen are cut to 64 bytes and then carry no NUL.
  for (int i = 0; i < CodecFirmware::kNameLen; ++i) s[size_t(at + i)] = i < int(name.size()) ? uint8_t(name[size_t(i)]) : 0;
}

// A NUL-terminated name of a header field; false when the field holds no NUL.
bool HeaderName(std::span<const uint8_t> h, int at, std::string& name) {
  // Needs at + 256 bytes in h; both header fields (308 and 564) end by byte 820 of the 1024-byte
  // header.
  const auto field = h.subspan(size_t(at), CodecFirmware::kHeaderNameLen);
  const auto end = std::find(field.begin(), field.end(), uint8_t(0));
  if (end == field.end()) return false;
  name.assign(field.begin(), end);
  return true;
}

// Places bytes at an offset of a growing store; false when it would pass the limit.
bool Place(std::vector<uint8_t>& store, uint32_t offset, std::span<const uint8_t> bytes) {
  // The sum is widened to 64 bits so a large offset cannot wrap past the check. An end exactly at
  // 64 MB is still accepted.
  if (uint64_t(offset) + bytes.size() > CodecFirmware::kFileMax) return false;
  // Growing value-initialises the new bytes, so a gap left between blocks reads as zeros.
  if (store.size() < offset + bytes.size()) store.resize(offset + bytes.size());
  std::copy(bytes.begin(), bytes.end(), store.begin() + offset);
  return true;
}

}  // namespace

// Seeds every module alike from the scenario and then applies the per-module lists. Version, board
// version and info take at most their array sizes, and shorter scenario bytes leave the rest zero.
CodecFirmware::CodecFirmware(const Scenario& s) : defaultName_(s.Value("codec.fpga.default")) {
  const std::vector<uint8_t> version = s.Bytes("codec.version");
  const std::vector<uint8_t> board = s.Bytes("codec.board.version");
  const std::vector<uint8_t> info = s.Bytes("codec.info");
  std::copy_n(board.begin(), std::min(board.size(), boardVersion_.size()), boardVersion_.begin());
  std::copy_n(info.begin(), std::min(info.size(), info_.size()), info_.begin());
  const long booting = s.Number("codec.booting");
  const long full = s.Number("codec.fpga.full");
  const std::vector<std::string> slots = ListEntries(s.Value("codec.fpga.slots"));
  for (int m = 0; m < kModules; ++m) {
    Module& mod = mods_[size_t(m)];
    std::copy_n(version.begin(), std::min(version.size(), mod.version.size()), mod.version.begin());
    // Bit m of each mask belongs to module m; for example codec.booting = 5 marks modules 0 and 2
    // as booting.
    mod.booting = (booting >> m & 1) != 0;
    mod.cardFull = (full >> m & 1) != 0;
    mod.running = mod.selected = defaultName_;
    // The slot list is shared by all modules, and a "-" entry leaves that slot empty for stored
    // entries to fill.
    for (size_t i = 0; i < slots.size() && i < size_t(kSlots); ++i)
      if (slots[i] != "-") mod.slots[i].name = slots[i];
  }
  // Stored configurations take a module's free slots in order; what finds none is
  // dropped, as on a card without room.
  for (const std::string& entry : ListEntries(s.Value("codec.fpga.stored"))) {
    int m = 0;
    std::string name;
    // Entries that do not parse are skipped.
    if (!ParseModuleFpgaName(entry, m, name)) continue;
    for (Config& c : mods_[size_t(m)].slots)
      if (c.name.empty()) {
        c.name = name;
        break;
      }
  }
  for (const std::string& entry : ListEntries(s.Value("codec.fpga.running"))) {
    int m = 0;
    std::string name;
    // A running entry sets selected too, so a reboot keeps it while a slot still holds that name.
    if (ParseModuleFpgaName(entry, m, name)) mods_[size_t(m)].running = mods_[size_t(m)].selected = name;
  }
  for (const std::string& entry : ListEntries(s.Value("codec.versions"))) {
    int m = 0;
    std::array<uint8_t, kVersionLen> v{};
    if (ParseModuleVersion(entry, m, v)) mods_[size_t(m)].version = v;
  }
}

void CodecFirmware::Attach(Unit& unit) {
  faults_.BindTo(unit.Faults());
  regs_ = unit.Find<CodecRegs>();
  // Without a CodecRegs unit no info record is placed, and only commands 16, 34 and 39 are carried
  // out.
  if (regs_)
    for (int m = 0; m < kModules; ++m) regs_->IoBrdInfo(m) = info_;
}

uint8_t CodecFirmware::Refuse(int m, uint8_t ack, const std::string& text) {
  faults_("module " + std::to_string(m) + ": " + text);
  return ack;
}

uint8_t CodecFirmware::Execute(int m, std::span<uint8_t> s) {
  // A bad module index or a short image is refused without recording a fault.
  if (m < 0 || m >= kModules || int(s.size()) < kRequestLen) return kAckRefused;
  if (regs_) {
    // A non-good acknowledge from the register file is returned before any command runs, so no
    // state changes.
    if (const uint8_t ack = regs_->Ack(m); ack != CodecRegs::kAckGood) return ack;
  }
  Module& mod = mods_[size_t(m)];
  switch (s[0]) {
    case kVersion:
      std::copy(mod.version.begin(), mod.version.end(), s.begin() + kVersionAt);
      // The flag is 0 while the module is booting and 1 once it is up.
      s[kBootFlagAt] = mod.booting ? 0 : 1;
      return 0;
    case kFile:
      return FileCommand(mod, s);
    case kConfigs:
      return SlotCommand(mod, s);
    default:
      return regs_ ? Registers(m, s) : kAckRefused;
  }
}


uint8_t CodecFirmware::Registers(int m, std::span<uint8_t> s) {
  CodecRegs& r = *regs_;
  // Bytes 4-7 are read for every command here, even those that use them for something else (21,
  // 33).
  const uint32_t address = Le(s, kAddr, 4);
  switch (s[0]) {
    case kWr8: r.SetReg(m, address, 1, s[kData]); return 0;
    case kWr16: r.SetReg(m, address, 2, Le(s, kData, 2)); return 0;
    case kWr32: r.SetReg(m, address, 4, Le(s, kData, 4)); return 0;
    case kWr32Bus: r.BusWrite(m, address, Le(s, kData, 4)); return 0;
    case kRd8: s[kRd8Reply] = uint8_t(r.Reg(m, address, 1)); return 0;
    case kRd16: {
      const uint32_t v = r.Reg(m, address, 2);
      // The 16-bit read answers at both 6-7 and 8-9, so readers of either offset find the value.
      Put(s, kRd16TunnelReply, v, 2);
      Put(s, kData, v, 2);
      return 0;
    }
    case kRd32: Put(s, kData, r.Reg(m, address, 4), 4); return 0;
    case kRd32Bus: Put(s, kData, r.BusRead(m, address), 4); return 0;
    case kWrBytes:
    case kRdBytes: {
      // The codec buffer, not the registers.
      const int count = int(Le(s, 2, 2));
      if (count > kRequestLen - kData)
        return Refuse(m, kAckRefused, "byte block of " + std::to_string(count) + " bytes, more than the slot holds");
      const auto bytes = s.subspan(kData, size_t(count));
      // The codec buffer's read and write answer false when the block reaches past the buffer; a
      // read fills the slot's data area in place.
      if (s[0] == kWrBytes ? r.CbufWrite(m, address, bytes) : r.CbufRead(m, address, bytes)) return 0;
      return Refuse(m, kAckRefused, "byte block of " + std::to_string(count) + " bytes at " + std::to_string(address) +
                                        " reaches past the codec buffer");
    }
    case kBlk: {
      // Byte 2 packs the step (bits 7-4), the write flag (bit 3) and the width code (bits 1-0),
      // and byte 3 holds count - 1. The whole control byte is handed on to BlkRead and BlkWrite.
      const int control = s[2], count = s[3] + 1, code = control & 3, step = control >> 4;
      if (code == 3) return Refuse(m, kAckRefused, "item block of width code 3");
      const int width = 1 << code;
      // Count is in bytes, so count / width items are moved; for example byte 3 = 7 with width
      // code 1 gives 4 items of 2 bytes at address, address + step, and so on. At most 256 bytes
      // are moved, and they fit after byte 8.
      for (int k = 0; k < count / width; ++k) {
        const uint32_t a = address + uint32_t(k * step);
        const int at = kData + k * width;
        if (control & 8) r.BlkWrite(m, control, a, width, Le(s, at, width));
        else Put(s, at, r.BlkRead(m, control, a, width), width);
      }
      return 0;
    }
    case kI2c: {
      // 16-bit counts; the data of either way must fit the slot.
      const int nw = s[4] | s[5] << 8, nr = s[6] | s[7] << 8;
      if (kI2cData + std::max(nw, nr) > kRequestLen)
        return Refuse(m, kAckRefused, "I2C transfer of " + std::to_string(nw) + " bytes out and " +
                                          std::to_string(nr) + " in, more than the slot holds");
      std::vector<uint8_t> out(s.begin() + kI2cData, s.begin() + kI2cData + nw), in(size_t(nr), 0);
      // s[3] is passed as the bus and s[2] as the device; the status lands at byte 8.
      s[kI2cStatus] = r.I2cTransfer(m, s[3], s[2], out, in);
      // Read bytes overwrite the write data in place from byte 16.
      std::copy(in.begin(), in.end(), s.begin() + kI2cData);
      return 0;
    }
    case kInfo: {
      if (s[2] != 0) return Refuse(m, kAckRefused, "information request of mode " + std::to_string(s[2]) + ", not 0");
      const auto& info = r.IoBrdInfo(m);
      // Eight bytes land at offsets 4-11.
      std::copy(info.begin(), info.end(), s.begin() + kInfoAt);
      return 0;
    }
    default:
      return Refuse(m, kAckRefused, "unknown command " + std::to_string(s[0]));
  }
}

uint8_t CodecFirmware::FileCommand(Module& mod, std::span<uint8_t> s) {
  const int m = Index(mod);
  switch (s[2]) {
    case 0: {
      // Bytes 4-5 hold the length, which is capped at 1012 so the data can stand from byte 12.
      const int control = s[3] & 3, length = int(Le(s, 4, 2));
      const uint32_t offset = Le(s, 8, 4);
      if (length > kRequestLen - kFileData)
        return Refuse(m, kAckRefused, "file block of " + std::to_string(length) + " bytes, more than the slot holds");
      // Bit 0 of the control starts a new stream: the previous stream's bytes and block count are
      // discarded.
      if (control & 1) {
        mod.file.clear();
        mod.fileOpen = true;
        mod.fileBlocks = 0;
      }
      if (!mod.fileOpen) return Refuse(m, kAckNoTransfer, "file block outside a transfer (no first block)");
      if (!Place(mod.file, offset, s.subspan(kFileData, size_t(length))))
        return Refuse(m, kAckRefused, "file block at " + std::to_string(offset) + " runs past 64 MB");
      ++mod.fileBlocks;
      return 0;
    }
    case 1:
      // The stream must already hold the full header, or the request is answered kAckBadHeader.
      if (const uint8_t ack = RunHeaderScript(mod); ack != 0)
        return Refuse(m, ack, "script run on a stream without a valid file header");
      return 0;
    case 2: {
      const int length = int(Le(s, 4, 2));
      // Lengths run from 1 to 1018. The stored text stops at its first NUL, so it may be shorter
      // than the stated length.
      if (length < 1 || length > kRequestLen - kScriptText)
        return Refuse(m, kAckRefused, "named script of length " + std::to_string(length));
      mod.scripts.push_back(Text(s, kScriptText, length));
      return 0;
    }
    case 10:
      Reboot(mod);
      return 0;
    default:
      return Refuse(m, kAckRefused, "command 34 of unknown sub-code " + std::to_string(s[2]));
  }
}

uint8_t CodecFirmware::RunHeaderScript(Module& mod) {
  // The header needs byte 0 = 1, a size of 1024 in bytes 2-3, NUL-terminated path and script
  // fields, and a non-empty path.
  if (mod.file.size() < size_t(kHeaderLen)) return kAckBadHeader;
  const std::span<const uint8_t> h(mod.file.data(), size_t(kHeaderLen));
  const uint32_t word = Le(h, 4, 4);
  std::string path, script;
  if (h[0] != 1 || Le(h, 2, 2) != uint32_t(kHeaderLen) || !HeaderName(h, kPathAt, path) ||
      !HeaderName(h, kScriptAt, script) || path.empty())
    return kAckBadHeader;
  // The module's shell takes both names as one word each, quotes removed; a name it
  // would split or act on is no name.
  std::string taken;
  if (!ShellWord(path, taken) || taken.empty()) return kAckBadHeader;
  path = taken;
  if (!script.empty()) {
    if (!ShellWord(script, taken) || taken.empty()) return kAckBadHeader;
    script = taken;
  }
  // A package (word 12) needs a script, and a single file (word 5) must have none; any other word
  // is refused.
  if (word == kWordPackage) {
    if (script.empty()) return kAckBadHeader;
  } else if (word != kWordFile || !script.empty()) {
    return kAckBadHeader;
  }
  // Everything after the 1024-byte header is kept under the path, replacing any earlier file of
  // the same path. For example a package with script "run" stores the file and appends "run" to
  // scripts.
  mod.files[path].assign(mod.file.begin() + kHeaderLen, mod.file.end());
  if (!script.empty()) mod.scripts.push_back(script);
  return 0;
}

// The module boots the configuration selected last while a slot still holds it (or the
// default); otherwise the default.
void CodecFirmware::Reboot(Module& mod) {
  // Clearing the slots (39 sub 10) removes the selected name, so the next reboot falls back to the
  // default.
  ++mod.reboots;
  const bool held = std::any_of(mod.slots.begin(), mod.slots.end(),
                                [&mod](const Config& c) { return !c.name.empty() && c.name == mod.selected; });
  if (!held) mod.selected = defaultName_;
  mod.running = mod.selected;
}

uint8_t CodecFirmware::SlotCommand(Module& mod, std::span<uint8_t> s) {
  const int m = Index(mod);
  // Empty slots never match, even when the name looked up is empty.
  auto find = [&mod](const std::string& name) -> Config* {
    for (Config& c : mod.slots)
      if (!c.name.empty() && c.name == name) return &c;
    return nullptr;
  };
  switch (s[2]) {
    case 0:
      // Answers the running name as 64 bytes at byte 4.
      PutName(s, kNameAt, mod.running);
      return 0;
    case 1: {
      const std::string id = Text(s, kNameAt, kRequestLen - kNameAt);
      const std::string file = id + kRbfExt;
      // For example id "cam" is looked up as "cam.rbf.gz". Byte 4 becomes 1 when a slot holds that
      // name, plus 2 when it is the running configuration, and an empty id answers 0.
      s[kNameAt] = uint8_t((!id.empty() && find(file) ? 1 : 0) | (!id.empty() && file == mod.running ? 2 : 0));
      return 0;
    }
    case 3: {
      // A slot's name as it stands, or an id whose file a slot holds.
      const std::string name = Text(s, kNameAt, kRequestLen - kNameAt);
      // "DEFAULT" is checked before the slots, so a slot by that name cannot be selected with it.
      if (name == kDefaultWord) {
        mod.selected = defaultName_;
        return 0;
      }
      const Config* c = name.empty() ? nullptr : find(name);
      // The exact name is tried first and then the id with ".rbf.gz" added; an empty name finds
      // nothing and is answered kAckNoConfig without a fault.
      if (!c && !name.empty()) c = find(name + kRbfExt);
      if (!c) return kAckNoConfig;
      // The choice only takes effect at the next reboot (34 sub 10).
      mod.selected = c->name;
      return 0;
    }
    case 4: {
      const int control = s[3];
      // Only the low three control bits decide the step, so 0x81 starts a transfer. A new start
      // discards any configuration still in transfer.
      if ((control & 7) == 1) {
        mod.rbfIn = Config{Text(s, kNameAt, kNameLen), {}};
        mod.rbfOpen = true;
        mod.rbfBlocks = mod.rbfBadSums = 0;
        return 0;
      }
      if (!mod.rbfOpen)
        return Refuse(m, kAckNoTransfer,
                      "configuration transfer control " + Hex2(uint32_t(control)) + " without a start");
      if ((control & 7) == 0) {
        // A full card is answered before the block is checked, and no fault is recorded.
        if (mod.cardFull) return kAckCardFull;
        const int length = int(Le(s, 4, 2));
        if (length > kRequestLen - kRbfData)
          return Refuse(m, kAckRefused,
                        "configuration block of " + std::to_string(length) + " bytes, more than the slot holds");
        const auto block = s.subspan(kRbfData, size_t(length));
        uint32_t sum = 0;
        for (uint8_t b : block) sum += b;
        // The sum is the plain byte sum modulo 2^32, compared with bytes 12-15; for example the
        // block 1, 2, 3 needs a sum of 6. A bad sum leaves the transfer open, so the block can be
        // sent again.
        if (sum != Le(s, 12, 4)) {
          ++mod.rbfBadSums;
          return Refuse(m, kAckBadSum,
                        "configuration block sum " + std::to_string(Le(s, 12, 4)) + ", not " + std::to_string(sum));
        }
        if (!Place(mod.rbfIn.data, Le(s, 8, 4), block))
          return Refuse(m, kAckRefused, "configuration block at " + std::to_string(Le(s, 8, 4)) + " runs past 64 MB");
        ++mod.rbfBlocks;
        return 0;
      }
      // Low control values 3 to 7 are refused, but the transfer stays open.
      if ((control & 7) != 2)
        return Refuse(m, kAckRefused, "configuration transfer control " + Hex2(uint32_t(control)));
      // The transfer closes before the name check, so a nameless end also ends it.
      mod.rbfOpen = false;
      if (mod.rbfIn.name.empty()) return Refuse(m, kAckRefused, "configuration transfer without a name");
      Config* slot = find(mod.rbfIn.name);
      // A slot of the same name is replaced; otherwise the first empty slot takes the
      // configuration.
      for (size_t i = 0; !slot && i < mod.slots.size(); ++i)
        if (mod.slots[i].name.empty()) slot = &mod.slots[i];
      if (!slot) return kAckNoSlot;
      *slot = std::move(mod.rbfIn);
      return 0;
    }
    case 5: {
      // The slot number is byte 3, and an empty slot answers 64 zero bytes.
      if (s[3] >= kSlots) return Refuse(m, kAckNoSlot, "slot " + std::to_string(s[3]) + ", not 0 to 31");
      PutName(s, kNameAt, mod.slots[s[3]].name);
      return 0;
    }
    case 10:
      // Both guard words must match, in bytes 4-7 and 8-11.
      if (Le(s, 4, 4) != kClearGuard1 || Le(s, 8, 4) != kClearGuard2)
        return Refuse(m, kAckBadGuard, "slot clearing without its guard words");
      // Names and data are cleared, but running and selected are left as they stand.
      for (Config& c : mod.slots) c = Config{};
      return 0;
    default:
      return Refuse(m, kAckRefused, "command 39 of unknown sub-code " + std::to_string(s[2]));
  }
}

}  // namespace sim
