// The multicast hash filter: the bits of groups, the checksum lines, the saved table and
// the table loaded into a simulated module's stream core, where it lets looped streams
// to its groups through and stops the others.
#include "ip/mcast_hash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../transceiver/xcvr_support.h"
#include "access/tq27m_xcvr.h"
#include "core_log.h"
#include "ip/sfp_streaming.h"
#include "platform/paths.h"

namespace {

// Adds the simulated module's stream cores to the transceiver fixture, together with a register
// log that is built on demand.
class McastHashTest : public XcvrTest {
 protected:
  sim::StreamCores& Cores() { return *Mod().cores; }
  CoreLog& Log() {
    // Each call builds a new log on the module's register space and drops the old one, so the log
    // records only writes made after the call; the table test calls it after each Install.
    log_ = std::make_unique<CoreLog>(Regs().Space(kXcvrModule), Cores());
    return *log_;
  }
  std::unique_ptr<CoreLog> log_;
};

TEST_F(McastHashTest, TheChecksumLinesAndPlacesOfAGroup) {
  // The two groups differ only in the top bit of the second byte, which the multicast MAC mapping
  // drops, so both must give the same checksum lines, indexes and masks.
  for (const std::array<uint8_t, 4>& group : {std::array<uint8_t, 4>{239, 0, 5, 1}, {239, 128, 5, 1}}) {
    Screen().Cls();
    Screen().Locate(5, 3);
    std::array<uint8_t, 4> indexes{};
    std::array<uint32_t, 4> masks{};
    Xcvr_McastHashCrc(group, indexes, masks);
    // The first line prints at the cursor set above, row 5 column 3, and the second at column 1 of
    // the next row, which leaves the cursor on row 7; the trailing spaces are part of the printed
    // text.
    EXPECT_EQ(Text(5, 3, 17), "CRC = A4C331BB   ");
    EXPECT_EQ(Text(6, 1, 17), "FCS = 44CE3C5B   ");
    EXPECT_EQ(Screen().CsrLin(), 7);
    // Four table word indexes, each with a one-bit mask; word 2, for example, takes bit 27,
    // 0x08000000.
    EXPECT_EQ(indexes, (std::array<uint8_t, 4>{2, 9, 22, 26})) << int(group[1]);
    EXPECT_EQ(masks, (std::array<uint32_t, 4>{0x08000000, 0x10000000, 0x00004000, 0x00000010})) << int(group[1]);
  }
}

TEST_F(McastHashTest, GroupsAddTheirBitsToTheTable) {
  McastTable table;
  table.fill(0x5A5A5A5A);
  // A last argument of 1 clears the table before adding, since the 0x5A5A5A5A fill leaves no trace
  // in want; 0 ORs the group's bits into what is already there.
  McastHash("239.0.4.1", table, 1);
  McastHash("239.0.4.2", table, 0);
  McastHash("239.0.4.3", table, 0);
  // The three groups set twelve bits in all, and word 9 takes three of them (0x4000, 0x200, 0x80).
  McastTable want{};
  want[2] = 0x00000004;
  want[5] = 0x00001000;
  want[6] = 0x08000000;
  want[9] = 0x00004280;
  want[20] = 0x40000000;
  want[21] = 0x00004000;
  want[23] = 0x80000000;
  want[24] = 0x00000020;
  want[25] = 0x00000200;
  want[29] = 0x80000000;
  EXPECT_EQ(table, want);
  EXPECT_TRUE(Errors().empty());

  McastTable ones, allOnes;
  ones.fill(0xFFFFFFFF);
  allOnes.fill(0xFFFFFFFF);
  // With 0 nothing is cleared, so a table of all ones stays all ones.
  McastHash("239.1.2.3", ones, 0);
  EXPECT_EQ(ones, allOnes) << "clear 0 on a table of all ones";

  // A text refused counts as 0.0.0.0, after its message.
  KeysFor(1);
  McastTable zero{};
  // The three-part address is refused; its message waits for the one key queued above, and the
  // cleared table then holds the four bits of 0.0.0.0.
  McastHash("239.0.5", zero, 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"IPdat_to_32 Error - Bad format:239.0.5"});
  McastTable bits{};
  bits[2] = 1u << 17;
  bits[10] = 1u << 12;
  bits[16] = 1u << 10;
  bits[28] = 1u << 23;
  EXPECT_EQ(zero, bits);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(McastHashTest, TheTableIsSavedInTheProgramFolder) {
  namespace fs = std::filesystem;
  // Moving into a subfolder first shows that the save writes into the program folder and leaves
  // that folder as the current one.
  fs::create_directories(progDir_ + "/sub");
  ASSERT_TRUE(plat::ChDir("sub"));
  // The 2000 bytes of filler exceed the 768-byte table, so the size check below proves the file
  // was truncated and not overwritten in place.
  std::ofstream(progDir_ + "/hash.txt") << std::string(2000, 'x');
  McastTable table{};
  McastHash("239.0.4.1", table, 1);
  McastHash("239.0.4.2", table, 0);
  McastHash("239.0.4.3", table, 0);
  McastHashSave(table);
  EXPECT_EQ(plat::CurDir(), plat::ExePath()) << "the program folder stays current";
  std::ifstream in(progDir_ + "/hash.txt", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each line is a two-digit index, twelve spaces and eight hex digits, which makes 22 characters.
  ASSERT_EQ(file.size(), 32u * 24u) << "made anew: 32 lines of 22 characters and CR LF";
  EXPECT_EQ(file.substr(0, 24), "00            00000000\r\n");
  // Word 9 holds the same three bits, 0x00004280, as in the table test.
  EXPECT_EQ(file.substr(9 * 24, 24), "09            00004280\r\n");
  EXPECT_EQ(file.substr(31 * 24, 24), "31            00000000\r\n");
  EXPECT_TRUE(Errors().empty());

  fs::remove(progDir_ + "/hash.txt");
  // A folder under the file's name makes opening for writing fail; the error message uses up the
  // one queued key.
  fs::create_directories(progDir_ + "/hash.txt");
  KeysFor(1);
  McastHashSave(table);
  EXPECT_EQ(Errors(), std::vector<std::string>{"McastHashSave - Cannot write file: hash.txt"});
}

TEST_F(McastHashTest, TheTableIsLoadedWordByWord) {
  McastTable table{};
  // Every word is distinct (0x1000 + i), so the log shows which word went to which index.
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint32_t(0x1000 + i);
  for (int shift : {0, 1}) {
    Install("");
    CoreLog& log = Log();
    // Base 0x1340 is the core the fixture reads as core 1; a shift of 1 moves the index into the
    // second byte.
    TQ27m_WrHashTab(kXcvrModule << 8, 0x1340, shift, table);
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t i = 0; i < 32; ++i) {
      // Each word is an index write at base + 0x24, either 128 + i or that value shifted left by
      // 8, followed by its data at base + 0x30; for i = 31 the index is 159 or 0x9F00.
      want.emplace_back(0x1364, shift ? (128 + i) << 8 : 128 + i);
      want.emplace_back(0x1370, 0x1000 + i);
    }
    EXPECT_EQ(log.Pairs(), want) << shift;
    EXPECT_EQ(Cores().HashWord(1, shift ? 0x9F00 : 159), 0x101Fu);
  }
  // After the shifted pass, the core holds word 0, 0x1000, at index 0x8000, that is 128 << 8.
  EXPECT_EQ(Cores().HashWord(1, 0x8000), 0x1000u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(McastHashTest, ALoadedTableLetsItsGroupThroughTheLoop) {
  Xcvr_SfpPortUp(SfpPort::Sfp2, 2, 0);
  Xcvr_SfpPortUp(SfpPort::Sfp1, 1, 0);
  McastTable table{};
  McastHash("239.0.5.1", table, 1);
  TQ27m_WrHashTab(kXcvrModule << 8, 0x1340, 0, table);
  auto received = [&](int32_t group) {
    Screen().Cls();
    Xcvr_SfpStreamStart(SfpPort::Sfp1, 4, group, SfpMsgStyle::Loop, SfpStartPolicy::AtOnce);
    EXPECT_EQ(Row(1).substr(0, 24), "Start Streaming on SFP1!");
    const uint32_t before = Xcvr_RdDW(0x1358);
    // 5000 clock units are 5 ms, about 500 packets at 100 per ms, so "over 400" leaves a margin
    // while a stopped group gives exactly 0.
    Clock().Advance(5000);
    return Xcvr_RdDW(0x1358) - before;
  };
  EXPECT_GT(received(int32_t(0xEF000501)), 400u) << "239.0.5.1 passes";
  EXPECT_EQ(received(int32_t(0xEF000502)), 0u) << "239.0.5.2 is stopped";
  EXPECT_GT(received(int32_t(0xEF800501)), 400u) << "the same MAC address as 239.0.5.1";
}

}  // namespace
