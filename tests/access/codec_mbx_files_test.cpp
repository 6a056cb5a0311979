// Version, information, file transfer, scripts, reboot and the FPGA configuration slots
// of the codec modules over the codec-board mailbox.
#include "access/codec_mbx_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/codec_mbx_cmds.h"
#include "access/codec_mbx_req.h"
#include "access/window.h"
#include "codec_mbx_support.h"
#include "access/settings.h"

namespace {

// Mixing in i >> 8 makes 256-byte stretches differ, so a block stored at the wrong offset would
// not compare equal.
std::vector<uint8_t> Pattern(int n, int seed) {
  std::vector<uint8_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = uint8_t((i * 31 + seed) ^ (i >> 8));
  return v;
}

class CodecMbxFilesTest : public MbxTest {
 protected:
  // A stream in 512-byte blocks, the first one starting it.
  void SendStream(const std::vector<uint8_t>& stream) {
    for (size_t at = 0; at < stream.size(); at += 512) {
      const int n = int(std::min<size_t>(512, stream.size() - at));
      VMbxWrBuf(n, 0, std::span<const uint8_t>(stream.data() + at, size_t(n)));
      VFileCtl(at == 0 ? 1 : 0, n, 0, uint32_t(at));
      VSndCmd(VCmd::File, 0);
    }
  }
  // The configuration transfer as the update tools run it: name, start, blocks, end.
  void SendConfig(const std::string& name, const std::vector<uint8_t>& file) {
    std::vector<uint8_t> field(64, 0);
    std::copy(name.begin(), name.end(), field.begin());
    VMbxWr(64, kVRbfNameOffset, field);
    VRbfCtl(kVRbfStart, 0, 0, 0, 0);
    VSndCmd(VCmd::RbfSlots, 0);
    for (size_t at = 0; at < file.size(); at += 512) {
      const int n = int(std::min<size_t>(512, file.size() - at));
      const uint32_t sum = VMbxWr(n, kVRbfDataOffset, std::span<const uint8_t>(file.data() + at, size_t(n)));
      VRbfCtl(0, n, 0, uint32_t(at), sum);
      VSndCmd(VCmd::RbfSlots, 2000);
    }
    VRbfCtl(kVRbfEnd, 0, 0, 0, 0);
    VSndCmd(VCmd::RbfSlots, 10000);
  }
};

TEST_F(CodecMbxFilesTest, VersionAndInformationTexts) {
  Install("codec.version = 01.02.03.04.20\ncodec.versions = 3:81.02-19/11/20\n"
          "codec.info = 00 01 0A FF 10 20 30 40");
  VSelMod(0);
  // The first two fields keep their dot, and the last three follow a dash joined by slashes.
  // Module 3 has its own version text.
  EXPECT_EQ(VRdVersion(), "01.02-03/04/20");
  VSelMod(3);
  EXPECT_EQ(VRdVersion(), "81.02-19/11/20");
  // Each information byte is printed in hex followed by a space. Slot bytes 0, 2 and 3 show code
  // 33 with two zero bytes.
  EXPECT_EQ(VRdInfo(), "00 01 0A FF 10 20 30 40 ");
  const auto slot = Mbx().Slot(3, 4);
  EXPECT_EQ((std::vector<uint8_t>{slot[0], slot[2], slot[3]}), (std::vector<uint8_t>{33, 0, 0}));
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodecMbxFilesTest, BoardLevelVersionAndTheModulesVersionsInTheirSlots) {
  Install("codec.modules = 0x13\ncodec.board.version = 0C.01.20.01.15\ncodec.booting = 0x02", 0x13);
  // Module mask 0x13 fits modules 0, 1 and 4. A page cache of -1 makes the next access choose its
  // page again.
  G.gNmmPageCache = -1;
  VSelMod(kVSelBoard);
  EXPECT_EQ(VRdVersion(), "0C.01-20/01/15");
  // Each module answered in its own slot: 0x90, ACK 0, version, boot flag.
  for (int m : {0, 1, 4}) {
    // Each slot is read straight through the port, on page 1 at the slot's address, eight
    // auto-incremented bytes. Module 1, bit 1 of the booting mask, shows 0 in the last byte, and
    // the others show 1.
    VSetPage(1);
    VSetAddInc(VMbxSlotAddr(m));
    std::vector<int> b;
    for (int i = 0; i < 8; ++i) b.push_back(PortRd8(G.gModBasPort(m)));
    EXPECT_EQ(b, (std::vector<int>{0x90, 0, 0x81, 0x07, 0x20, 0x03, 0x12, m == 1 ? 0 : 1})) << m;
  }
  EXPECT_EQ(Mbx().Slot(2, 1)[0], 0) << "module 2 is not fitted";
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodecMbxFilesTest, AFileSentInBlocksArrivesWhole) {
  VSelMod(6);
  const std::vector<uint8_t> file = Pattern(1300, 5);
  for (size_t at = 0; at < file.size(); at += 512) {
    const int n = int(std::min<size_t>(512, file.size() - at));
    VMbxWrBuf(n, 0, std::span<const uint8_t>(file.data() + at, size_t(n)));
    VFileCtl(at == 0 ? 1 : 0, n, 0, uint32_t(at));
    VSndCmd(VCmd::File, 0);
  }
  const auto& mod = Fw().Mod(6);
  EXPECT_EQ(mod.file, file);
  // 1300 bytes go in blocks of 512, 512 and 276.
  EXPECT_EQ(mod.fileBlocks, 3);
  // A new first block starts a new file.
  VMbxWrBuf(4, 0, file);
  VFileCtl(1, 4, 0, 0);
  VSndCmd(VCmd::File, 0);
  EXPECT_EQ(mod.file, std::vector<uint8_t>(file.begin(), file.begin() + 4));
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodecMbxFilesTest, ScriptsAndReboot) {
  // The one fault the simulated module will log is declared first. Running before any header is
  // refused with acknowledge 0x08, and its report waits for the x.
  ExpectProtocolFaults({"script run on a stream without a valid file header"});
  VSelMod(2);
  Press({"x"});
  EXPECT_FALSE(VRunScript("", 100)) << "no file header taken yet";
  EXPECT_TRUE(Shown("nMod=2 Cmd 0x22 Bad ACK: 0x08"));
  frames_->shots.clear();

  // A package header (command word 12, path and script) and three bytes of file.
  std::vector<uint8_t> stream(1027, 0);
  // The header takes the first 1024 bytes, with command word 12 at byte 4, the path at 308 and the
  // script name at 564. The file's three bytes follow; 1027 bytes make three blocks.
  stream[0] = 1, stream[3] = 4, stream[4] = 12;
  const std::string path = "/tmp/upd_1.tar.gz", script = "upd.sh";
  std::copy(path.begin(), path.end(), stream.begin() + 308);
  std::copy(script.begin(), script.end(), stream.begin() + 564);
  stream[1024] = 7, stream[1026] = 9;
  SendStream(stream);
  // An empty name runs the header's script; a name runs that script instead.
  EXPECT_TRUE(VRunScript("", 100));
  EXPECT_TRUE(VRunScript("install_fw.sh", 100));
  EXPECT_EQ(Fw().Mod(2).scripts, (std::vector<std::string>{"upd.sh", "install_fw.sh"}));
  EXPECT_EQ(Fw().Mod(2).files.at(path), (std::vector<uint8_t>{7, 0, 9}));
  const auto slot = Mbx().Slot(2, 20);
  // "install_fw.sh" is 13 characters, plus its NUL, 14.
  EXPECT_EQ(slot[4] | slot[5] << 8, 14) << "the text and its NUL";
  EXPECT_EQ(slot[19], 0);
  EXPECT_TRUE(VReboot());
  EXPECT_EQ(Fw().Mod(2).reboots, 1);
  EXPECT_EQ(Mbx().Slot(2, 3)[2], 10);
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodecMbxFilesTest, AConfigurationTransferFillsASlotCheckingEachBlock) {
  ExpectProtocolFaults({"slot 32, not 0 to 31"});
  // A "-" leaves slot 1 empty, so the new image goes there. 1500 bytes make three blocks.
  Install("codec.fpga.slots = N4M_A.rbf.gz - N4M_B.rbf.gz\ncodec.fpga.default = TQ27N_FACTORY");
  VSelMod(1);
  const std::vector<uint8_t> rbf = Pattern(1500, 9);
  SendConfig("N4M_NEW.rbf.gz", rbf);
  const auto& mod = Fw().Mod(1);
  EXPECT_EQ(mod.slots[1].name, "N4M_NEW.rbf.gz") << "the first free slot";
  EXPECT_EQ(mod.slots[1].data, rbf);
  EXPECT_EQ(mod.rbfBlocks, 3);
  EXPECT_TRUE(frames_->shots.empty());

  EXPECT_EQ(VGetSlotCfg(0), "N4M_A.rbf.gz");
  EXPECT_EQ(VGetSlotCfg(1), "N4M_NEW.rbf.gz");
  EXPECT_EQ(VGetSlotCfg(3), "");
  EXPECT_EQ(VGetSlotCfg(31), "") << "32 slots";
  bool acked = false;
  // Ids are asked without the extension and end in a NUL. 1 means in a slot, 3 in a slot and
  // running, and 0 not found; acked tells whether the module answered.
  EXPECT_EQ(VChkRbfId(std::string("N4M_NEW") + '\0', acked), 1) << "in a slot, not running";
  EXPECT_TRUE(acked);
  EXPECT_EQ(VChkRbfId(std::string("N4M_B") + '\0'), 1);
  EXPECT_EQ(VChkRbfId(std::string("N4M_C") + '\0'), 0);
  EXPECT_EQ(VChkRbfId(std::string("N4M_B.rbf.gz") + '\0'), 0) << "asked by its id, without the extension";

  // A selection runs from the next reboot.
  EXPECT_EQ(VGetFpgaName(), "TQ27N_FACTORY");
  // A selection changes the running image only after VReboot. A full slot name also selects, and
  // DEFAULT goes back to the default image.
  VSelRbfCfg(std::string("N4M_B") + '\0', 0);
  EXPECT_EQ(VGetFpgaName(), "TQ27N_FACTORY");
  VReboot();
  EXPECT_EQ(VGetFpgaName(), "N4M_B.rbf.gz");
  EXPECT_EQ(VChkRbfId(std::string("N4M_B") + '\0'), 3) << "in a slot and running";
  VSelRbfCfg(std::string("N4M_A.rbf.gz") + '\0', 0);  // a slot's name as it stands
  VReboot();
  EXPECT_EQ(VGetFpgaName(), "N4M_A.rbf.gz");
  VSelRbfCfg(std::string("DEFAULT") + '\0', 0);
  VReboot();
  EXPECT_EQ(VGetFpgaName(), "TQ27N_FACTORY");
  Press({"x"});
  // An unknown id is refused with acknowledge 0x03, and slot 32 with 0x05.
  VSelRbfCfg(std::string("N4M_C") + '\0', 0);
  EXPECT_TRUE(Shown("nMod=1 Cmd 0x27 Bad ACK: 0x03"));

  Press({"x"});
  VGetSlotCfg(32);
  EXPECT_TRUE(Shown("nMod=1 Cmd 0x27 Bad ACK: 0x05"));

  // A query that is not acknowledged says so.
  Install("codec.mbx.silent = 0x02");
  VSelMod(1);
  Press({"x"});
  VChkRbfId(std::string("N4M_B") + '\0', acked);
  EXPECT_FALSE(acked);
}

TEST_F(CodecMbxFilesTest, ABlockWithAWrongSumIsRefused) {
  ExpectProtocolFaults({"configuration block sum"});
  VSelMod(0);
  const std::vector<uint8_t> block = Pattern(100, 1);
  std::vector<uint8_t> name(64, 0);
  name[0] = 'X';
  VMbxWr(64, kVRbfNameOffset, name);
  VRbfCtl(kVRbfStart, 0, 0, 0, 0);
  VSndCmd(VCmd::RbfSlots, 0);
  const uint32_t sum = VMbxWr(100, kVRbfDataOffset, block);
  Press({"x"});
  // The sum is one too high, so the block is refused with acknowledge 0x02 and not stored. The
  // same block with the sum VMbxWr returned is taken.
  VRbfCtl(0, 100, 0, 0, sum + 1);
  VSndCmd(VCmd::RbfSlots, 2000);
  EXPECT_TRUE(Shown("nMod=0 Cmd 0x27 Bad ACK: 0x02"));
  EXPECT_TRUE(Fw().Mod(0).rbfIn.data.empty()) << "the block was not taken";
  VRbfCtl(0, 100, 0, 0, sum);
  VSndCmd(VCmd::RbfSlots, 2000);
  EXPECT_EQ(Fw().Mod(0).rbfIn.data, block);
}

TEST_F(CodecMbxFilesTest, ClearingTheSlotsNeedsTheGuardWords) {
  ExpectProtocolFaults({"slot clearing without its guard words"});
  Install("codec.fpga.slots = A B C");
  VSelMod(5);
  // The request puts both guard words at bytes 4 and 8. Only the selected module's slots are
  // cleared.
  VClrSlotCfg();
  const auto req = Mbx().Slot(5, 12);
  EXPECT_EQ((std::vector<uint8_t>(req.begin() + 4, req.end())),
            (std::vector<uint8_t>{0x54, 0x4F, 0x4C, 0x53, 0x21, 0x52, 0x4C, 0x43}))
      << "both guard words low byte first";
  for (int s = 0; s < 3; ++s) EXPECT_EQ(VGetSlotCfg(s), "") << s;
  EXPECT_EQ(Fw().Mod(4).slots[0].name, "A") << "another module keeps its slots";

  // Wrong words: the module refuses and keeps its slots.
  VSelMod(4);
  Press({"x"});
  VReqStart(VCmd::RbfSlots);
  // The same request, built by hand with one bit of the second guard word changed, is refused with
  // acknowledge 0x04.
  VReqPut(2, kVRbfClear, 1);
  VReqPut(3, 0, 1);
  VReqPut(4, kVClrSlotGuard1, 4);
  VReqPut(8, kVClrSlotGuard2 ^ 0x100, 4);
  VReqRun(12, 0, 0, kVRbfTimeout);
  EXPECT_TRUE(Shown("nMod=4 Cmd 0x27 Bad ACK: 0x04"));
  EXPECT_EQ(Fw().Mod(4).slots[2].name, "C");
}

}  // namespace
