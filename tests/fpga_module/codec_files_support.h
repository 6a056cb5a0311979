// A bench for the file transfers and FPGA configurations of the codec modules: the
// simulated unit with its eight codec modules present and the codec boards selected,
// files made in the program folder (the current folder), the error lines kept in order.
#pragma once
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "install_presenter.h"
#include "settings/global_vars.h"
#include "sim/codec_firmware.h"
#include "sim/codec_mailbox.h"
#include "error_lines.h"
#include "sim_fixture.h"

class CodecFilesTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    screens_ = &ShownRowsLog::Install();
    Install("");
  }
  // A unit of the scenario, its modules present as detection would find them.
  void Install(const std::string& scenario, int present = 0xFF) {
    InstallSim(scenario);
    G.gModAct = present;
    G.gEnN4M = 1;
    G.gNmmPageCache = G.gNmmBrdCache = -1;
    VSelCod(1);
    screens_->errorLines.shown.clear();
    screens_->rows.clear();
  }
  sim::CodecFirmware& Fw() { return *Sim().Find<sim::CodecFirmware>(); }
  sim::CodecMailbox& Mbx() { return *Sim().Find<sim::CodecMailbox>(); }

  // n bytes of a pattern as a file of the folder (below the program folder).
  std::vector<uint8_t> MakeFile(const std::string& name, size_t n, const std::string& folder = "") {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + i / 509);
    WriteFile(name, bytes, folder);
    return bytes;
  }
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& folder = "") {
    const std::string dir = folder.empty() ? progDir_ : progDir_ + "/" + folder;
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A compressed configuration's stand-in: some bytes, then the gzip trailer of the CRC
  // and the size.
  void MakeRbf(const std::string& name, uint32_t crc, uint32_t size, const std::string& folder = "",
               size_t body = 100) {
    std::vector<uint8_t> bytes = MakeFile(name, body, folder);
    for (uint32_t w : {crc, size})
      for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(w >> (8 * i)));
    WriteFile(name, bytes, folder);
  }

  // Keys for that many messages that wait for one.
  void KeysFor(int messages) {
    for (int i = 0; i < messages; ++i) Press({"a"});
  }
  const std::vector<std::string>& Errors() const { return screens_->errorLines.shown; }
  // Whether a row of the screen starts with the text.
  bool OnScreen(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (Row(r).compare(0, text.size(), text) == 0) return true;
    return false;
  }
  // Whether a row of a screen shown (while the program waited) started with the text.
  bool Shown(const std::string& text) const {
    for (const std::string& row : screens_->rows)
      if (row.compare(0, text.size(), text) == 0) return true;
    return false;
  }

  ShownRowsLog* screens_ = nullptr;
};
