// The host-to-codec link check on the simulated unit: the status words it shows and
// clears, the toggled PMA parameter of the host board lane and its duty cycle, and the
// settings back at their defaults on every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eye_support.h"
#include "transceiver/link_menus.h"

namespace {

class LinkCheckTest : public EyeTest {
 protected:
  // The values written to the PR1 field (0x41C, 6 bits) of a host board channel.
  std::vector<uint32_t> Pr1Writes(int channel) {
    std::vector<uint32_t> out;
    for (const sim::GxBlock::Access& a : Fpga().HostGx()->Accesses())
      if (a.write && a.channel == channel && a.offset == 0x41C) out.push_back(a.value & 0x3F);
    return out;
  }
  // A row without its trailing blanks.
  std::string Trimmed(int row) const {
    std::string r = Row(row);
    return r.substr(0, r.find_last_not_of(' ') + 1);
  }
  bool Showed(int row, const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      if (s.RowText(row).substr(0, text.size()) == text) return true;
    return false;
  }
};

TEST_F(LinkCheckTest, ItShowsAndClearsTheStatusWordsOfItsSelector) {
  Install("fpga.link.status = 1 22 333 4444 A5A5A5A5 FFFFFFFF");
  Press({"z", "Q"});
  TQ27m_Chk_Q4mN4m_Lnk(1);
  EXPECT_TRUE(Showed(1, "TQ27m_Chk_Q4mN4m_Lnk"));
  const char* words[] = {" A:00000001", " B:00000022", " C:00000333", " D:00004444", " E:A5A5A5A5", " F:FFFFFFFF"};
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(Showed(3 + k, words[k])) << k;
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(Host().Space().Read(0xFF201404 + 64 * k, 4), 0u) << "Z: " << k;
  EXPECT_EQ(Row(3).substr(0, 11), " A:00000000");
  EXPECT_EQ(Row(10).substr(0, 21), " <L> Lch.........:  6");
  EXPECT_EQ(Row(12).substr(0, 21), " <0> Val0........: -2");
  EXPECT_EQ(Row(15).substr(0, 21), " <E> Enable......:  0");
  // Another selector's module: codec module 2 through the tunnel.
  Tq27m_Wr32(0x0202, 0x1404 + 64 * 5, 0x77);
  Press({"q"});
  TQ27m_Chk_Q4mN4m_Lnk(0x0202);
  EXPECT_EQ(Row(8).substr(0, 11), " F:00000077");
}

TEST_F(LinkCheckTest, EnabledEachPassWritesVal1OnceThenVal0CycleLengthPlusOneTimes) {
  struct Case {
    std::vector<std::string> keys;  // after the screen opens
    int channel;
    std::vector<uint32_t> pass;
  } cases[] = {
      {{"E"}, 13, {0x23, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22}},
      {{"D", "0", "Enter", "E"}, 13, {0x23, 0x22}},
      {{"D", "-4", "Enter", "E"}, 13, {0x23}},
      {{"L", "2", "Enter", "0", "7", "Enter", "1", "4", "Enter", "D", "1", "Enter", "E"}, 5, {0x04, 0x07, 0x07}},
  };
  for (const Case& c : cases) {
    Fpga().HostGx()->RecordAccesses(true);
    for (const std::string& k : c.keys) Press({k});
    PressAt(NowMs() + 200, "Q");
    TQ27m_Chk_Q4mN4m_Lnk(0x0300);
    const std::vector<uint32_t> writes = Pr1Writes(c.channel);
    ASSERT_GE(writes.size(), 2 * c.pass.size()) << "at least two passes: " << c.pass.size();
    ASSERT_EQ(writes.size() % c.pass.size(), 0u) << "whole passes";
    for (size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i], c.pass[i % c.pass.size()]) << i;
  }
  // A cycle far beyond the prompt's range: a key still ends the pass, after a whole
  // number of 256 writes.
  Fpga().HostGx()->RecordAccesses(true);
  Press({"D", "1", "0", "0", "0", "0", "0", "Enter", "E", "Q"});
  TQ27m_Chk_Q4mN4m_Lnk(1);
  const std::vector<uint32_t> longPass = Pr1Writes(13);
  EXPECT_EQ(longPass.size(), 1u + 256u);
  EXPECT_EQ(Keys().Left(), 0u);
  // Without Enable nothing is written; Enable twice switches it off again.
  Fpga().HostGx()->RecordAccesses(true);
  Press({"E", "E"});
  PressAt(NowMs() + 200, "Q");
  TQ27m_Chk_Q4mN4m_Lnk(1);
  EXPECT_TRUE(Pr1Writes(13).size() < 24) << "at most the passes between the two keys";
  const size_t seen = Pr1Writes(13).size();
  Fpga().HostGx()->RecordAccesses(true);
  PressAt(NowMs() + 200, "Q");
  TQ27m_Chk_Q4mN4m_Lnk(1);
  EXPECT_TRUE(Pr1Writes(13).empty()) << seen;
}

TEST_F(LinkCheckTest, EveryCallStartsFromTheDefaults) {
  Press({"L", "3", "Enter", "N", "1", "Enter", "0", "5", "Enter", "1", "-7", "Enter", "D", "0", "Enter", "E", "Q"});
  TQ27m_Chk_Q4mN4m_Lnk(1);
  EXPECT_TRUE(Showed(23, "Lch? 3"));
  EXPECT_TRUE(Showed(23, "Param Nbr 0=PO1 1=PO2 2=PR1 3=PR2 4=VOD 5=DCG 6=ACG 7=VGA ? 1"));
  EXPECT_TRUE(Showed(23, "Duty Cycle (0-255)? 0"));
  const std::vector<std::string> changed = {" <L> Lch.........:  3", " <N> Param Nbr...:  1", " <0> Val0........:  5",
                                            " <1> Val1........: -7", " <D> Cycle Length:  0", " <E> Enable......:  1"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Trimmed(10 + i), changed[size_t(i)]);
  Press({"Q"});
  TQ27m_Chk_Q4mN4m_Lnk(1);
  const std::vector<std::string> defaults = {" <L> Lch.........:  6", " <N> Param Nbr...:  2", " <0> Val0........: -2",
                                             " <1> Val1........: -3", " <D> Cycle Length:  10", " <E> Enable......:  0"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Trimmed(10 + i), defaults[size_t(i)]);
}

}  // namespace
