// The codec-board mailbox as the PC reaches it through the legacy I/O window: the ports
// 0x310 and 0x312 (base boards 1 and 2) and 0x31E (the common port), each a data byte at
// window 0x1B000 + port and a control byte at 0x1B001 + port.
//
// The common port (0x310 itself when board 1 is alone with an old RBF version) takes the
// mailbox's control bytes: 0x0E loads an address (bits 8 and 9 clear) from the next data
// write, 0x03 one of the high bank (0x200 + the byte), 0x0C makes the next data accesses
// reach the byte at the address, 0x0D the same with the address advancing after each,
// 0x0F makes the next data write the codec-board select. Its other control values reach
// registers of its own (the fan registers 0x40 to 0x43; they keep what was written).
// A base port's data byte reaches the mailbox while the common port's last control byte
// is 0x0C or 0x0D and was written after the base port's own control byte; otherwise it
// reaches the base-board register whose index that control byte holds (CodecBaseBoards).
//
// Mailbox: 10-bit addresses; 0x020 to 0x03F are registers outside the pages (0x2A the
// page register, 0x2C the doorbell); every other address is banked by the page (256
// pages). The shared area is 0x000-0x01F, module n's slot 0x040 + 32 n (n 0 to 5) and
// 0x180 + 32 n (n 6, 7); byte i of a slot lies on page 1 + i / 32.
//
// Doorbell: a write of 1 to 0x2C after a write of 0, while the codec boards are selected
// (select 1; otherwise the doorbell is ignored and an event says so). Then each fitted
// module whose base board is fitted looks at the command bytes written (on page 1) since
// the last doorbell:
//   - its own slot's command byte: the request is its slot, or, when its byte 1 was not
//     written but the shared area's was (a module mask), the shared area's parameters;
//   - otherwise the shared area's command byte: the shared area's request (all modules);
//     the module marks its slot's byte 0 with the command + 0x80.
// The module copies the request into its slot, carries it out (CodecFirmware) and sets
// its ACK byte (slot + 1 on page 1): 0xFF while it works, then 0 or an error code. A
// module of codec.mbx.silent leaves the ACK at 0xFF for good; one of codec.mbx.slow
// shows 0xFF for codec.mbx.slow_reads reads of its ACK byte before the result. A
// version request (16) in the shared area is also answered by the codec board itself:
// its version on shared addresses 2 to 6 of page 1.
//
// Mailbox memory: the 256 pages of a module's slot are an 8 KB memory the module itself
// reaches as its registers 0x4000 + b (CodecRegs): page p, slot byte j is byte 32 p + j,
// so the request and reply bytes (pages 1 to 32) are bytes 32 to 1055 of it. What either
// side writes the other reads. A module's reply touches only the bytes it answers, so
// that a request that writes the module's own mailbox memory keeps what it wrote. The
// module's reads of a byte of codec.dpr.flip come back with the bits of its mask
// inverted (the PC's reads are true).
//
// The host board's CBI window (host processor space, from gCodVidBase = 0xFF230000): a
// page register of its own at 0xFF23002A (0 at first) and, at 0xFF230040 + 32 m for
// modules m 0 to 5 and at 0xFF230180 + 32 m for 6 and 7, 32-byte windows onto the page's
// bytes of module m's slot: byte k of the window is byte 32 page + k of the module's
// mailbox memory. Accesses of 1, 2 or 4 bytes, first byte lowest. A module whose base
// board is not fitted floats there too. The DPRAM control byte 0xFF23002B records every
// write and reads the last; that of the second codec video base, 0xFF23012B
// (gCodVidCtlBase + 0x2B, in the audio FPGA's window), records its writes and passes
// them on. Faults: codec.cbi.stuck, data bits of a module's window that read at a fixed
// level; codec.cbi.page_line, a page register bit the window does not decode (pages
// with it set reach those without it); codec.dpram.faults, bytes of a module's page
// whose bits read back inverted through the window (what was written is kept; the
// module reads it true).
//
// A port of a board that is not fitted floats (reads 0xFF, writes are lost). Every read
// of these ports costs codec.mbx.read_ns of bus time (Unit::ChargeReadNs).
//
// Protocol faults (protocol_faults.h): a doorbell value other than 0 and 1 or a 1
// without the 0 before it, a
// doorbell with no command byte written since the last one, and a request byte written
// to a slot after its command byte (the command byte goes last); the modules' own
// (codec_firmware.h).
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "base/barray.h"
#include "sim/unit.h"

namespace sim {

class CodecBaseBoards;
class CodecFirmware;
class CodecModules;

class CodecMailbox final : public Model {
 public:
  static constexpr int kAddrLow = 0x0E, kAddrHigh = 0x03, kData = 0x0C, kDataInc = 0x0D, kBoard = 0x0F;
  static constexpr int kPageReg = 0x2A;
  static constexpr int kDoorbell = 0x2C;
  static constexpr int kPages = 256;
  static constexpr int kSpan = 1024;  // addresses
  static constexpr int kSlotLen = 32;
  static constexpr int kSlotBytes = 1024;  // request bytes of a slot, pages 1 to 32
  static constexpr uint8_t kAckBusy = 0xFF;
  static constexpr uint8_t kVersionCmd = 16;
  static constexpr uint8_t kSharedMark = 0x80;

  // The module's registers that hold its mailbox memory.
  static constexpr uint32_t kDprRegs = 0x4000;
  static constexpr int kDprBytes = kPages * kSlotLen;

  explicit CodecMailbox(const Scenario& scenario);
  ~CodecMailbox() override;
  const char* Name() const override { return "codec-board mailbox"; }
  void Attach(Unit& unit) override;
  uint32_t Read(Unit& unit, uint32_t off, int width) override;
  void Write(Unit& unit, uint32_t off, int width, uint32_t value) override;

  static int SlotAddr(int module) { return module >= 6 ? 0x180 + 32 * module : 0x40 + 32 * module; }
  // A mailbox byte without side effects.
  uint8_t Byte(int page, int address) const;
  void SetByte(int page, int address, uint8_t value);
  // count bytes of module m's slot from byte 0, or of the shared area (m = -1).
  std::vector<uint8_t> Slot(int m, int count) const;
  int Page() const { return page_; }
  int BoardSelect() const { return select_; }
  int Doorbells() const { return doorbells_; }
  // A register of the common port's own (a control value the mailbox does not take), as
  // last written.
  uint8_t CommonReg(int index) const { return ownRegs_[size_t(index & 0xFF)]; }
  // Reads of a module's ACK byte so far.
  int64_t AckReads(int m) const { return ackReads_[size_t(m)]; }
  // Byte b (0 to 8191) of module m's mailbox memory, as stored.
  uint8_t DprByte(int m, int b) const { return Byte(b / kSlotLen, SlotAddr(m) + b % kSlotLen); }
  // The CBI window: its base, page register and the two DPRAM control bytes.
  static constexpr uint32_t kCbiBase = 0xFF230000u;
  static constexpr uint32_t kCbiControl = kCbiBase + 0x2B, kCbiSecondControl = 0xFF23012Bu;
  int CbiPage() const { return cbiPage_; }
  struct CbiControlWrite {
    uint32_t address;  // kCbiControl or kCbiSecondControl
    uint8_t value;
  };
  const std::vector<CbiControlWrite>& CbiControlWrites() const { return cbiControls_; }

 private:
  enum PortKind { kBase1, kBase2, kCommon, kNone };
  PortKind Kind(int port) const;
  bool Floats(int port) const;
  uint8_t DataRead(Unit& unit, int port);
  void DataWrite(Unit& unit, int port, uint8_t value);
  bool Streaming(int port) const;
  uint8_t MbxRead(bool advance);
  void MbxWrite(Unit& unit, uint8_t value, bool advance);
  void Ring(Unit& unit);
  void Serve(Unit& unit, int m, uint8_t command, bool sharedParams, bool sharedCommand);
  size_t At(int page, int address) const { return size_t(page & 0xFF) * kSpan + size_t(address & 0x3FF); }
  static size_t PortIdx(int port) { return size_t(port & 0xF) >> 1; }

  // The mailbox memory as one module's registers.
  class DprWindow;
  std::array<std::unique_ptr<DprWindow>, 8> windows_;
  // The same memories through the host board's CBI window, and the second control byte.
  class CbiWindow;
  class CbiSecondControl;
  std::unique_ptr<CbiWindow> cbi_;
  std::unique_ptr<CbiSecondControl> cbiSecond_;
  int cbiPage_ = 0;
  uint8_t cbiControl_ = 0;
  std::vector<CbiControlWrite> cbiControls_;
  std::map<int, uint8_t> cbiFaults_;  // codec.dpram.faults, by module × kDprBytes + byte: the bits
  int cbiPageLine_ = -1;
  std::array<uint8_t, 8> cbiStuckMask_{}, cbiStuckLevel_{};  // by module
  std::map<int, uint8_t> flips_;  // by module × kDprBytes + byte: the mask

  CodecBaseBoards* bases_ = nullptr;
  CodecFirmware* firmware_ = nullptr;
  CodecModules* modules_ = nullptr;
  int64_t readNs_;
  int silent_, slow_;
  int64_t slowReads_;

  ZeroedElements<uint8_t> mem_;  // 256 pages, most never used
  std::array<uint8_t, 32> regs_{};        // 0x020-0x03F
  std::array<uint8_t, 256> ownRegs_{};    // the common port's own registers
  std::array<uint8_t, 16> ctl_{};         // control byte per port (by PortIdx)
  std::array<uint64_t, 16> ctlSeq_{};     // when it was written
  uint64_t seq_ = 0;
  int address_ = 0;
  int page_ = 0;
  int select_ = 0;
  uint8_t bell_ = 0;
  int doorbells_ = 0;
  std::bitset<kSpan> written_;            // page 1 addresses written since the doorbell
  std::bitset<kSpan / kSlotLen> posted_;  // slots whose command byte was written since
  // Slots with a request byte written after their command byte; a fault only when the
  // doorbell then sends it (the memory editors write the slots as plain memory).
  std::array<std::string, kSpan / kSlotLen> late_{};
  std::array<int64_t, 8> hold_{};         // ACK reads still shown busy, -1 for ever
  std::array<uint8_t, 8> final_{};        // the ACK after the hold
  std::array<int64_t, 8> ackReads_{};
  std::array<uint8_t, kSlotBytes> image_{};  // the request a module works on
  std::array<uint8_t, kSlotBytes> asTaken_{};  // the same before the module answered
};

}  // namespace sim
