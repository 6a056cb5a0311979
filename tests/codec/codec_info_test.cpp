// The codec modules' component versions, log download and temperature monitor against
// the simulated unit: the tunnel frames, the screens and the file the download writes.
#include "codec/codec_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../access/codec_support.h"
#include "host_files.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sim/codec_software.h"

namespace {

// Fixture on CodecTest that turns on the N4M and Q3M codecs and opens modules 0 to 7 before each
// test. Use runs Settings again after Install, so each installed scenario is tested with the same
// globals.
class CodecInfoTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    Settings();
  }
  void Settings() {
    G.gEnN4M = 1;
    G.gEnQ3M = 1;
    // First and last active module. With 0 and 7 the temperature screen fills rows 4 to 11, one
    // per module. Setting both to 0 leaves module 1's row blank.
    G.gMod0 = 0, G.gMod1 = 7;
  }
  void Use(const std::string& scenario) {
    Install(scenario);
    Settings();
  }
  // The frames of one code sent to the tunnel, as (module, bytes).
  std::vector<std::pair<int, std::vector<uint8_t>>> Sent(uint8_t op) const {
    // Frames keep the order they were sent in, so index 0 is the first request. An empty frame has
    // no code byte and is skipped.
    std::vector<std::pair<int, std::vector<uint8_t>>> out;
    for (const TunnelSent& s : sent_)
      if (!s.frame.empty() && s.frame[0] == op) out.push_back({s.Module(), s.frame});
    return out;
  }
  // The archive GetN4mCodecLog writes into the program folder, read as raw bytes so it can be
  // compared with the simulator's archive byte for byte.
  std::string LogFile() const { return ReadRaw(progDir_ + "/n4mcodec.log.tar.gz"); }
  // Rows 1 to 25 of the screen shown last, trailing blanks cut.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (int r = 1; r <= 25; ++r) {
      std::string t = Row(r);
      // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row
      // becomes empty rather than a run of blanks.
      t.erase(t.find_last_not_of(' ') + 1);
      out.push_back(t);
    }
    return out;
  }
};

using Bytes = std::vector<uint8_t>;

// Pads a name with NULs to 16 characters, the width the component rows print the name in: "x264"
// gets 12 NULs before its version.
std::string Name16(const std::string& name) { return name + std::string(16 - name.size(), '\0'); }

// Module b is module 1. The menu asks for part 1 first and lists it under the QolNetEnc heading,
// then part 0 under N4MCodec. The licence number picks the text: 0 gives GPL, 1 LGPL, 2 Qol.
TEST_F(CodecInfoTest, VersionsOfTheModuleTypedPartOneThenPartZero) {
  Use("codec.components.net = x264:1.2.3:1 Ffmpeg:200.0.17:0\n"
      "codec.components.codec = Qolcore:4.5.6:2\n");
  Press({"b", "Enter", "x"});
  ShowN4mCodecVersions();
  const auto frames = Sent(0x24);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], (std::pair<int, Bytes>{1, {0x24, 0xFF, 0x01, 0x0A}}));
  EXPECT_EQ(frames[1], (std::pair<int, Bytes>{1, {0x24, 0xFF, 0x00, 0x0A}}));
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ(rows[0], "QolNetEnc Version Module");
  EXPECT_EQ(rows[1], "------------------------");
  EXPECT_EQ(rows[2], "Enter Hardware Module Name [A-F]: ? b");
  EXPECT_EQ(rows[3], Name16("x264") + "  1. 2. 3 License: LGPL");
  // A major version of 200 prints as -56 because it is shown as a signed byte: 200 - 256 = -56.
  EXPECT_EQ(rows[4], Name16("Ffmpeg") + " -56. 0. 17 License: GPL");
  EXPECT_EQ(rows[5], "");
  EXPECT_EQ(rows[6], "N4MCodec Version Module");
  EXPECT_EQ(rows[7], "------------------------");
  EXPECT_EQ(rows[8], Name16("Qolcore") + "  4. 5. 6 License: Qol");
  EXPECT_EQ(rows[9], "");
}

// Letters a to f in either case give modules 0 to 5. G, a two-letter answer and an empty answer
// all fall back to module 0. The sent frames are cleared each round, so Sent sees only that
// round's two requests.
TEST_F(CodecInfoTest, ModuleLettersOfEitherCaseAndAnythingElseIsModuleA) {
  const std::vector<std::pair<std::string, int>> cases = {{"a", 0}, {"C", 2}, {"f", 5}, {"G", 0}, {"bb", 0}, {"", 0}};
  for (const auto& [answer, module] : cases) {
    sent_.clear();
    // An empty answer is made by pressing only Enter.
    if (!answer.empty()) Press({answer});
    Press({"Enter", "x"});
    ShowN4mCodecVersions();
    const auto frames = Sent(0x24);
    ASSERT_EQ(frames.size(), 2u) << answer;
    EXPECT_EQ(frames[0].first, module) << answer;
    EXPECT_EQ(frames[1].first, module) << answer;
  }
}

TEST_F(CodecInfoTest, AShippedModuleListsTheComponentsOfBothParts) {
  Press({"Enter", "x"});
  ShowN4mCodecVersions();
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ(rows[3], Name16("QolNetEnc") + "  1. 4. 2 License: Qol");
  EXPECT_EQ(rows[4], Name16("libsrt") + "  1. 4. 2 License: LGPL");
  EXPECT_EQ(rows[6], "N4MCodec Version Module");
  EXPECT_EQ(rows[8], Name16("N4MCodec") + "  3. 2. 7 License: Qol");
  EXPECT_EQ(rows[9], Name16("libavcodec") + "  58. 91. 100 License: LGPL");
  EXPECT_EQ(rows[10], Name16("x264") + "  0. 15. 7 License: GPL");
}

// With both lists empty each part prints only its two heading rows, so the codec heading moves up
// from row 6 to row 4. Licence number 3 has no text, so aa's entry gets no licence and bb follows
// on the same row, which bb's LGPL then ends.
TEST_F(CodecInfoTest, NoEntriesShowOnlyTheHeadingsAndAnUnknownLicenceGoesOnOnItsLine) {
  Use("codec.components.codec = \ncodec.components.net = \n");
  Press({"Enter", "x"});
  ShowN4mCodecVersions();
  std::vector<std::string> rows = Rows();
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4], "N4MCodec Version Module");
  EXPECT_EQ(rows[5], "------------------------");
  EXPECT_EQ(rows[6], "");

  Use("codec.components.codec = aa:1.0.0:3 bb:2.0.0:1\ncodec.components.net = \n");
  Press({"Enter", "x"});
  ShowN4mCodecVersions();
  rows = Rows();
  EXPECT_EQ(rows[6], Name16("aa") + "  1. 0. 0 " + Name16("bb") + "  2. 0. 0 License: LGPL");
}

// The reply holds 12 entries, c0 to c11, each with a patch equal to its index. Asked for 10, the
// call fills records 0 to 9 and returns 9, the index of the last record filled. With only three
// records it returns 2.
TEST_F(CodecInfoTest, AReplyOfMoreEntriesThanAskedGivesTheMostAsked) {
  std::string list;
  for (int i = 0; i < 12; ++i) list += "c" + std::to_string(i) + ":1.2." + std::to_string(i) + ":0 ";
  Use("codec.components.codec = " + list + "\n");
  std::vector<CodModuleVersion> records(12);
  EXPECT_EQ(VWrN4MCodecGetModuleVersion(2, 0, records, 10), 9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(records[9].name.data())), "c9");
  EXPECT_EQ(records[9].patch, 9);
  EXPECT_EQ(records[10].name[0], 0) << "past the most asked: untouched";
  std::vector<CodModuleVersion> three(3);
  EXPECT_EQ(VWrN4MCodecGetModuleVersion(2, 0, three, 10), 2) << "only what the records hold";
}

// The error names module 1, the one chosen by b. Each part's error pauses, F9 goes on, and that
// part stays empty, so both headings keep no entries. Called directly, F9 at the pause makes the
// call return -1, while F10 ends the program, checked with status 0.
TEST_F(CodecInfoTest, ABadAcknowledgePausesOnTheErrorLineAndLeavesThatPartEmpty) {
  Use("codec.bad_ack = 0x02\ncodec.components.codec = x:1.1.1:0\ncodec.components.net = y:1.1.1:0\n");
  Press({"b", "Enter", "F9", "F9", "x"});
  ShowN4mCodecVersions();
  EXPECT_TRUE(Shown("VWrN4MCodecGetModuleVersion - Bad Ack - nMod=1"));
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4], "N4MCodec Version Module");
  EXPECT_EQ(rows[6], "");
  std::vector<CodModuleVersion> records(10);
  Press({"F9"});
  EXPECT_EQ(VWrN4MCodecGetModuleVersion(1, 0, records, 10), -1);
  Press({"F10"});
  EXPECT_PROGRAM_END(VWrN4MCodecGetModuleVersion(1, 0, records, 10), 0);
}

// The first 0x34 frame asks with 0x00 for the archive to be packed; the next three ask with 0x01
// for its pieces, so 1300 bytes arrive as 512 + 512 + 276. Each piece prints its reply's byte at
// index 4 + 511 as a signed number: -1 on the first two, 0 on the last.
TEST_F(CodecInfoTest, LogDownloadWritesThePiecesAndShowsTheLastByteOfEach) {
  Press({"x"});
  GetN4mCodecLog();
  const auto frames = Sent(0x34);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0], (std::pair<int, Bytes>{0, {0x34, 0xFF, 0x00}}));
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(frames[i], (std::pair<int, Bytes>{0, {0x34, 0xFF, 0x01}}));
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ(rows[0], "Buffer[4+511]=" + std::string(14, ' ') + "-1");
  EXPECT_EQ(rows[1], "Buffer[4+511]=" + std::string(14, ' ') + "-1");
  EXPECT_EQ(rows[2], "Buffer[4+511]=" + std::string(14, ' ') + " 0");
  EXPECT_EQ(rows[3], "Done.");
  const auto& archive = Sim().Find<sim::CodecSoftware>()->Archive();
  EXPECT_EQ(archive.size(), 1300u);
  EXPECT_EQ(LogFile(), std::string(archive.begin(), archive.end()));
}

// The file is filled with 5000 bytes beforehand, so each case proves the download rewrites it to
// exactly the pieces received, whose bytes count up as i mod 256. Fail 2 hits the second get,
// since 0 is the pack, and keeps the first 512 bytes. A length of 600 is refused, and 0xFFFF
// prints as -1, its 16-bit signed value.
TEST_F(CodecInfoTest, LogDownloadEndsAtTheFirstFaultKeepingThePiecesBefore) {
  struct Case {
    const char* scenario;
    size_t fileBytes;
    const char* last;  // the last row printed
  } cases[] = {
      {"codec.log.bytes = 1024\n", 1024, "Done."},
      {"codec.log.fail = 2\n", 512, "Cmd Get - Bad Ack"},
      {"codec.log.bad_len = 600\n", 512, "Cmd Get - Bad length: 600"},
      {"codec.log.bad_len = 0xFFFF\n", 512, "Cmd Get - Bad length: -1"},
      {"codec.log.bytes = 0\n", 0, "Done."},
  };
  for (const Case& c : cases) {
    WriteRaw(progDir_ + "/n4mcodec.log.tar.gz", std::string(5000, 'o'));
    Use(c.scenario);
    Press({"x"});
    GetN4mCodecLog();
    const std::vector<std::string> rows = Rows();
    // Blank rows below the last printed line are stepped over to find that line.
    size_t n = rows.size();
    while (n > 0 && rows[n - 1].empty()) --n;
    ASSERT_GT(n, 0u) << c.scenario;
    EXPECT_EQ(rows[n - 1], c.last) << c.scenario;
    const std::string file = LogFile();
    EXPECT_EQ(file.size(), c.fileBytes) << c.scenario;
    for (size_t i = 0; i < file.size(); ++i)
      if (uint8_t(file[i]) != uint8_t(i)) {
        ADD_FAILURE() << c.scenario << " byte " << i;
        break;
      }
  }
  // The screen left is the last case's: an archive of no bytes still comes as one empty piece
  // marked 0.
  EXPECT_EQ(Rows()[0], "Buffer[4+511]=" + std::string(14, ' ') + " 0") << "an empty archive: one empty piece";
}

// A refused pack stops before any get, so only the 0x34 pack frame goes out and no file is
// written.
TEST_F(CodecInfoTest, APackRefusedCreatesNoFile) {
  Use("codec.log.fail = 0\n");
  Press({"x"});
  GetN4mCodecLog();
  EXPECT_EQ(Rows()[0], "Cmd tar - Bad Ack");
  EXPECT_EQ(Sent(0x34).size(), 1u);
  EXPECT_FALSE(plat::FileExists("n4mcodec.log.tar.gz"));
}

// Modules 3 and 5 get their own readings and show 50 and 52 on rows 7 and 9; the rest read 37. Row
// m + 4 holds module m, four modules to a base. 52 is drawn in colour 12, while 50 and 37 keep
// colour 10.
TEST_F(CodecInfoTest, TemperaturesOfTheModulesInTheirColours) {
  Use("fpga.temps = 3:53 5:55\n");
  // The key comes a second after now, so the monitor draws its readings before the key ends it. A
  // Left() of 0 shows the monitor read the key rather than leaving it queued.
  PressAt(NowMs() + 1000, "x");
  N4m_TempMonMenu();
  EXPECT_EQ(Keys().Left(), 0u) << "the key is consumed";
  EXPECT_EQ(Text(1, 1, 22), "Temperature Monitoring");
  EXPECT_EQ(Text(4, 1, 28), " 1 - N4M Base #1 - Module A ");
  EXPECT_EQ(Text(11, 1, 28), " 8 - N4M Base #2 - Module D ");
  EXPECT_EQ(Text(7, 31, 2), "50");
  EXPECT_EQ(Fg(7, 31), 10);
  EXPECT_EQ(Text(9, 31, 2), "52");
  EXPECT_EQ(Fg(9, 31), 12);
  for (int m : {0, 1, 2, 4, 6, 7}) {
    EXPECT_EQ(Text(m + 4, 31, 2), "37") << m;
    EXPECT_EQ(Fg(m + 4, 31), 10) << m;
  }
}

// In the two columns, a reading of 150 shows EE and -60 shows -5. With gMod0 and gMod1 both 0,
// only module 0 is active, so module 1's row stays blank.
TEST_F(CodecInfoTest, TemperatureTextFollowsTheZeroPaddedRules) {
  const std::vector<std::pair<std::string, std::string>> cases = {{"0:150", "EE"}, {"0:-60", "-5"}, {"0:55", "52"}};
  for (const auto& [temps, shown] : cases) {
    Use("fpga.temps = " + temps + "\n");
    G.gMod0 = G.gMod1 = 0;
    Press({"x"});
    N4m_TempMonMenu();
    EXPECT_EQ(Text(4, 31, 2), shown) << temps;
    EXPECT_EQ(Text(5, 31, 2), "  ") << "outside the active range";
  }
  EXPECT_EQ(N4mTempOfCode(460), 43);
  // 0x7FFFFFFF x 704 keeps -704 in its low 32 bits, which shifts to -1.
  EXPECT_EQ(N4mTempOfCode(0x7FFFFFFF), -274);
}

}  // namespace
