// The Linux systems of the boards as the host board's UDP service reaches them (mailbox
// command 0x91): each runs the UDP command service on its address and port and answers
// the command datagrams (big-endian fields; reply byte 0 the status, 0 = good).
//
// - 0x0001 version: the version text and a zero byte from reply byte 1.
// - 0x0009 flags: the flag word at reply bytes 4-7 (bit 0: datagrams without
//   acknowledgement are welcome).
// - 0x0002 / 0x0003 typed reads and writes of 8 to 64 bits, single or as buffers, with
//   or without the fixed-address flag. Addresses from 0xFF200000 are the registers of
//   the board's FPGA module, at address - 0xFF200000: the storage board's own module
//   (FpgaModules::StorageSpace), or the register file of a codec module (CodecRegs), the
//   same one the codec tunnel and the codec-board mailbox reach. Lower addresses are
//   the board's DDR memory.
// - 0x0011 batches of 8- and 32-bit reads and writes on the same addresses.
// - 0x8002 / 0x8003 DDR words and 0x0014 DDR bytes (target 0 is the same DDR, every
//   other target a memory of its own); data as stored. The storage board's DDR (target
//   0) has the faults of the storage.ddr keys (board_memory.h).
// - 0x0005 I2C on the module's buses (a device that does not answer gives status 1),
//   0x0007 SPI (recorded; the module's SPI port, FpgaModules::Flash or on the storage
//   board FpgaModules::StorageFlash, answers unless a test does).
// - 0x000F file transfer: data packets are kept per file (the first-packet flag starts
//   one), a run request records the script named in the file's descriptor (not run), a
//   reboot is counted and takes the board away for linux.boot_requests requests. So
//   does every new start of the storage module's HPS (its PIC's reset or power-up).
// - 0x8000 PCI configuration (plain registers per bus, device and function, all 0 at
//   the start but for two devices with capability lists: the FPGA's root port 0:0.0,
//   ID 0x44801172, and the SAS controller 1:0.0, ID 0x14951B4B, their PCI Express
//   capabilities at 0x80 and 0x70), 0x8005 / 0x8006 SAS disk transfers (recorded; 0x8005
//   copies bits 30-0 of the count bytes between the DDR at the address and the SAS
//   controller's disk buffer from its start, a memory of its own: bit 31 set from the DDR
//   into the buffer; 0x8006
//   is refused with status 1 until the microcode runs, then moves the bytes between the
//   DDR and the disk (sas_disks.h), status 5 when the disk refuses), 0x800A a SAS PHY
//   record (the disks' own, sas_disks.h, status 1 for a PHY with no disk, unless a test
//   sets a record), 0x0017 (recorded).
// - 0x8004 microcode: a start request (byte 4 = 1; the folder at byte 12, the file name
//   at byte 268) opens a file, data requests (byte 4 = 0; length at 6-7, offset at 8-11,
//   data from 12) fill it, an execute request (byte 4 = 2) runs it (recorded): the board
//   restarts (away for linux.boot_requests requests, as after a reboot) and then
//   answers the version linux.version.ucode, unless linux.ucode = fails (the version
//   stays).
// Unknown codes get status kUnknown, malformed requests kRefused. A datagram with its
// no-acknowledge byte set is carried out without a reply.
//
// Protocol faults (protocol_faults.h): a datagram shorter than 64 bytes or longer than
// its head and 1460 data bytes, a header whose byte 3 is not 0, an unknown command and a malformed request
// (each answered kUnknown or kRefused).
//
// The storage board's module has the memory port and the loop reset register of
// storage_ports.h.
//
// A board whose bus drops address bit 0 of 16-bit writes (linux.odd16 = aligned) stores
// such a write at the even address below.
//
// Scenario: linux.boards places the boards ("<module>@<IPv4>" entries: "L" for the
// storage board's module, a digit for the codec module whose register file is the
// board's FPGA module; by default the storage board at 169.254.0.3), linux.port their
// service port, linux.version and linux.flags their answers, linux.boot_requests the
// requests lost while Linux starts; storage.pci sets PCI configuration registers of the
// storage board. Faults (linux.fault, for the command linux.fault.cmd
// or all, from its request linux.fault.after + 1 on, for linux.fault.count requests or for
// good): silent (the datagram is lost), error (refused with linux.fault.status) and
// late (carried out, but the reply arrives after the host's time-out: it waits in the
// host's receive queue and is what the next exchange receives, so every reply after it
// comes one exchange late until a receive-only request drains the queue).
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/board_memory.h"
#include "sim/host_space.h"
#include "sim/i2c_bus.h"
#include "sim/sas_disks.h"
#include "sim/scenario_lists.h"
#include "sim/storage_ports.h"
#include "sim/udp_peer.h"
#include "sim/unit.h"

namespace sim {

class SpiFlash;

class BoardLinux {
 public:
  static constexpr uint8_t kGood = 0x00;
  static constexpr uint8_t kRefused = 0xFD;
  static constexpr uint8_t kUnknown = 0xFE;
  static constexpr uint32_t kFpgaBase = 0xFF200000u;
  // The module of a board that carries the storage board's own FPGA module.
  static constexpr int kStorageModule = kLinuxStorageModule;

  enum class Fault { None, Silent, Error, Late };

  // One file as received: its bytes at their offsets.
  struct File {
    std::vector<uint8_t> bytes;
    // From the update descriptor at its head: kind, remote path (byte 308), script
    // name (byte 564), and the data from the offset its bytes 2-3 give.
    uint32_t Kind() const;
    std::string Path() const;
    std::string Script() const;
    std::vector<uint8_t> Data() const;
  };
  struct ScriptRun {
    size_t file;  // index in Files()
    std::string path, script;
    int timeoutMs;
  };
  struct SpiTransfer {
    std::vector<uint8_t> written;
    int readCount;
  };
  // A microcode file as received, and how often it was run.
  struct Microcode {
    std::string folder, name;
    std::vector<uint8_t> bytes;
    int runs = 0;
  };
  struct SasTransfer {
    uint16_t code;
    uint32_t offset, count;
  };
  using SpiAnswer = std::function<void(const std::vector<uint8_t>& written, std::vector<uint8_t>& read)>;

  BoardLinux(uint32_t address, int module, const Scenario& scenario);

  uint32_t Address() const { return address_; }
  // The codec module whose register file the board's FPGA registers are, or
  // kStorageModule.
  int Module() const { return module_; }

  // Finds the models the board's FPGA module stands for in the unit (its register file,
  // I2C buses and SPI flash), once: every register access goes to them.
  void Bind(Unit& unit);

  // The UdpPeer contract for a request addressed to this board.
  int Exchange(Unit& unit, const UdpRequest& request, std::vector<uint8_t>& reply);

  void SetVersion(const std::string& text) { version_ = text; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  void SetFault(Fault fault, int command = -1, uint8_t status = 1, long after = 0, long count = 0);

  // What the board received and did.
  long Datagrams() const { return datagrams_; }
  const std::vector<File>& Files() const { return files_; }
  const std::vector<ScriptRun>& Runs() const { return runs_; }
  int Reboots() const { return reboots_; }
  const std::vector<SpiTransfer>& SpiTransfers() const { return spi_; }
  void OnSpi(SpiAnswer answer) { spiAnswer_ = std::move(answer); }
  const std::vector<SasTransfer>& SasTransfers() const { return sas_; }
  const std::vector<int32_t>& Cmd23s() const { return cmd23_; }
  const std::vector<Microcode>& Microcodes() const { return ucode_; }
  // Whether the disk-test microcode was run and came up.
  bool UcodeRunning() const { return ucodeRunning_; }
  const std::string& Version() const { return version_; }
  // A PHY record a test sets in place of the disks' (sas_disks.h).
  std::array<uint8_t, 32>& SasPhy(uint32_t port) { return sasPhy_[port]; }
  SasDisks& Disks() { return disks_; }
  // The SAS controller's disk buffer that 0x8005 copies to and from.
  BoardMemory& SasBuffer() { return sasBuffer_; }
  // The storage module's memory port and loop reset register (null on other boards).
  StorageMemPort* MemPort() { return memPort_.get(); }
  StorageLoopReset* LoopReset() { return loopReset_.get(); }
  // Replies waiting in the host's receive queue.
  size_t LateReplies() const { return late_.size(); }

  // Memory and registers (little-endian accesses of 1 to 4 bytes).
  BoardMemory& Ddr(int target = 0) { return ddr_[target]; }
  uint32_t Read(Unit& unit, uint32_t address, int width);
  void Write(Unit& unit, uint32_t address, int width, uint32_t value);
  // A register block of the board's FPGA module that answers the register offsets
  // first..last (from 0xFF200000) in place of the module's register file; the device is
  // given the offset and must outlive the board.
  void AttachFpgaDevice(uint32_t first, uint32_t last, SpaceDevice& device);
  // PCI configuration register of bus:device.function.
  uint32_t PciReg(int bus, int device, int function, uint32_t reg) const;
  void SetPciReg(int bus, int device, int function, uint32_t reg, uint32_t value);

 private:
  std::vector<uint8_t> Serve(Unit& unit, const std::vector<uint8_t>& d, int timeoutMs);
  std::vector<uint8_t> Typed(Unit& unit, const std::vector<uint8_t>& d, bool write);
  std::vector<uint8_t> Batch(Unit& unit, const std::vector<uint8_t>& d);
  std::vector<uint8_t> FileCmd(const std::vector<uint8_t>& d, int timeoutMs);
  std::vector<uint8_t> DdrCmd(const std::vector<uint8_t>& d);
  std::vector<uint8_t> Bus(Unit& unit, const std::vector<uint8_t>& d, bool spi);
  std::vector<uint8_t> Other(const std::vector<uint8_t>& d, int code);
  std::vector<uint8_t> UcodeCmd(const std::vector<uint8_t>& d);
  void PciDefaults();
  void AttachStoragePorts();
  void SasDebugCopy(uint32_t address, uint32_t count);
  Fault FaultFor(int code);
  // The storage board's Linux runs on its module's HPS: each new start of the HPS (a
  // reset by run mode 2, a power-up) boots it again, as a reboot does.
  void WatchHps(Unit& unit);
  // The board's FPGA module registers, by register offset.
  HostSpace& Fpga() { return *fpgaSpace_; }
  uint64_t ReadWide(Unit& unit, uint32_t address, int bytes);
  void WriteWide(Unit& unit, uint32_t address, int bytes, uint64_t value);

  // Requests leave at least 64 bytes long and carry at most 1460 data bytes behind a
  // head of at most 16.
  static constexpr size_t kMinDatagram = 64, kMaxDatagram = 1460 + 16;
  // Records the faults of a request the service took (its status given).
  void CheckRequest(Unit& unit, const std::vector<uint8_t>& d, uint8_t status) const;
  uint32_t address_;
  int module_;
  std::string version_;
  uint32_t flags_;
  long bootRequests_, bootLeft_;
  int hpsSeen_ = 0;
  std::string ucodeVersion_;
  bool ucodeFails_;
  bool ucodeRunning_ = false;
  Fault fault_ = Fault::None;
  int faultCmd_ = -1;
  uint8_t faultStatus_ = 1;
  long faultAfter_ = 0, faultCount_ = 0, faultSeen_ = 0;

  long datagrams_ = 0;
  std::deque<std::vector<uint8_t>> late_;
  std::vector<File> files_;
  std::vector<ScriptRun> runs_;
  int reboots_ = 0;
  std::vector<SpiTransfer> spi_;
  SpiAnswer spiAnswer_;
  std::vector<SasTransfer> sas_;
  std::vector<int32_t> cmd23_;
  std::vector<Microcode> ucode_;
  bool odd16Aligned_;
  std::map<uint32_t, std::array<uint8_t, 32>> sasPhy_;
  SasDisks disks_;
  BoardMemory sasBuffer_;
  std::unique_ptr<StorageMemPort> memPort_;
  std::unique_ptr<StorageLoopReset> loopReset_;
  std::map<int, BoardMemory> ddr_;  // target 0 of the storage board has its storage.ddr faults
  HostSpace fpga_;  // the FPGA registers when no codec register file is fitted
  // What Bind found: the module's registers (fpga_ before), I2C buses and SPI flash.
  HostSpace* fpgaSpace_ = &fpga_;
  I2cBus* i2c_ = nullptr;
  SpiFlash* flash_ = nullptr;
  struct FpgaDevice {
    uint32_t first, last;
    SpaceDevice* device;
  };
  std::vector<FpgaDevice> fpgaDevices_;
  SpaceDevice* FpgaDeviceAt(uint32_t offset) const;
  HostSpace pci_;
};

// The boards' Linux systems of the scenario, installed as the host services' UDP peer:
// a datagram to an address and port where no board listens finds nothing. It is added
// after the host services, the codec register files and the FPGA modules, which its
// boards reach.
class BoardLinuxNet final : public Model {
 public:
  explicit BoardLinuxNet(const Scenario& scenario);
  const char* Name() const override { return "board Linux"; }
  void Attach(Unit& unit) override;

  int Exchange(Unit& unit, const UdpRequest& request, std::vector<uint8_t>& reply);

  size_t Boards() const { return boards_.size(); }
  BoardLinux& Board(size_t i) { return *boards_.at(i); }
  // The board on an address, null when none.
  BoardLinux* At(uint32_t address);
  int Port() const { return port_; }

 private:
  std::vector<std::unique_ptr<BoardLinux>> boards_;
  int port_;
};

}  // namespace sim
