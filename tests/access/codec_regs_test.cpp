// Single codec registers through the tunnel and the simulated codec modules.
#include "access/codec_regs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "access/host_mailbox.h"
#include "codec_support.h"
#include "platform/scripted_keys.h"
#include "access/settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Same bench as the multi-register tests: every tunnel exchange lands in sent_ before the
// simulated module answers it.
class CodecRegsTest : public CodecTest {};

TEST_F(CodecRegsTest, ReadsGiveBackWhatWritesStoredOnBothGenerations) {
  // Each pass reinstalls the unit so the registers start empty, then repeats the same calls with
  // gEnN4M at 0 and at 1.
  for (int n4m : {0, 1}) {
    Install("");
    G.gEnN4M = n4m;
    std::string text;
    WrCod(0x0123, 0x0A, 2);
    RdCod(0x0123, text, 2);
    EXPECT_EQ(text, "0A") << n4m;
    RdCod(0x0123, text, 3);
    EXPECT_EQ(text, "00") << "each module has registers of its own";

    WrCod16(0x0200, 0x34, 0x12, 2);
    RdCod16Hex(0x0200, text, 2);
    EXPECT_EQ(text, "1234") << n4m;
    // Only the low 16 bits of 0x1ABCD are kept, so the register reads back as low 0xCD and high
    // 0xAB.
    WrCod16W(0x0202, 0x1ABCD, 2);
    int low = -1, high = -1;
    RdCod16(0x0202, low, high, 2);
    EXPECT_EQ(low, 0xCD);
    EXPECT_EQ(high, 0xAB);
    EXPECT_TRUE(frames_->shots.empty());
    for (const TunnelSent& s : sent_) {
      // Only the read frames, opcodes 11 and 9, are checked; the writes carry data as well.
      if (s.frame[0] == 11 || s.frame[0] == 9) {
        EXPECT_EQ(s.Out(), 8) << "every read names the address in 4 bytes";
      }
    }
  }
}

TEST_F(CodecRegsTest, FrameLengthsOfTheSixteenBitOperations) {
  G.gEnN4M = 0;
  WrCod16(0x2440, 0x11, 0x22, 1);
  G.gEnN4M = 1;
  WrCod16(0x2440, 0x11, 0x22, 1);
  int low = 0, high = 0;
  RdCod16(0x2440, low, high, 1);
  ASSERT_EQ(sent_.size(), 3u);
  // On N3M the address goes as two bytes after the four-byte head, and a write expects 2 bytes
  // back.
  EXPECT_EQ(sent_[0].frame, (Bytes{8, 0, 1, 0, 0x40, 0x24, 0x11, 0x22}));
  EXPECT_EQ(sent_[0].Back(), 2);
  // On N4M the same write carries a four-byte address, so the frame grows to 10 bytes.
  EXPECT_EQ(sent_[1].frame, (Bytes{8, 0, 1, 0, 0x40, 0x24, 0, 0, 0x11, 0x22}));
  EXPECT_EQ(sent_[2].frame, (Bytes{9, 0, 1, 0, 0x40, 0x24, 0, 0}));
  // The 16-bit read expects 10 bytes back on N4M, and the reply gives low 0x11 and high 0x22.
  EXPECT_EQ(sent_[2].Back(), 10);
  EXPECT_EQ(high << 8 | low, 0x2211);
}

TEST_F(CodecRegsTest, ThirtyTwoBitRegistersOnN4m) {
  G.gEnN4M = 1;
  WrCod32(0x44000010, int32_t(0xCAFE1234), 4);
  ASSERT_EQ(sent_.size(), 1u);
  // Opcode 19 carries the four-byte address, then the value low byte first.
  EXPECT_EQ(sent_[0].frame, (Bytes{19, 0, 1, 0, 0x10, 0, 0, 0x44, 0x34, 0x12, 0xFE, 0xCA}));
  int32_t v = 0;
  RdCod32(0x44000010, v, 4);
  EXPECT_EQ(uint32_t(v), 0xCAFE1234u);
  // The 32-bit read expects 12 bytes back.
  EXPECT_EQ(sent_[1].Back(), 12);
  // The register file is byte-addressed: the word's halves and bytes read back as parts.
  std::string text;
  RdCod16Hex(0x44000012, text, 4);
  EXPECT_EQ(text, "CAFE");
  RdCod(0x44000010, text, 4);
  EXPECT_EQ(text, "34");
}

TEST_F(CodecRegsTest, ThirtyTwoBitRoutinesAreRefusedOnN3m) {
  // On N3M each 32-bit routine shows a refusal and waits for one key, so a key is queued before
  // each call.
  G.gEnN4M = 0;
  Press({"a"});
  WrCod32(0x10, 5, 0);
  EXPECT_TRUE(Shown("WrCod32 not available on N3M"));
  int32_t v = 0x5555;
  Press({"a"});
  RdCod32(0x10, v, 0);
  EXPECT_TRUE(Shown("RdCod32 not available on N3M"));
  EXPECT_EQ(v, 0x5555) << "left unset";
  Press({"a"});
  WrCod32_BCast(0x10, 5, 0xFF);
  EXPECT_TRUE(Shown("WrCod32_BCast not available on N3M"));
  EXPECT_EQ(Host().CommandsRun(), 0) << "nothing sent";
  EXPECT_EQ(Keys().Left(), 0u) << "one key each";
}

TEST_F(CodecRegsTest, ABadAcknowledgeIsShownAndOneMoreKeyAwaited) {
  // Module 2, bit 2 of the mask, answers with acknowledge code 0x21.
  Install("codec.bad_ack = 0x04\ncodec.bad_ack.code = 0x21");
  G.gEnN4M = 1;
  Regs().SetReg(2, 0x30, 4, 0x11223344);
  std::string text;
  int low = 0, high = 0;
  int32_t v = 0;
  struct Case {
    const char* message;
    std::function<void()> call;
  } cases[] = {
      {"WrCod - Bad DPRAM ACK!", [] { WrCod(0x30, 1, 2); }},
      {"WrCod16 - Bad DPRAM ACK!", [] { WrCod16(0x30, 1, 2, 2); }},
      {"WrCod32 - Bad DPRAM ACK!", [] { WrCod32(0x30, 1, 2); }},
      {"RdCod - Bad DPRAM ACK!", [&] { RdCod(0x30, text, 2); }},
      {"RdCod16 - Bad DPRAM ACK!", [&] { RdCod16(0x30, low, high, 2); }},
      {"RdCod32 - Bad DPRAM ACK!", [&] { RdCod32(0x30, v, 2); }},
  };
  // Three keys go in per call and one must remain, because the routine reads the error line's key
  // and one more; Read then drains the leftover so the next case starts with none.
  for (const Case& c : cases) {
    frames_->shots.clear();
    Press({"a", "b", "c"});
    c.call();
    EXPECT_TRUE(Shown(c.message)) << c.message;
    EXPECT_EQ(Keys().Left(), 1u) << c.message << ": the error line's key and one more";
    Keys().Read();
  }
  EXPECT_EQ(Regs().Reg(2, 0x30, 4), 0x11223344u) << "a refused write changes nothing";

  // Without the second key the routine keeps waiting.
  Press({"a"});
  EXPECT_THROW(WrCod(0x30, 1, 2), plat::KeysExhausted);
}

TEST_F(CodecRegsTest, AnAbsentModuleGivesABadAcknowledgeAndAllOnes) {
  // Modules 0 to 3 are fitted; module 5 is not.
  Install("codec.modules = 0x0F");
  std::string text;
  WrCod(0x10, 0x77, 1);
  RdCod(0x10, text, 1);
  EXPECT_EQ(text, "77");
  Press({"a", "b"});
  // Module 5 is outside 0x0F, so the read gets a bad acknowledge, takes both keys and gives the
  // text FF.
  RdCod(0x10, text, 5);
  EXPECT_TRUE(Shown("RdCod - Bad DPRAM ACK!"));
  EXPECT_EQ(text, "FF") << "the reply is returned whatever the acknowledge said";
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(CodecRegsTest, TheBroadcastWritesTheRegisterOfEveryModuleOfTheMask) {
  G.gEnN4M = 1;
  // Mask 0x81 selects modules 0 and 7, and every other module's register must stay 0.
  WrCod32_BCast(0x100, 0x0A0B0C0D, 0x81);
  for (int m = 0; m < 8; ++m)
    EXPECT_EQ(Regs().Reg(m, 0x100, 4), (m == 0 || m == 7) ? 0x0A0B0C0Du : 0u) << "module " << m;
  EXPECT_TRUE(frames_->shots.empty());
  // The mailbox as the command left it: size, mask, timeout, then the op-19 frame up to
  // the error bytes from 16.
  EXPECT_EQ(DprRd8(0), 0x72);
  EXPECT_EQ(DprRd8(2) | DprRd8(3) << 8, 12) << "size";
  EXPECT_EQ(DprRd8(4), 0x81) << "mask";
  // Timeout 500 is stored as F4 01, low byte first, as the error line below shows it too.
  EXPECT_EQ(DprRd8(5) | DprRd8(6) << 8, 500) << "timeout";
  Bytes frame;
  for (uint32_t i = 8; i < 16; ++i) frame.push_back(uint8_t(DprRd8(i)));
  EXPECT_EQ(frame, (Bytes{19, 0, 1, 0, 0x00, 0x01, 0, 0}));
  EXPECT_TRUE(sent_.empty()) << "not through the tunnel";

  // A module of the mask that is not fitted is reported by its error byte.
  Install("codec.modules = 0x01");
  G.gEnN4M = 1;
  Press({"F9"});
  // Mask 0x03 asks for modules 0 and 1 with only module 0 fitted: module 0 is written, and the
  // error line shows the head 72 00 0C 00 03 F4 01, the frame start 13 00 01, then the error bytes
  // with FF in module 1's place.
  WrCod32_BCast(0x100, 5, 0x03);
  EXPECT_EQ(Regs().Reg(0, 0x100, 4), 5u);
  EXPECT_TRUE(Shown("WrCmdNMM Cmd:72 00 0C 00 03 F4 01  13 00 01   N3MErr:00 FF 00 00 00 00 00 00 "));
}

}  // namespace
