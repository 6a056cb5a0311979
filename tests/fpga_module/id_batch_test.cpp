// ID batch files: the lines of a batch into the EEPROM image, the reading stops and the
// final checks, and the loader's screen in the program's folder.
#include "fpga_module/id_batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "error_lines.h"
#include "fixture.h"
#include "id_batch_support.h"
#include "platform/paths.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the batch parser on lines held in memory and turns its notes into strings, so a test
// compares them with one list.
class IdBatchTest : public Q3mTest {
 protected:
  // The lines' notes, each "!" + text for one shown until a key.
  Lines Parse(const Lines& lines, int batch = -1) {
    batch_ = batch;
    // The parser may change batch_, since a "#S" line names the default batch when none is wanted.
    ParseIdBatch(lines, image_, batch_, read_);
    Lines notes;
    // "!" marks notes that wait for a key.
    for (const IdBatchRead::Note& n : read_.notes) notes.push_back((n.wait ? "!" : "") + n.text);
    return notes;
  }
  // Data lines of addresses 0 to n - 1, each storing 0x11.
  static Lines Filler(int n) {
    Lines l;
    // Decimal 17 is 0x11.
    for (int a = 0; a < n; ++a) l.push_back(BatchLine(a, "17"));
    return l;
  }
  static Lines With(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  }

  EeprImage image_{};
  int batch_ = -1;
  IdBatchRead read_;
};

TEST_F(IdBatchTest, DataLinesStoreNumbersAndStringFields) {
  struct Case {
    const char* line;
    std::vector<int> bytes;  // from offset 44
  } numbers[] = {
      {"2C: 1 ' product", {1}}, {"2C: &H01", {1}},  {"2C: 01", {1}},  {"2C: 0x01", {0}}, {"2C:  -3", {-3}},
      {"2C: &hfe'x", {0xFE}},   {"2C:", {0}},       {"2C: 12abc", {12}}, {"2c: 7", {7}},
      {"2C: *3\"AB\"  tail", {'A', 'B', 0}},        {"2C: * 2.6 \"xy\"", {'x', 'y', 0}},
  };
  for (const Case& c : numbers) {
    image_.fill(0x55);
    // With no batch section in the lines, every parse ends on this note.
    EXPECT_EQ(Parse(With(Filler(44), {c.line, "#E"}))[0], "Selected batch not found (-1) - Last Batch found=0")
        << c.line;
    for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(image_[44 + i], c.bytes[i]) << c.line << " byte " << i;
    EXPECT_EQ(image_[44 + c.bytes.size()], 0x55) << c.line << ": only the line's bytes";
  }

  image_.fill(0x55);
  // 32 bytes from 0x0C: four letters, then zeros up to offset 43.
  EXPECT_EQ(Parse(With(Filler(12), {"0C: *32\"NAME\""}))[0], "Selected batch not found (-1) - Last Batch found=0");
  EXPECT_EQ(std::vector<int>(image_.begin() + 12, image_.begin() + 16), (std::vector<int>{'N', 'A', 'M', 'E'}));
  for (int i = 16; i < 44; ++i) EXPECT_EQ(image_[size_t(i)], 0) << i;
  EXPECT_EQ(image_[44], 0x55);

  image_.fill(0x55);
  // A string longer than its field is cut to leave room for a 0, and the note waits for a key.
  const Lines notes = Parse(With(Filler(12), {"0C: *4\"NAME\"", "10: 9"}));
  EXPECT_EQ(notes[0], "!String too long! 4 4");
  EXPECT_EQ(std::vector<int>(image_.begin() + 12, image_.begin() + 17), (std::vector<int>{'N', 'A', 'M', 0, 9}))
      << "cut to three letters and a 0; reading goes on";
}

TEST_F(IdBatchTest, ALineThatCannotBeReadStopsTheReading) {
  struct Case {
    Lines lines;
    const char* note;
  } cases[] = {
      {{"00: 1", "02: 1"}, "Bad value for address! 1 2"},
      {{"00: 1", "#B3"}, "Comment for batch missing!"},
      {{"#B2 two", "00: 1", "#E", "#N100 107"}, "Serial number Separator (:) not found!"},
      {{"00: 1", "01 1"}, "Separator (:) not found!"},
      {{"00: *4\"AB"}, "String data not found!"},
      // The largest string field a number can give does not wrap the count round.
      {With(Filler(10), {"0A: *99999999999\"x\""}), "Data beyond offset 255 at address 10"},
      {With(Filler(254), {"FE: *3\"AB\""}), "Data beyond offset 255 at address 254"},
      {With(Filler(256), {"100: 1"}), "Data beyond offset 255 at address 256"},
  };
  for (const Case& c : cases) {
    image_.fill(0x55);
    // This batch section would be found if the reading went on past the bad line.
    const Lines notes = Parse(With(c.lines, {"#S2", "#B2 found", "#N1-2"}));
    ASSERT_GE(notes.size(), 1u) << c.note;
    EXPECT_EQ(notes[0], c.note);
    EXPECT_EQ(read_.description, "Undefined") << c.note << ": nothing after the stop is read";
    EXPECT_EQ(read_.first, 0) << c.note;
    EXPECT_EQ(read_.ok, 0) << c.note;
  }
  // This is the image left by the last case, whose filler covers all 256 bytes.
  for (int32_t b : image_) EXPECT_EQ(b, 0x11) << "the full image, and nothing stored past it";
}

TEST_F(IdBatchTest, OnlyTheWantedBatchAndTheCommonPartAreRead) {
  const Lines lines = {"' batches", "#X: 2", "#S5",      "#B4 Four", "#N40-49", "01: 4", "#B5   Five  five ",
                       "#N50-59",   "01: 5", "#Bx Junk", "nonsense", "#N1-2",   "#E",    "02: 6"};
  image_[10] = image_[11] = 2;
  // The expected size comes from bytes 10 and 11, 2 * 256 + 2 = 514. Only addresses 0, 1 and 2
  // were read.
  EXPECT_EQ(Parse(lines), (Lines{"Bad Number of byte processed 3 (Exp 514)", "Last Processed Line: 02: 6"}))
      << "bytes 10 and 11 are those of the image before";
  EXPECT_EQ(batch_, 5) << "#S names the default";
  EXPECT_EQ(read_.description, "Five  five");
  EXPECT_EQ(read_.first, 50);
  EXPECT_EQ(read_.last, 59);
  EXPECT_EQ(std::vector<int>(image_.begin(), image_.begin() + 4), (std::vector<int>{2, 5, 6, 0}))
      << "#X is a data line (of address 0); the malformed line of batch 'x' went unread";

  // A wanted batch ignores "#S"; the description stays "Undefined" when it is missing.
  image_ = {};
  EXPECT_EQ(Parse(lines, 7),
            (Lines{"Bad value for address! 1 2", "Selected batch not found (7) - Last Batch found=0"}));
  EXPECT_EQ(read_.description, "Undefined");
  EXPECT_EQ(read_.first, 0);
  EXPECT_EQ(batch_, 7);
}

TEST_F(IdBatchTest, FinalChecksTheByteCountAndTheBatch) {
  // Dropping the last data line leaves one byte short.
  Lines lines = CodecBatchFile();
  lines.pop_back();  // 107 bytes for a size of 108
  EXPECT_EQ(Parse(lines), (Lines{"Bad Number of byte processed 107 (Exp 108)", "Last Processed Line: " + lines.back()}));
  EXPECT_EQ(read_.ok, 0);

  EXPECT_EQ(Parse(CodecBatchFile()), Lines{});
  EXPECT_EQ(read_.ok, 1);
  EXPECT_EQ(batch_, 3);
  EXPECT_EQ(read_.description, "Batch three");
  EXPECT_EQ(image_[49], 3);

  // Without "#S" no batch is wanted, so both sections are skipped and address 49 is never read.
  lines = BatchFileLines(1, 108, "N", {{7, "Seven", 1, 2}, {8, "Eight", 1, 2}});
  EXPECT_EQ(Parse(lines), (Lines{"Bad value for address! 49 50", "Selected batch not found (-1) - Last Batch found=8"}));
  EXPECT_EQ(batch_, -1);
  EXPECT_EQ(read_.ok, 0);
}

TEST_F(IdBatchTest, TheLoaderReadsInTheProgramFolderAndWaitsOnItsFaults) {
  namespace fs = std::filesystem;
  Lines lines = CodecBatchFile();
  // 33 letters for a 32-byte field.
  for (std::string& l : lines)
    if (l.starts_with("0C:")) l = "0C: *32\"" + std::string(33, 'N') + "\"";
  // Dropping the last three lines leaves addresses 0 to 104, so 105 bytes.
  lines.resize(lines.size() - 3);
  WriteBatchFile(progDir_ + "/Tq27nID.dat", lines);
  fs::create_directories(root_ + "/elsewhere");
  // The loader must find the file in the program folder even when the current folder is elsewhere.
  ASSERT_TRUE(plat::ChDir(plat::WinPath(root_ + "/elsewhere")));

  EeprImage image{};
  int batch = -1, first = -1, last = -1, ok = -1;
  std::string description;
  ErrorLineLog& errors = ErrorLineLog::Install();
  Press({"a", "b"});  // the name cut short, the final fault
  TQ27m_LoadIdBatch("Tq27nID.dat", image, batch, description, first, last, ok);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(errors.shown, Lines{"String too long! 33 32"});
  // The loader leaves the current folder at the program folder.
  EXPECT_TRUE(fs::equivalent(plat::HostPath(plat::CurDir()), progDir_));
  EXPECT_EQ(Row(2).substr(0, 17), "Load Tq27nID.dat ");
  EXPECT_EQ(Row(4).substr(0, 43), "Bad Number of byte processed 105 (Exp 108) ");
  EXPECT_EQ(Row(5).substr(0, 27), "Last Processed Line: 68: 0 ");
  EXPECT_EQ(image[42], 'N');
  // 12 + 31 = 43, so the 0 closes the name.
  EXPECT_EQ(image[43], 0) << "the name cut to 31 letters";
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(batch, 3);
  EXPECT_EQ(description, "Batch three");
  EXPECT_EQ(first, 100);
  EXPECT_EQ(last, 107);

  // A missing file reads as an empty one.
  Press({"a"});
  batch = -1;
  TQ27m_LoadIdBatch("Tq27lID.dat", image, batch, description, first, last, ok);
  EXPECT_EQ(Row(4).substr(0, 50), "Selected batch not found (-1) - Last Batch found=0");
  EXPECT_EQ(description, "Undefined");
  // first, last and ok sum to 0.
  EXPECT_EQ(first + last + ok, 0);
}

}  // namespace
