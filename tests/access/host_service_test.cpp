// Downloads to the host board's Linux, shell lines and the FPGA configuration hand-over,
// against the simulated host processor.
#include "access/host_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "sim/host_channels.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

// Fixture for the host service commands, checked through the downloads, shell lines and reboots
// that the simulated host services record, and through the frames shown.
class HostServiceTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  // Uses the same fixed Frames arguments as the other host fixtures, so every message check here
  // looks at the same place.
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }

  Frames* frames_ = nullptr;
};

// A shell line starts at mailbox byte 4. A 300-character line is cut to 249 characters, at bytes 4
// to 252, followed by a 0 at byte 253 (4 + 249). Byte 254 must keep its marker.
TEST_F(HostServiceTest, ALongShellLineIsCutTo249CharactersAndEndedBy0) {
  std::string line(300, ' ');
  for (size_t i = 0; i < line.size(); ++i) line[i] = char('a' + i % 26);
  DprWr8(254, 0xEE);
  HostShellCmd(line);
  EXPECT_EQ(DprRd8(4), 'a');
  EXPECT_EQ(DprRd8(252), uint8_t(line[248]));
  EXPECT_EQ(DprRd8(253), 0);
  EXPECT_EQ(DprRd8(254), 0xEE) << "nothing past the end mark";
  ASSERT_EQ(Services().ShellLines().size(), 1u);
  EXPECT_EQ(Services().ShellLines()[0], line.substr(0, 249));

  // A short line of 21 characters ends with its 0 at byte 25 (4 + 21). Bytes 2 and 3 are left at
  // 0.
  HostShellCmd("mount -o remount,rw /");
  EXPECT_EQ(Services().ShellLines().back(), "mount -o remount,rw /");
  EXPECT_EQ(DprRd8(2), 0);
  EXPECT_EQ(DprRd8(3), 0);
  EXPECT_EQ(DprRd8(25), 0);
  EXPECT_TRUE(frames_->shots.empty());
}

// With the host silent, the shell line gives up after 500 ms and shows the timeout. The queued key
// answers that message.
TEST_F(HostServiceTest, AShellLineWaits500Ms) {
  InstallSim("host.cpu = silent");
  Press({"F9"});
  HostShellCmd("ls");
  EXPECT_TRUE(Shown("Timo 500mS "));
}

// A 1024-byte header, with the path at 308 and the script name at 564, goes in two 512-byte
// halves. The 700-byte file follows in blocks of 512 and 188. Each block is first copied to
// mailbox offset 16 and then announced with its count and stream offset.
TEST_F(HostServiceTest, ADownloadCarriesHeaderAndFileToTheHostAndEndsWithItsScript) {
  std::vector<uint8_t> header(1024);
  std::strcpy(reinterpret_cast<char*>(&header[308]), "/tmp/Pkg_Q4m.tar.gz");
  std::strcpy(reinterpret_cast<char*>(&header[564]), "Pkg.sh");
  std::vector<uint8_t> file(700);
  for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t(i * 7);

  CopyToDpr(512, 16, header, 0);
  // Kind 1 opens the download, and byte 7 then reads 1.
  HostDwlCmd(1, 512, 0, 0);
  EXPECT_EQ(DprRd8(7), 1);
  CopyToDpr(512, 16, header, 512);
  HostDwlCmd(0, 512, 0, 512);
  for (int sent = 0; sent < int(file.size()); sent += 512) {
    const int n = std::min(512, int(file.size()) - sent);
    CopyToDpr(n, 16, file, sent);
    HostDwlCmd(0, n, 0, uint32_t(1024 + sent));
  }
  // After the last block, bytes 8 and 9 hold its count, 188, and bytes 12 to 15 hold its stream
  // offset, 1024 + 512 = 1536.
  EXPECT_EQ(DprRdLe(8, 2), 188u);
  EXPECT_EQ(DprRdLe(12, 4), 1536u);
  HostDwlEnd(1700);
  EXPECT_EQ(DprRd8(6), 1);

  ASSERT_EQ(Services().Downloads().size(), 1u);
  const auto& d = Services().Downloads()[0];
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(d.path, "/tmp/Pkg_Q4m.tar.gz");
  EXPECT_EQ(d.script, "Pkg.sh");
  std::vector<uint8_t> stream = header;
  stream.insert(stream.end(), file.begin(), file.end());
  EXPECT_EQ(d.stream, stream);

  EXPECT_EQ(Services().Reboots(), 0);
  // The check step leaves 10 at byte 6. It is also what makes the host reboot, once.
  HostDwlCheck();
  EXPECT_EQ(DprRd8(6), 10);
  EXPECT_EQ(Services().Reboots(), 1);
  EXPECT_TRUE(frames_->shots.empty());
}

// With the parameter bytes marked, a step with kind 5 clears bytes 2 to 6. It puts 1 at byte 7,
// the count 0x1FF at bytes 8 and 9, 0xABCD at bytes 10 and 11, and the offset at bytes 12 to 15,
// all little-endian. Byte 16 is left alone.
TEST_F(HostServiceTest, DownloadStepsFillTheirParameterBytes) {
  for (uint32_t o = 2; o <= 16; ++o) DprWr8(o, 0xEE);
  HostDwlCmd(5, 0x1FF, 0xABCD, 0x01020304);
  const uint8_t want[] = {0, 0, 0, 0, 0, 1, 0xFF, 0x01, 0xCD, 0xAB, 4, 3, 2, 1, 0xEE};
  for (uint32_t o = 2; o <= 16; ++o) EXPECT_EQ(DprRd8(o), want[o - 2]) << "byte " << o << " (kind 5 sends 1)";

  InstallSim("host.cpu = silent");
  for (uint32_t o = 2; o <= 7; ++o) DprWr8(o, 0xEE);
  // One key for each of the two timeout messages that follow.
  Press({"F9", "F9"});
  HostDwlEnd(3);
  // The message dumps the mailbox from byte 0: code 0xA2, then 0x80, bytes 2 to 5 cleared, 1 at
  // byte 6 and the marker at byte 7. The check step dumps the same bytes with 0x0A at byte 6 and
  // waits 100 ms.
  EXPECT_TRUE(Shown("Timo 3mS  A2 80 00 00 00 00 01 EE ")) << "bytes 2-5 cleared, 1 at byte 6, the given budget";
  HostDwlCheck();
  EXPECT_TRUE(Shown("Timo 100mS  A2 80 00 00 00 00 0A EE "));
}

// No block may reach mailbox byte 0x7FFD, and a copy may not read past its source buffer. A
// refused call shows a message and touches nothing. For example, 0x100 bytes placed at 0x7EFD end
// at 0x7FFC and are accepted, while one byte further is refused.
TEST_F(HostServiceTest, BlocksThatWouldRunIntoTheResetByteAreRefused) {
  std::vector<uint8_t> buf(0x8000, 0x77);
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string message;  // "" when accepted
  } cases[] = {
      {"CopyToDpr to the last bulk byte", [&buf] { CopyToDpr(0x100, 0x7FFD - 0x100, buf, 0); }, ""},
      {"CopyToDpr one byte further",
       [&buf] { CopyToDpr(0x100, 0x7FFE - 0x100, buf, 0); }, "CopyToDpr - Count out of range: 256"},
      {"CopyToDpr past its buffer", [&buf] { CopyToDpr(16, 16, buf, 0x8000 - 15); },
       "CopyToDpr - Count out of range: 16"},
      {"CopyToDpr negative", [&buf] { CopyToDpr(-1, 16, buf, 0); }, "CopyToDpr - Count out of range: -1"},
      {"HostDwlCmd at the limit", [] { HostDwlCmd(0, 0x7FFD - 16, 0, 0); }, ""},
      {"HostDwlCmd past it", [] { HostDwlCmd(0, 0x7FFE - 16, 0, 0); }, "HostDwlCmd - Count out of range: 32750"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string trace = "r" + std::to_string(n++) + ".trc";
    InstallSim("trace = " + trace);
    frames_->shots.clear();
    // A key is queued only for cases that expect a message, because only those wait.
    if (!c.message.empty()) Press({"x"});
    c.call();
    if (c.message.empty()) {
      EXPECT_TRUE(frames_->shots.empty());
      EXPECT_FALSE(TraceAccesses(trace).empty());
    } else {
      EXPECT_TRUE(Shown(c.message));
      EXPECT_TRUE(TraceAccesses(trace).empty());
    }
    // Even the accepted cases must never touch 0x7FFD.
    for (const std::string& l : TraceAccesses(trace)) ASSERT_NE(l.substr(0, 5), "07FFD") << l;
  }
}

// The codec modules' side of the hand-over: a module whose request arrived (0x25 at area
// address 32) answers 0x55 at 35 after it has been asked a few times.
class DwnFromBufTest : public HostServiceTest {
 protected:
  // The host answers code 0x55 with the module from byte 2 and the block from byte 4. A module in
  // the mask whose area holds 0x25 at 32 gets 0x55 at 35 from its third ask onward. Each answer
  // copies 32 bytes of that block of the area to mailbox bytes 16 to 47.
  void Answering(int modules) {
    sim::HostChannels* ch = Sim().Find<sim::HostChannels>();
    Sim().Find<sim::HostCpu>()->On(0x55, [this, ch, modules](sim::Unit& u) {
      const int m = int(u.Peek(2, 1)), block = int(u.Peek(4, 1));
      auto& area = ch->ChannelArea(m);
      if ((modules >> m & 1) && area[32] == 0x25 && ++asked_[m] >= 3) area[35] = 0x55;
      for (uint32_t i = 0; i < 32; ++i) u.Poke(16 + i, 1, area[size_t(block * 32) + i]);
      return uint8_t(0);
    });
  }
  // Number of asks for each module, counted only while its request is present.
  std::map<int, int> asked_;
};

TEST_F(DwnFromBufTest, TheModulesOfTheMaskGetTheirFlagAndAreAwaited) {
  Answering(0x25);
  // Of mask 0xE5, only modules 0, 2 and 5 get a request. Byte 36 of each area holds that module's
  // bit of the flags 0x04, so module 2 gets 1 and modules 0 and 5 get 0. The second argument is
  // also kept in gFpgaRbfConf.
  DwnFromBuf(0xE5, 0x04);  // modules 0, 2 and 5 (6 and 7 are not served)
  EXPECT_EQ(G.gFpgaRbfConf, 4);
  auto& ch = *Sim().Find<sim::HostChannels>();
  const uint8_t want0[] = {0x25, 0, 2, 0x55, 0, 0xFF};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ch.ChannelArea(0)[size_t(32 + i)], want0[i]) << i;
  EXPECT_EQ(ch.ChannelArea(2)[36], 1) << "bit 2 of the flags";
  EXPECT_EQ(ch.ChannelArea(5)[36], 0);
  EXPECT_EQ(ch.ChannelArea(1)[32], 0) << "not in the mask";
  EXPECT_EQ(ch.ChannelArea(6)[32], 0) << "only modules 0 to 5";
  EXPECT_EQ(asked_[0], 3) << "the wait ended with the first pass all answered";
  EXPECT_TRUE(frames_->shots.empty());
}

}  // namespace
