/*
 * Routes the host's audio codec register commands either to the audio board, when the unit has
 * one, or to a local byte map, and answers the picture memory compare. Attach registers every
 * command with the host CPU. The 0x92 and 0x9B writes, like a picture access, first bring the
 * recorder up to date through path_. Compare also makes the recordings current before it reads the
 * two ranges burst by burst.
 */
#include "sim/host_audio.h"

#include <string>

#include "sim/audio_board.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"

namespace sim {

uint8_t& HostAudio::Register(int address) {
  // Without a board the address is masked to 16 bits, so a higher address aliases its low 16 bits.
  // The map's operator[] creates a byte as 0 on first touch.
  return board_ ? board_->Register(address) : regs_[address & 0xFFFF];
}

void HostAudio::WriteRegister(int address, uint8_t value) {
  if (board_) board_->WriteRegister(address, value);
  else regs_[address & 0xFFFF] = value;
}

// Without a board, a read is that same map lookup, which also creates the entry.
uint8_t HostAudio::ReadRegister(int address) { return board_ ? board_->ReadRegister(address) : Register(address); }

void HostAudio::Attach(Unit& unit) {
  // board_ stays null when no AudioBoard is found, and that selects the local map in all three
  // register methods.
  board_ = unit.Find<AudioBoard>();
  if (HostServices* services = unit.Find<HostServices>())
    services->OnPictureAccess([this](Unit& u) { recorder_.CatchUp(u, *this, path_); });
  HostCpu* cpu = unit.Find<HostCpu>();
  if (!cpu) return;
  // This handler is chosen only when the request wrote bytes 2 to 4; any other 0x92 goes to the
  // SDRAM test's form in host_blocks.cpp.
  cpu->OnForm(
      0x92, [](const HostCpu& c, Unit&) { return c.WroteAll(2, 4); },
      [this](Unit& u) {
        recorder_.CatchUp(u, *this, path_);
        WriteRegister(int(u.Peek(2, 2)), Byte(u, 4));
        return uint8_t(0);
      });
  cpu->On(0x93, [this](Unit& u) {
    u.Poke(4, 1, ReadRegister(int(u.Peek(2, 2))));
    return uint8_t(0);
  });
  cpu->On(0x9B, [this](Unit& u) {
    recorder_.CatchUp(u, *this, path_);
    // The address is built from byte 2 (low) and byte 4 (high). For example, bytes 2 = 0x10 and 4
    // = 0x03 give register 0x0310, which takes byte 3.
    WriteRegister(Byte(u, 2) | Byte(u, 4) << 8, Byte(u, 3));
    return uint8_t(0);
  });
  cpu->On(0x9A, [this](Unit& u) {
    path_.Report(u, *this);
    return uint8_t(0);
  });
  cpu->On(0x9D, [this](Unit&) {
    ++cmd9D_;
    return uint8_t(0);
  });
  cpu->On(0x9F, [this](Unit& u) {
    // Each 0x9F replaces the whole set. Both masks restart at 0 and take only bit 0 of each source
    // byte.
    modes_ = ChModes{Byte(u, 2), 0, 0};
    for (uint32_t i = 0; i < 8; ++i) {
      modes_.firstMask |= (Byte(u, 16 + i) & 1) << i;
      modes_.secondMask |= (Byte(u, 24 + i) & 1) << i;
    }
    return uint8_t(0);
  });
  cpu->On(0xFD, [this](Unit& u) { return Compare(u); });
}

// 4-7: first burst address; 8-11: second; 12-15: length in bursts.
uint8_t HostAudio::Compare(Unit& u) {
  HostServices* services = u.Find<HostServices>();
  const uint32_t a = u.Peek(4, 4), b = u.Peek(8, 4), n = u.Peek(12, 4);
  // Only the over-length case raises a protocol fault; a missing HostServices is answered
  // kBadRequest without one.
  if (!services || n > kMaxCompareBursts) {
    if (n > kMaxCompareBursts) u.ProtocolFault(Name(), "compare of " + std::to_string(n) + " bursts, above 128 MB");
    return kBadRequest;
  }
  services->PictureAccess(u);  // the recordings under way, this board's among them
  // A zero length compares nothing and answers 0, yet it is still counted.
  ++compares_;
  // The first burst pair that differs ends the loop with kDifferent.
  for (uint32_t k = 0; k < n; ++k)
    if (services->Hbuf().Read(a + k) != services->Hbuf().Read(b + k)) return kDifferent;
  return 0;
}

}  // namespace sim
