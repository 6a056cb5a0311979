// The I2C device dump and the I2C EEPROM dump, on the simulated module buses.
#include "fpga_module/i2c_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "eeprom_support.h"
#include "frames.h"
#include "menu_checks.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Writes = std::vector<std::pair<int, int>>;

constexpr int kDevBus = 2, kDevAddress = 0x30;

class I2cDumpTest : public EepromTest {
 protected:
  // A register device on bus 2 of codec module 2, its transfers logged.
  std::array<uint8_t, 256>& Device() {
    Bus(kCodec2).Place(kDevBus, kDevAddress);
    Bus(kCodec2).KeepLog(true);
    return *Bus(kCodec2).Registers(kDevBus, kDevAddress);
  }
  // The register writes (sub-address, value) the dump made.
  Writes DevWrites() {
    Writes w;
    for (const sim::I2cBus::Logged& l : Bus(kCodec2).Log())
      if (l.readCount == 0 && l.written.size() == 2) w.emplace_back(l.written[0], l.written[1]);
    Bus(kCodec2).ClearLog();
    return w;
  }
  void RunDev(std::initializer_list<std::string> keys) {
    Press(keys);
    TQ27m_I2cDump(kCodec2, bus_, device_, count_);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The sub-address of the cell in yellow.
  int DevCursor() {
    int found = -1;
    for (int l = 0; l < 256; ++l)
      if (Fg(3 + l / 16, 6 + 3 * (l % 16)) == 14) found = found == -1 ? l : -2;
    return found;
  }

  void RunEpr(std::initializer_list<std::string> keys, int size = 8192) {
    Press(keys);
    size_ = size;
    TQ27m_I2cEprDump(eprSx_, eprBus_, eprDevice_, size_, "TQ27n module");
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The page base shown and the cursor's row and column (the byte in light green).
  std::string EprView() {
    std::string where;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c)
        if (Fg(3 + r, 8 + 3 * c) == 10) where += " row " + std::to_string(r) + " col " + std::to_string(c);
    return Text(3, 1, 4) + where;
  }
  Bytes& Cells() { return IdEeprom(kCodec2).Cells(); }

  int bus_ = kDevBus, device_ = kDevAddress, count_ = 0x100;
  int eprSx_ = kCodec2, eprBus_ = 1, eprDevice_ = 0xA0, size_ = 8192;
};

TEST_F(I2cDumpTest, DeviceDumpWritesBitsStepsAndValues) {
  struct Case {
    std::initializer_list<std::string> keys;
    int before;
    Writes writes;
  } cases[] = {
      {{"Right", "S", "3", "Q"}, 0x01, {{1, 0x09}}},
      {{"Right", "s", "9", "Q"}, 0x01, {{1, 0x81}}},  // keys 7 to F: bit 7
      {{"Right", "R", "0", "Esc"}, 0x0F, {{1, 0x0E}}},
      {{"Right", "T", "f", "Q"}, 0x81, {{1, 0x01}}},
      {{"Right", "+", "Q"}, 0xFF, {{1, 0xFF}}},  // past 255: the value again
      {{"Right", "-", "Q"}, 0x00, {{1, 0x00}}},
      {{"Right", "P", "2", "+", "Q"}, 0x10, {{1, 0x14}}},
      {{"Right", "W", "5A", "Enter", "Q"}, 0x00, {{1, 0x5A}}},
      {{"Right", "W", "", "Enter", "W", "123456789", "Enter", "Q"}, 0x00, {}},  // not for Hex2Int: nothing
      {{"Right", "Y", "5", "Q"}, 0x00, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::array<uint8_t, 256>& regs = Device();
    regs[1] = uint8_t(cases[i].before);
    Bus(kCodec2).ClearLog();
    RunDev(cases[i].keys);
    EXPECT_EQ(DevWrites(), cases[i].writes) << "case " << i;
  }
  EXPECT_EQ(Text(22, 1, 2), "5 ") << "the digit of mode Write is shown";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(I2cDumpTest, DeviceDumpCursorStaysWithinTheRegistersInUse) {
  std::array<uint8_t, 256>& regs = Device();
  for (int i = 0; i < 256; ++i) regs[size_t(i)] = uint8_t(i);
  struct Case {
    std::initializer_list<std::string> keys;
    int count, cursor;
  } cases[] = {
      {{"I", "1F", "Enter", "Right", "Q"}, 0x20, 0x00},
      {{"I", "15", "Enter", "Down", "Q"}, 0x20, 0x05},
      {{"I", "03", "Enter", "Up", "Q"}, 0x20, 0x13},
      {{"I", "03", "Enter", "Up", "Q"}, 0x25, 0x23},
      {{"I", "07", "Enter", "Up", "Q"}, 0x25, 0x17},  // the last row has no cell 0x27
      {{"I", "07", "Enter", "PgDn", "Q"}, 0x100, 0xF7},
      {{"I", "07", "Enter", "Up", "Q"}, 0x100, 0xF7},
      {{"I", "f7", "Enter", "PgUp", "Q"}, 0x100, 0x07},
      {{"Left", "Q"}, 0x20, 0x1F},
      {{"I", "12", "Enter", "End", "Q"}, 0x15, 0x14},
      {{"I", "1E", "Enter", "Home", "Q"}, 0x20, 0x10},
      {{"I", "99", "Enter", "Q"}, 0x20, 0x1F},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    count_ = cases[i].count;
    RunDev(cases[i].keys);
    EXPECT_EQ(DevCursor(), cases[i].cursor) << "case " << i;
  }

  // N = 0x20: the cells from 0x20 on show "--", and N goes back to the caller.
  count_ = 0x100;
  RunDev({"Z", "20", "Enter", "Q"});
  EXPECT_EQ(count_, 0x20);
  EXPECT_EQ(Text(4, 51, 2), "1F");
  for (int row = 5; row <= 18; ++row) EXPECT_EQ(Text(row, 6, 47), "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --");
  EXPECT_EQ(Text(14, 60, 17), "<Z> Nbr_Data: 020");

  // Counts the grid cannot hold are refused, and so is an answer Hex2Int would not take.
  for (const char* answer : {"0", "101", "", "123456789"}) {
    RunDev({"Z", answer, "Enter", "Q"});
    EXPECT_EQ(count_, 0x20) << answer;
  }
  // Bus and device go back too; the bus steps 0, 1, 2.
  RunDev({"U", "N", "32", "Enter", "Q"});
  EXPECT_EQ(bus_, 0);
  EXPECT_EQ(device_, 0x32);
}

TEST_F(I2cDumpTest, DeviceDumpScreenAndSave) {
  std::array<uint8_t, 256>& regs = Device();
  for (int i = 0; i < 256; ++i) regs[size_t(i)] = uint8_t(255 - i);
  RunDev({"V", "regs", "Enter", "10", "Enter", "2F", "Enter", "Q"});
  std::ifstream in(progDir_ + "/regs.BIN", std::ios::binary);
  const Bytes saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Bytes want;
  for (int i = 0x10; i <= 0x2F; ++i) want.push_back(uint8_t(255 - i));
  EXPECT_EQ(saved, want);

  // Without a key the device is read again and again, with a pause between the passes.
  Press({"P", "4"});
  PressAt(NowMs() + 1000, "Q");
  Bus(kCodec2).ClearLog();
  TQ27m_I2cDump(kCodec2, bus_, device_, count_);
  size_t reads = 0;
  for (const sim::I2cBus::Logged& l : Bus(kCodec2).Log()) reads += l.readCount == 64;
  EXPECT_GE(reads, 4u * 5) << "passes while no key came";
  EXPECT_LE(reads, 4u * 100) << "no pass without a pause";
  EXPECT_TRUE(MatchesSnapshot(Screen(), "fpga_module/snapshots/i2c_dev_dump.txt"));

  // A device that does not answer: the message for 3 s, and no screen.
  Keys().Type("x");
  device_ = 0x40;
  TQ27m_I2cDump(kCodec2, bus_, device_, count_);
  EXPECT_EQ(Errors().back(), "I2CDump - I2C Device (Add=40) not responding!");
  EXPECT_EQ(Keys().Left(), 0u) << "the key after the message's 3 s is taken";
}

TEST_F(I2cDumpTest, EepromDumpPagesAndMoves) {
  // Sizes of 256 bytes and less address the 8 KB device with one byte.
  ExpectProtocolFaults({"EEPROM 1:A0: address of 1 bytes"});
  struct Case {
    std::initializer_list<std::string> keys;
    int size;
    const char* view;
  } cases[] = {
      {{"A", "1234", "Enter", "Q"}, 8192, "1200 row 3 col 4"},
      {{"A", "1234", "Enter", "End", "Q"}, 8192, "1F00 row 0 col 0"},
      {{"PgDn", "PgDn", "Ctrl-PgDn", "PgUp", "Q"}, 8192, "1100 row 0 col 0"},
      {{"Ctrl-PgDn", "Ctrl-PgDn", "Esc"}, 8192, "1F00 row 0 col 0"},
      {{"PgDn", "Ctrl-PgUp", "Q"}, 8192, "0000 row 0 col 0"},
      {{"PgDn", "Q"}, 256, "0000 row 0 col 0"},
      {{"End", "Q"}, 128, "0000 row 0 col 0"},  // no page to end on: the base stays 0
      {{"Left", "Q"}, 8192, "0000 row 15 col 15"},
      {{"A", "1F", "Enter", "Right", "Q"}, 8192, "0000 row 2 col 0"},
      {{"A", "FF", "Enter", "Right", "Down", "Q"}, 8192, "0000 row 1 col 0"},
      {{"Up", "Up", "Q"}, 8192, "0000 row 14 col 0"},
      {{"A", "1234", "Enter", "Home", "Q"}, 8192, "0000 row 0 col 0"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    RunEpr(cases[i].keys, cases[i].size);
    EXPECT_EQ(EprView(), cases[i].view) << "case " << i;
  }

  RunEpr({"PgDn", "z", "Q"}, 0x10000);
  EXPECT_EQ(size_, 256);
  EXPECT_EQ(EprView(), "0000 row 0 col 0");
  EXPECT_EQ(Text(9, 74, 6), "256B  ");
  RunEpr({"Z", "Q"}, 256);
  EXPECT_EQ(Text(9, 74, 6), "512B  ");
  RunEpr({"Z", "Q"}, 512);
  EXPECT_EQ(Text(9, 74, 5), "1KB  ");
  EXPECT_TRUE(Errors().empty());
}

// A size typed at either end of the integer range: the page moves stay within it.
TEST_F(I2cDumpTest, EepromDumpOfSizesAtTheEndsOfTheIntegerRange) {
  // The simulated EEPROM holds 8 KB: what lies beyond is read all the same.
  ExpectProtocolFaults();
  RunEpr({"End", "Ctrl-PgDn", "PgDn", "Q"}, INT32_MAX);
  EXPECT_EQ(Text(3, 1, 8), "7FFFFEFF") << "the last page: the size less 256";
  RunEpr({"End", "PgUp", "Q"}, INT32_MIN);
  EXPECT_EQ(EprView(), "0000 row 0 col 0");
}

TEST_F(I2cDumpTest, EepromDumpWritesAByteAndSavesAndLoadsThroughFiles) {
  Bytes& cells = Cells();
  for (int i = 0; i < 8192; ++i) cells[size_t(i)] = uint8_t(i * 7);
  RunEpr({"A", "123", "Enter", "W", " 1A5 ", "Enter", "Q"});
  EXPECT_EQ(cells[0x123], 0xA5);
  EXPECT_EQ(cells[0x124], uint8_t(0x124 * 7));
  const Bytes before = cells;

  RunEpr({"S", "Ins", "eepr", "Enter", "100", "Enter", "13F", "Enter", "Q"});
  std::ifstream in(progDir_ + "/eepr.bin", std::ios::binary);
  const Bytes saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(saved, Bytes(before.begin() + 0x100, before.begin() + 0x140));

  std::fill(cells.begin() + 0x100, cells.begin() + 0x140, 0xFF);
  RunEpr({"L", "Enter", "100", "Enter", "x", "Q"});  // the key after "Load EEprom" is taken
  EXPECT_EQ(cells, before);

  // Aborted: an empty start, or one Hex2Int would not take; the line says so.
  std::fill(cells.begin() + 0x100, cells.begin() + 0x140, 0xFF);
  Frames& frames = Frames::Install();
  RunEpr({"L", "Enter", "", "Enter", "x", "L", "Enter", "123456789", "Enter", "x", "S", "Ins", "gone", "Enter",
          "123456789", "Enter", "Q"});
  EXPECT_TRUE(frames.Shown(23, 3, "Load EEprom Aborted", 15, 12));
  EXPECT_EQ(cells[0x100], 0xFF);
  EXPECT_FALSE(std::filesystem::exists(progDir_ + "/gone.bin"));
  // X, U and N go back to the caller.
  RunEpr({"X", "300", "Enter", "U", "2", "Enter", "N", "a2", "Enter", "Q"});
  EXPECT_EQ(eprSx_, 0x300);
  EXPECT_EQ(eprBus_, 2);
  EXPECT_EQ(eprDevice_, 0xA2);
}

TEST_F(I2cDumpTest, EepromDumpScreen) {
  Cells()[0x10] = 0x3C;
  Press({"Right"});
  EXPECT_THROW(TQ27m_I2cEprDump(eprSx_, eprBus_, eprDevice_, size_, "TQ27n module"), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "fpga_module/snapshots/i2c_epr_dump.txt"));

  Keys().Type("x");
  eprDevice_ = 0xA4;
  TQ27m_I2cEprDump(eprSx_, eprBus_, eprDevice_, size_, "");
  EXPECT_EQ(Errors().back(), "q - I2C Device (Add=A4) not responding!");
}

}  // namespace
