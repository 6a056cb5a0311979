// The firmware of the codec modules as the codec-board mailbox reaches it: what a module
// does with the request standing in its slot, and the stores it keeps besides its
// registers. The registers, I2C buses, information record and the scenario's bad
// acknowledge are the module's register file (CodecRegs), shared with the host tunnel,
// so a value written by one road reads back by the other.
//
// A request is the module's 1024-byte slot image (byte 0 command, byte 1 ACK, parameters
// from byte 2, little-endian); the reply overwrites the parameters at the command's
// reply offsets and Execute returns the ACK: 0 done, otherwise an error code (kAck*).
//   8/9/10/11/19/20  16-, 8- and 32-bit registers at the address in bytes 4-7 (reads
//                    answer at byte 6 for 8 bits, at 8 for 16 and 32 bits; a 16-bit read
//                    also stands at 6-7, where the tunnel's reader takes it)
//   28/29            32 bits at a processor bus address (the register at 0xFF200000 +
//                    offset, memory outside the register window; CodecRegs)
//   12/13            byte blocks of the codec buffer (CodecRegs): count in bytes 2-3,
//                    data from byte 8; refused past the buffer's 512 MB
//   46               item blocks: byte 2 step × 16 + width code (+ 8 write), byte 3
//                    count - 1, data from byte 8; width codes 4 to 6 (bit 2 set) reach
//                    the processor bus (as 28 and 29 do), codes 0 to 2 the registers:
//                    addresses 0x44000000 to 0x47FFFFFF register (a - 0x44000000) / 8,
//                    others a itself (CodecRegs::BlkRead, as on the tunnel's road)
//   21               I2C: device 2, bus 3, 16-bit counts 4-5 and 6-7 (each at most 1008),
//                    data from 16; status at 8
//   16               version: five bytes from byte 2, the boot flag at byte 7
//   33               information record (mode 0 in byte 2): eight bytes from byte 4
//   34               sub 0 file block (control 3, length 4-5, offset 8-11, data from
//                    12; control bit 0 starts a new stream), sub 1 run the script of
//                    the stream's header, sub 2 named script (length 4-5, text from 6),
//                    sub 10 reboot (the selected configuration runs from then on)
//   39               configuration slots: sub 0 running name, 1 check an id (bit 0 a
//                    slot holds id + ".rbf.gz", bit 1 that is the running one, at
//                    byte 4), 3 select by name or id ("DEFAULT": the default) for the
//                    next reboot, 4 transfer (0x81 start with the name at 4-67,
//                    control 0 blocks with length 4-5, offset 8-11, sum 12-15, data
//                    from 16; 0x82 end stores it in its slot, or in the slot of the
//                    same name), 5 slot name (slot 0 to 31), 10 clear all slots when
//                    bytes 4-7 and 8-11 hold the guard words
//                    Names are 64 bytes, NUL-terminated when shorter.
//
// A file transfer's stream is the 1024-byte header (byte 0 = 1, bytes 2-3 its size
// 1024, bytes 4-7 the command word: 12 an update package, 5 a single file; the target
// path at 308 and the script name at 564, each NUL-terminated in 256 bytes) and the file
// from offset 1024. The script request checks that header, keeps the file under its
// path and, for a package, runs the script it names (kAckBadHeader otherwise). Path and
// script reach the module's shell: each is read as one shell word (ShellWord), so a
// quoted name arrives without its quotes and a name the shell would split or act on is
// refused (kAckBadHeader).
//
// Protocol faults (protocol_faults.h): every request refused with kAckRefused (an
// unknown command or sub-code, a count or length the slot cannot hold, a byte block
// reaching past the codec buffer, a width code 3, an information mode other than 0), a
// block outside a transfer, a block whose sum does
// not match, a transfer end without a name, a slot number above 31, wrong guard words,
// and a script run on a stream without a valid header. A name no slot holds, a full
// card and no free slot are answers, not faults.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecRegs;

class CodecFirmware final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr int kSlots = 32;
  static constexpr int kRequestLen = 1024;
  static constexpr int kNameLen = 64;
  static constexpr int kVersionLen = 5;
  // The guard words the slot clearing must carry.
  static constexpr uint32_t kClearGuard1 = 0x534C4F54u;
  static constexpr uint32_t kClearGuard2 = 0x434C5221u;
  // The largest file or configuration the module takes (offset + length).
  static constexpr uint32_t kFileMax = 64u << 20;
  // ACK codes: unknown command or malformed request; a block whose sum does not match;
  // no configuration of that name; guard words wrong; no such or no free slot; a block
  // outside a transfer; the memory card is full; no valid file header.
  static constexpr uint8_t kAckRefused = 0xFE;
  static constexpr uint8_t kAckBadSum = 0x02;
  static constexpr uint8_t kAckNoConfig = 0x03;
  static constexpr uint8_t kAckBadGuard = 0x04;
  static constexpr uint8_t kAckNoSlot = 0x05;
  static constexpr uint8_t kAckNoTransfer = 0x06;
  static constexpr uint8_t kAckCardFull = 0x07;
  static constexpr uint8_t kAckBadHeader = 0x08;
  // The header of a file transfer.
  static constexpr int kHeaderLen = 1024;
  static constexpr int kPathAt = 308;
  static constexpr int kScriptAt = 564;
  static constexpr int kHeaderNameLen = 256;
  static constexpr uint32_t kWordPackage = 12;
  static constexpr uint32_t kWordFile = 5;

  struct Config {
    std::string name;
    std::vector<uint8_t> data;
  };
  struct Module {
    std::array<uint8_t, kVersionLen> version{};
    bool booting = false;
    // Command 34: the stream of the last transfer (header and file), the files kept
    // by target path, the scripts run (by name) and the reboots.
    std::vector<uint8_t> file;
    bool fileOpen = false;
    int fileBlocks = 0;
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> scripts;
    int reboots = 0;
    // Command 39: the slots of the memory card, the configuration the FPGA runs and
    // the one it boots next.
    std::array<Config, kSlots> slots;
    std::string running;
    std::string selected;
    bool cardFull = false;
    bool rbfOpen = false;
    Config rbfIn;
    int rbfBlocks = 0;
    int rbfBadSums = 0;
  };

  explicit CodecFirmware(const Scenario& scenario);
  const char* Name() const override { return "codec firmware"; }
  // Finds the register files and gives them the scenario's information record.
  void Attach(Unit& unit) override;

  // Carries out the request in module m's slot image (kRequestLen bytes); the ACK.
  uint8_t Execute(int m, std::span<uint8_t> slot);

  Module& Mod(int m) { return mods_[size_t(m)]; }
  const std::string& DefaultName() const { return defaultName_; }
  // The codec board's own version, answered on the shared area.
  const std::array<uint8_t, kVersionLen>& BoardVersion() const { return boardVersion_; }

 private:
  // Records a fault of module m's request and gives the ACK that refuses it.
  uint8_t Refuse(int m, uint8_t ack, const std::string& text);
  int Index(const Module& mod) const { return int(&mod - mods_.data()); }
  uint8_t Registers(int m, std::span<uint8_t> s);
  uint8_t FileCommand(Module& mod, std::span<uint8_t> s);
  uint8_t RunHeaderScript(Module& mod);
  void Reboot(Module& mod);
  uint8_t SlotCommand(Module& mod, std::span<uint8_t> s);

  CodecRegs* regs_ = nullptr;
  std::array<Module, kModules> mods_;
  std::array<uint8_t, kVersionLen> boardVersion_{};
  std::array<uint8_t, 8> info_{};
  std::string defaultName_;
  FaultPort faults_{"codec firmware"};
};

}  // namespace sim
