// A bench for the IP configuration file routines: files written into the program folder
// (the current folder), the error lines kept in order, and the rows of the command
// table as bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "error_lines.h"
#include "host_files.h"
#include "ip/cfi_file.h"
#include "platform/paths.h"
#include "sim_fixture.h"

// The file of the done-when example: four sections on six lines.
inline const std::vector<std::string> kCfiExample = {
    "#N4MIPCONFIG",
    "' plan",
    "#GLOBAL,NMOD=0-5\tADD1=192.168.0.10 HADD1=10.0.0.2",
    "#vidin MOD=2-4 nin=3 SRCPRT=0x2711 DSTADD=239.0.5.1",
    "#AUDOUT NSTROUT=1 TSOFS=0x12345678",
    "#AUDOUTDIS",
};

class CfiTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    errors_ = &ErrorLineLog::Install();
  }
  // Writes the lines (each ended by CR LF) as a file of the program folder.
  void WriteCfi(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    WriteRaw(progDir_ + "/" + name, text);
  }
  // Decodes the lines as a file of the current folder, with a key for each message
  // expected; returns the count.
  int Decode(const std::vector<std::string>& lines, int messages = 0, int countBefore = -1) {
    WriteCfi("t.cfi", lines);
    for (int i = 0; i < messages; ++i) Press({"a"});
    int count = countBefore;
    Cfi_DecFile(plat::CurDir(), "t.cfi", CfiCmd(), count);
    EXPECT_EQ(Keys().Left(), 0u) << "fewer messages than keys";
    return count;
  }
  // Row r's range cell, then bytes 0 to L.
  std::vector<int> RowBytes(int r) {
    std::vector<int> out = {CfiCmd()(r, -1)};
    for (int j = 0; j <= CfiCmd()(r, 1); ++j) out.push_back(CfiCmd()(r, j));
    return out;
  }
  const std::vector<std::string>& Errors() const { return errors_->shown; }

  ErrorLineLog* errors_ = nullptr;
};
