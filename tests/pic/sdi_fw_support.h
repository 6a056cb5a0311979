// A bench for flashing SDI I/O boards: the simulated unit's boards, the program folder's
// PIC folder with HEX files assembled by gpasm (or written by hand) and the firmware
// list, and the images put into a board's memory as a programmer would.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "hex_support.h"
#include "pic/hex_code.h"
#include "pic/pic_fw_list.h"
#include "platform/process.h"
#include "sdi_support.h"

class SdiFwTest : public SdiTest {
 protected:
  void SetUp() override {
    SdiTest::SetUp();
    plat::SetProgramRunner({});  // gpasm runs for real
    std::filesystem::create_directories(PicDir());
  }
  std::string PicDir() const { return progDir_ + "/PIC"; }

  // Assembles a source of the data folder into the PIC folder as name; false (the test
  // is to be skipped) without gpasm.
  bool Assemble(const std::string& source, const std::string& name) {
    const std::string gpasm = hextest::FindTool("gpasm");
    if (gpasm.empty()) return false;
    namespace fs = std::filesystem;
    const fs::path data = fs::path(__FILE__).parent_path() / "data";
    const fs::path work = fs::path(PicDir()) / "asm";
    fs::create_directories(work);
    fs::copy_file(data / source, work / source, fs::copy_options::overwrite_existing);
    const std::string stem = source.substr(0, source.rfind('.'));
    EXPECT_EQ(plat::RunProgram(gpasm, {"-q", "-a", "inhx32", "-o", (work / (stem + ".hex")).string(),
                                      (work / source).string()}),
              0);
    fs::copy_file(work / (stem + ".hex"), fs::path(PicDir()) / name, fs::copy_options::overwrite_existing);
    return true;
  }
  void WriteHex(const std::string& name, const std::vector<std::string>& lines) {
    hextest::WriteFile(PicDir() + "/" + name, lines);
  }
  void WriteList(const std::vector<std::string>& rows) {
    hextest::WriteFile(PicDir() + "/" + G.gPicListFin, rows);
    Tulp_PIC_Version();
  }
  // Loads a file of the PIC folder into the code image, as the program reads it.
  void Load(const std::string& name, int byteWide) {
    ASSERT_TRUE(ChDirPicFolder());
    ASSERT_TRUE(GetHexCode(name, byteWide));
  }
  // The image's pages below the address, into a board's memory: what a programmer put
  // there (the bootloader the board came with, or a whole build).
  static void Preload(sim::SdiBootloader& boot, int below) {
    for (int p = 1; p <= G.gHexCode_Nline; ++p)
      if (G.gHexCodeAdd(p) < below)
        for (int k = 0; k < 32; ++k) boot.SetWord(G.gHexCodeAdd(p) + 2 * k, HexCodeWord(p, k));
  }
  // Whether the board's memory holds the image page by page.
  static bool Holds(sim::SdiBootloader& boot, int from, int below) {
    for (int p = 1; p <= G.gHexCode_Nline; ++p) {
      const int a = G.gHexCodeAdd(p);
      if (a < from || a >= below) continue;
      for (int k = 0; k < 32; ++k)
        if (boot.Word(a + 2 * k) != HexCodeWord(p, k)) return false;
    }
    return true;
  }
};
