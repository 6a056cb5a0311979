// The host mailbox codes with two meanings (0x91, 0x92, 0xA1, 0xA2): a mixed sequence of
// commands against the default unit, each reaching its own far side whatever the
// commands before it left in the mailbox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames.h"
#include "access/audio_cmds.h"
#include "access/channel_cmds.h"
#include "access/host_play_rec.h"
#include "access/host_service.h"
#include "access/host_udp_service.h"
#include "access/sdram_tests.h"
#include "access/settings.h"
#include "sim/board_linux.h"
#include "sim/host_audio.h"
#include "sim/host_channels.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

constexpr uint32_t kStorageBoard = 0xA9FE0003;  // 169.254.0.3

class HostSharedCodesTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    InstallSim("host.sdram.faults = 40:1");
    frames_ = &Frames::Install();
  }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  sim::HostAudio& Audio() { return *Sim().Find<sim::HostAudio>(); }
  // Reads table 0 of module 0, channel 0; its first byte.
  int TableRead() {
    std::vector<int32_t> first(512, -1), second(256, -1);
    RdChTable(0, 0, 0, first, second);
    return first[0];
  }
  // A version request to the storage board's Linux: the reply's status byte, -1 none.
  int UdpVersion() {
    std::vector<uint8_t> request(64, 0), reply(64, 0xEE);
    request[1] = 0x01;
    return QmmServUdp(kStorageBoard, 1979, request, 64, reply, 64, 200, 0) > 0 ? reply[0] : -1;
  }

  Frames* frames_ = nullptr;
};

TEST_F(HostSharedCodesTest, AMixedSequenceReachesEachCommandsOwnFarSide) {
  Channels().Table(0).written[0] = 0x5C;
  const std::vector<uint8_t> block = {7, 8, 9};

  CodPlay(0, 0, 1, 0x1000, -1, 2);  // leaves 1 (the field count) at byte 6
  EXPECT_EQ(TableRead(), 0x5C) << "a table read after a playback start";
  AudWrReg(0x10, 0x5A);
  CopyToDpr(3, 16, block, 0);
  HostDwlCmd(1, 3, 0, 0);
  EXPECT_EQ(TableRead(), 0x5C) << "a table read after a download step";
  HostShellCmd("");
  CodPlay(0, 3, 2, 0x2000, -1, 2);
  EXPECT_EQ(UdpVersion(), 0);
  HostShellCmd("ls");
  CodRec(1, 1, 0x3000, -1, 2);
  CodPlay(0, 0, 1, 0x1000, -1, 2);
  HostDwlEnd(100);
  int value = -1;
  AudRdReg(0x10, value);
  HostShellCmd("mount -o remount,ro /");
  CodPlayEx(0, 4, 1, 0x4000, -1, 2, 1, 0, 0, 0);
  EXPECT_EQ(TableRead(), 0x5C) << "a table read after an extended start";
  EXPECT_TRUE(frames_->shots.empty()) << "no command was refused";

  EXPECT_EQ(Audio().Register(0x10), 0x5A) << "the audio write reached its register";
  EXPECT_EQ(value, 0x5A);
  EXPECT_EQ(Services().ShellLines(), (std::vector<std::string>{"", "ls", "mount -o remount,ro /"}));
  const auto& starts = Services().CodecStarts();
  ASSERT_EQ(starts.size(), 5u);
  const int codes[] = {0xA1, 0xA1, 0xA0, 0xA1, 0xA1};
  const int modules[] = {0, 3, -1, 0, 4};  // byte 4 of the playback starts
  for (size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i].code, codes[i]) << i;
    if (modules[i] >= 0) {
      EXPECT_EQ(starts[i].At(4), modules[i]) << i;
    }
  }
  ASSERT_EQ(Services().Downloads().size(), 1u);
  EXPECT_EQ(Services().Downloads()[0].stream, block);
  EXPECT_TRUE(Services().Downloads()[0].ended);
  EXPECT_EQ(Services().UdpRequests().size(), 1u);

  // 0x92 without parameters is still the SDRAM test, and it finds the fault.
  Press({"F9", "x"});
  QmmSdramTest();
  EXPECT_TRUE(frames_->Shown(24, 3, "Wack ErSta:  92 01", 15, 12));
  EXPECT_NE(Row(1).find("SDRAM error"), std::string::npos) << Row(1);
}

}  // namespace
