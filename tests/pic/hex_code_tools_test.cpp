// The reader against HEX files that real tools wrote: programs assembled with gpasm
// (gputils) and a binary converted with srec_cat (srecord). The tools run in the test's
// folder; a missing tool skips its test.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "fixture.h"
#include "hex_support.h"
#include "pic/hex_code.h"
#include "pic_test_data.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "settings/global_vars.h"

namespace fs = std::filesystem;

namespace {

bool IsHex(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// The bytes that an assembler listing's object code column places, by byte address. The
// location column counts words on the word-wide PICs and bytes on the PIC18; a 4-digit
// object word lies in memory low byte first, a 2-digit object is one byte.
std::map<int, int> ListedBytes(const std::string& listing, bool wordAddressed) {
  std::vector<std::string> lines;
  EXPECT_TRUE(plat::ReadLines(listing, lines)) << listing;
  std::map<int, int> bytes;
  int at = -1;  // byte address of the next object, -1 before the first location
  for (const std::string& line : lines) {
    if (line.rfind("SYMBOL TABLE", 0) == 0) break;
    if (line.size() < 7) continue;
    const std::string loc = line.substr(0, line.find(' '));
    if (IsHex(loc) && loc.size() >= 4 && loc.size() <= 6) {
      at = std::stoi(loc, nullptr, 16) * (wordAddressed ? 2 : 1);
    } else if (line.compare(0, 7, "       ") != 0) {
      continue;  // neither a located line nor an object continuation
    }
    std::stringstream object(line.substr(7, 14));
    std::string token;
    while (object >> token) {
      if (!IsHex(token) || at < 0) break;
      const int value = std::stoi(token, nullptr, 16);
      if (token.size() == 4) {
        bytes[at] = value & 0xFF;
        bytes[at + 1] = value >> 8;
        at += 2;
      } else if (token.size() == 2) {
        bytes[at++] = value;
      }
    }
  }
  return bytes;
}

class HexCodeToolsTest : public Q3mTest {
 protected:
  void SetUp() override {
    Q3mTest::SetUp();
    plat::SetProgramRunner({});  // these tests start the real tools
  }

  // The tool's full path, or "" after recording why the test is skipped.
  std::string Tool(const std::string& name, const std::string& package) {
    std::string tool = hextest::FindTool(name);
    if (tool.empty()) missing_ = name + " not found on PATH (install the " + package + " package)";
    return tool;
  }

  // Assembles a source of the data folder in the test's folder; "" when gpasm is missing.
  std::string Assemble(const std::string& source) {
    std::string gpasm = Tool("gpasm", "gputils");
    if (gpasm.empty()) return "";
    fs::copy_file(kPicTestData / source, source);
    EXPECT_EQ(plat::RunProgram(gpasm, {"-q", "-a", "inhx32", source}), 0) << "gpasm " << source;
    return source.substr(0, source.rfind('.'));
  }

  // The image's pages by base, after checking that each base is unique.
  std::map<int, int> PagesByBase() {
    std::map<int, int> pages;
    for (int p = 1; p <= G.gHexCode_Nline; ++p) EXPECT_TRUE(pages.emplace(G.gHexCodeAdd(p), p).second);
    return pages;
  }

  // Every listed byte stands in the image, and every other byte of a page the listing
  // touches is erased fill.
  void ExpectListedImage(const std::map<int, int>& listed, int oddFill) {
    std::map<int, int> pages = PagesByBase();
    std::set<int> listedPages;
    for (auto [address, value] : listed) {
      const int base = address & ~0x3F;
      listedPages.insert(base);
      ASSERT_TRUE(pages.count(base)) << std::hex << "no page at 0x" << base;
      EXPECT_EQ(G.gHexCode(pages[base], address & 0x3F), value) << std::hex << "byte 0x" << address;
    }
    for (int base : listedPages) {
      for (int b = 0; b < 64; ++b) {
        if (listed.count(base + b)) continue;
        EXPECT_EQ(G.gHexCode(pages[base], b), (b & 1) ? oddFill : 0xFF) << std::hex << "byte 0x" << base + b;
      }
    }
  }

  std::string missing_;
};

#define SKIP_IF_MISSING(expr)             \
  do {                                    \
    if ((expr).empty()) {                 \
      GTEST_SKIP() << missing_;           \
    }                                     \
  } while (0)

TEST_F(HexCodeToolsTest, WordWideProgramLoadsIntoTheListedPages) {
  const std::string name = Assemble("pic16f1.asm");
  SKIP_IF_MISSING(name);
  ASSERT_TRUE(GetHexCode(name + ".hex", 0)) << "no key is pressed: a message would stop here";

  const std::map<int, int> listed = ListedBytes(name + ".lst", true);
  ASSERT_GT(listed.size(), 50u);
  ExpectListedImage(listed, 0x3F);
  // Vectors, the application start, the table's two pages, the end of the flash, and the
  // user ID and configuration words at word 0x8000 (byte 0x10000).
  std::set<int> bases;
  for (auto [base, page] : PagesByBase()) bases.insert(base);
  EXPECT_EQ(bases, (std::set<int>{0x0000, 0x0400, 0x0440, 0x7FC0, 0x10000}));

  SaveHexCodeTxt();
  std::vector<std::string> got, want;
  ASSERT_TRUE(plat::ReadLines("Hexcode.txt", got));
  ASSERT_TRUE(plat::ReadLines((kPicTestData / "pic16f1_hexcode.txt").string(), want));
  EXPECT_EQ(got, want);
}

TEST_F(HexCodeToolsTest, ByteWideProgramLoadsIntoTheListedPages) {
  const std::string name = Assemble("pic18.asm");
  SKIP_IF_MISSING(name);
  ASSERT_TRUE(GetHexCode(name + ".hex", 1));

  const std::map<int, int> listed = ListedBytes(name + ".lst", false);
  ASSERT_GT(listed.size(), 30u);
  ExpectListedImage(listed, 0xFF);
  // The configuration bytes are not in the listing's object column: their page comes
  // from the extended address 0x0030.
  std::set<int> bases;
  for (auto [base, page] : PagesByBase()) bases.insert(base);
  EXPECT_EQ(bases, (std::set<int>{0x0000, 0x0800, 0x0840, 0xF00000, 0x300000}));
}

TEST_F(HexCodeToolsTest, ConvertedBinaryLoadsWith16ByteRecordsOnly) {
  const std::string srec = Tool("srec_cat", "srecord");
  SKIP_IF_MISSING(srec);
  std::vector<int> data;
  {
    std::ofstream bin("app.bin", std::ios::binary);
    for (int i = 0; i < 100; ++i) data.push_back((i * 7 + 3) & 0xFF), bin.put(char(data.back()));
  }
  ASSERT_EQ(plat::RunProgram(srec, {"app.bin", "-binary", "-offset", "0x400", "-o", "app16.hex", "-intel",
                                    "-obs=16"}),
            0);
  ASSERT_EQ(plat::RunProgram(srec, {"app.bin", "-binary", "-offset", "0x400", "-o", "app32.hex", "-intel"}), 0);

  ASSERT_TRUE(GetHexCode("app16.hex", 0));
  ASSERT_EQ(G.gHexCode_Nline, 2);
  EXPECT_EQ(G.gHexCodeAdd(1), 0x0400);
  EXPECT_EQ(G.gHexCodeAdd(2), 0x0440);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(G.gHexCode(1 + i / 64, i % 64), data[size_t(i)]) << "byte " << i;
  EXPECT_EQ(G.gHexCode(2, 36), 0xFF);
  EXPECT_EQ(G.gHexCode(2, 37), 0x3F);

  // The tool's default of 32 bytes a record is refused at the first data record.
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("app32.hex", lines));
  ASSERT_GE(lines.size(), 2u);
  ASSERT_EQ(lines[1].substr(0, 3), ":20");
  auto& errors = hextest::ErrorLines::Install();
  Press({"x", "x"});
  EXPECT_FALSE(GetHexCode("app32.hex", 0));
  // The error line shows what fits of the 75-character record.
  EXPECT_EQ(errors.shown, (std::vector<std::string>{("Bad nbr of data in HexCode: " + lines[1]).substr(0, 77),
                                                    "No end of dat in Hexcode!"}));
  EXPECT_EQ(G.gHexCode_Nline, 0);
}

}  // namespace
