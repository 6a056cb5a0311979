// The configuration folder and the FPGA configurations of every module: the folder's
// kind, which modules hold and run which configuration, selections, and the check,
// upload, select and reboot sequence.
#include "fpga_module/rbf_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "access/codec_mbx_files.h"
#include "codec_files_support.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "platform/paths.h"

namespace {

// The ids of the configurations the tests put in the folders "Codec" and "One" (the
// first letter of an id, "C", is what a module that never answers leaves where the
// answer would stand: bits 0 and 1).
const std::string kEnc = "Codec^N4M_E^0000000E00000010";
// The hex fields of each id repeat the numbers MakeRbf is given for that file in SetUp: N4M_D is
// made with 0xD and 0x10, which appear in kDec as 0000000D and 00000010.
const std::string kDec = "Codec^N4M_D^0000000D00000010";
const std::string kOne = "One^N4M^0000000100000010";

// SetUp creates three folders under progDir_. "Codec" gets the encoder and decoder files, "One"
// gets the single file, and "Empty" gets nothing.
class RbfConfigTest : public CodecFilesTest {
 protected:
  void SetUp() override {
    CodecFilesTest::SetUp();
    for (const char* d : {"Codec", "One", "Empty"}) std::filesystem::create_directories(progDir_ + "/" + d);
    MakeRbf("N4M_E.rbf.gz", 0xE, 0x10, "Codec");
    MakeRbf("N4M_D.rbf.gz", 0xD, 0x10, "Codec");
    MakeRbf("N4M.rbf.gz", 0x1, 0x10, "One");
  }
  // kind and error start at 9, so a call that never writes them fails the checks. The expectation
  // ties error to the result: it must be 1 exactly when the kind is negative, and 0 otherwise.
  int Kind(const std::string& folder) {
    int kind = 9, error = 9;
    N4m_Check_DualRbf(folder, kind, error);
    EXPECT_EQ(error, kind < 0 ? 1 : 0) << folder;
    return kind;
  }
  // Each mask starts at -1, so an output ChkFpgaRbfConf leaves unwritten shows up in the
  // comparison. The defaulted == lets EXPECT_EQ compare all three masks at once.
  struct Masks {
    int notPresent = -1, notDownloaded = -1, currentEnc = -1;
    bool operator==(const Masks&) const = default;
  };
  // The three masks carry one bit per module, bit m for module m. For example, 0x48 sets bits 3
  // and 6, meaning modules 3 and 6.
  Masks Check(int kind, int request, int enable, int verbosity, int apply) {
    Masks m;
    ChkFpgaRbfConf("", kind, request, enable, verbosity, apply, m.notPresent, m.notDownloaded, m.currentEnc);
    return m;
  }
  // This leaves module m selected, and later calls in the same test run against that selection.
  std::string Running(int m) {
    VSelMod(m);
    return VGetFpgaName();
  }
  // Both configurations of the dual folder on every module's card.
  static std::string DualStored() {
    std::string s = "codec.fpga.stored =";
    // Every module 0 to 7 gets the pair "m:<encoder>.rbf.gz m:<decoder>.rbf.gz" in the form
    // Install reads for codec.fpga.stored.
    for (int m = 0; m < 8; ++m) s += " " + std::to_string(m) + ":" + kEnc + ".rbf.gz " + std::to_string(m) + ":" + kDec + ".rbf.gz";
    return s + "\n";
  }
};

// A folder holding the plain N4M file is single (0) even when the _D and _E files sit beside it. A
// folder holding only one of _D and _E is treated like an empty or absent folder (-1).
TEST_F(RbfConfigTest, TheFolderKindComesFromItsFiles) {
  std::filesystem::create_directories(progDir_ + "/Both");
  std::filesystem::create_directories(progDir_ + "/Half");
  MakeRbf("n4m.RBF.GZ", 1, 1, "Both");  // found whatever its letter case
  MakeRbf("N4M_D.rbf.gz", 1, 1, "Both");
  MakeRbf("N4M_E.rbf.gz", 1, 1, "Both");
  MakeRbf("N4M_D.rbf.gz", 1, 1, "Half");
  // This presses one key for each message the three failing folders (Half, Empty, Nope) raise.
  KeysFor(3);
  struct Case {
    const char* folder;
    int kind;
  } cases[] = {{"One", 0}, {"Codec", 1}, {".\\Codec", 1}, {"Both", 0}, {"Half", -1}, {"Empty", -1}, {"Nope", -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Kind(c.folder), c.kind) << c.folder;
    // Dropping the ".\" prefix lets ".\\Codec" be compared with the same current directory as
    // "Codec".
    const std::string name = std::string(c.folder).substr(c.folder[0] == '.' ? 2 : 0);
    if (c.kind >= 0) {
      EXPECT_EQ(plat::CurDir(), plat::WinPath(progDir_) + "\\" + name) << "the folder stays current";
    }
  }
  EXPECT_EQ(Errors(), (std::vector<std::string>{"N4m_Check_DualRbf - No valid RBF file name in selected path",
                                                "N4m_Check_DualRbf - RBF Path does not exist: Nope"}));
}

TEST_F(RbfConfigTest, DiscoveryOfADualFolderReportsWhatEachModuleHoldsAndRuns) {
  // Module 5 is not fitted, 7 not enabled, 6 never answers; 3 lacks the encoder; 0 and 4
  // run the encoder, 1 and 3 the decoder, 2 neither.
  std::string stored = "codec.fpga.stored =";
  for (int m : {0, 1, 2, 4, 6, 7}) stored += " " + std::to_string(m) + ":" + kEnc + ".rbf.gz";
  for (int m : {0, 1, 2, 3, 4, 6, 7}) stored += " " + std::to_string(m) + ":" + kDec + ".rbf.gz";
  Install("codec.modules = 0xDF\ncodec.mbx.silent = 0x40\n" + stored + "\ncodec.fpga.running = 0:" + kEnc +
              ".rbf.gz 4:" + kEnc + ".rbf.gz 1:" + kDec + ".rbf.gz 3:" + kDec + ".rbf.gz 7:" + kEnc + ".rbf.gz",
          0xDF);
  ASSERT_EQ(Kind("Codec"), kRbfDual);
  KeysFor(2);  // module 6's two queries
  ClrScr();
  // The masks follow from the stored and running lists. Modules 3 and 6 miss a configuration
  // (0x48), and modules 2 and 6 run neither (0x44). Modules 0 and 4 run the encoder (0x11); module
  // 7 also runs it but falls outside enable 0x7F.
  EXPECT_EQ(Check(kRbfDual, -1, 0x7F, 1, 1), (Masks{0x48, 0x44, 0x11}));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"nMod=6 Cmd 0x27: ACK time out!"}));
  for (const std::string& line : std::vector<std::string>{
           "N4mDualRbf: 1", "RbfID_name_Enc: " + kEnc, "RbfID_name_Dec: " + kDec,
        "Discover FpgaRbfConf", "nMod0: Rbf_Enc_Present=1  Rbf_Dec_Present=1  Downloaded=Rbf_Enc",
        "nMod1: Rbf_Enc_Present=1  Rbf_Dec_Present=1  Downloaded=Rbf_Dec",
        "nMod2: Rbf_Enc_Present=1  Rbf_Dec_Present=1  Downloaded=None",
        "nMod3: Rbf_Enc_Present=0  Rbf_Dec_Present=1  Downloaded=Rbf_Dec",
        "nMod6: Rbf_Enc_Present=0  Rbf_Dec_Present=0  Downloaded=None", "Rbf not Present..........: 01001000",
        "Dwl not Done.............: 01000100", "Dual Rbf Current Config..: 00010001"})
    EXPECT_TRUE(OnScreen(line)) << line;
  EXPECT_FALSE(OnScreen("nMod5")) << "not fitted";
  EXPECT_FALSE(OnScreen("nMod7")) << "not enabled";
  // The current-configuration line is drawn in colour 14 and the not-present line in colour 12.
  for (int r = 1; r <= 25; ++r) {
    if (Row(r).rfind("Dual Rbf", 0) == 0) {
      EXPECT_EQ(Fg(r, 30), 14);
    } else if (Row(r).rfind("Rbf not", 0) == 0) {
      EXPECT_EQ(Fg(r, 30), 12);
    }
  }
  EXPECT_EQ(Fw().Mod(2).selected, Fw().DefaultName()) << "discovery selects nothing";
}

TEST_F(RbfConfigTest, ARequestSelectsEncoderOrDecoderFromTheNextReboot) {
  Install(DualStored());
  ASSERT_EQ(Kind("Codec"), kRbfDual);
  ClrScr();
  // Request 0x0F asks for the encoder on modules 0 to 3 and the decoder on 4 to 7. Because none
  // runs yet, all eight are reported as not downloaded (0xFF).
  EXPECT_EQ(Check(kRbfDual, 0x0F, 0xFF, 1, 1), (Masks{0, 0xFF, 0}));
  EXPECT_TRUE(OnScreen("FpgaRbfConf requested: 00001111"));
  EXPECT_TRUE(OnScreen("nMod0: Rbf_Enc  Downloaded=0  Present=1  EnUpd=1"));
  EXPECT_TRUE(OnScreen("nMod7: Rbf_Dec  Downloaded=0  Present=1  EnUpd=1"));
  EXPECT_EQ(Running(0), Fw().DefaultName()) << "until the reboot";
  VSelMod(kVSelAll);
  VReboot();
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Running(m), (m < 4 ? kEnc : kDec) + ".rbf.gz") << m;
  // After the reboot, the same request finds every module holding and running what it asks for, so
  // all three masks are zero.
  EXPECT_EQ(Check(kRbfDual, 0x0F, 0xFF, 0, 1), (Masks{0, 0, 0}));

  // A single folder: the one configuration, the label "Rbf"; apply 0 selects nothing.
  Install("codec.fpga.stored = 2:" + kOne + ".rbf.gz\ncodec.fpga.running = 3:" + kOne + ".rbf.gz");
  ASSERT_EQ(Kind("One"), kRbfSingle);
  ClrScr();
  // Enable 0x0C covers modules 2 and 3 only. Module 2 holds the file but doesn't run it (0x04);
  // module 3 runs it but no longer holds it (0x08).
  EXPECT_EQ(Check(kRbfSingle, 0, 0x0C, 1, 0), (Masks{0x08, 0x04, 0}));
  EXPECT_TRUE(OnScreen("RbfID_name: " + kOne));
  EXPECT_TRUE(OnScreen("nMod2: Rbf  Downloaded=0  Present=1  EnUpd=0"));
  EXPECT_TRUE(OnScreen("nMod3: Rbf  Downloaded=1  Present=0  EnUpd=0"));
  EXPECT_EQ(Fw().Mod(2).selected, Fw().DefaultName());
}

TEST_F(RbfConfigTest, CheckUploadSelectAndRebootOnlyWhatIsNeeded) {
  // 0x0F puts the encoder on modules 0 to 3 and the decoder on 4 to 7, as checked by Running
  // below.
  G.gFpgaRbfConf = 0x0F;
  SelRbf_on_Modules_GH(1, ".\\Codec", G.gFpgaRbfConf, 0xFF, 1);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Running(m), (m < 4 ? kEnc : kDec) + ".rbf.gz") << m;
    EXPECT_EQ(Fw().Mod(m).reboots, 1) << m;
    EXPECT_EQ(Fw().Mod(m).slots[0].name, kDec + ".rbf.gz") << "the decoder goes first";
    EXPECT_EQ(Fw().Mod(m).slots[1].name, kEnc + ".rbf.gz");
  }
  EXPECT_EQ(G.gNmmBrdCache, 1) << "the codec boards selected again after the detection";
  EXPECT_TRUE(OnScreen("Reboot"));

  // A second run finds everything in place: no upload, no reboot.
  for (int m = 0; m < 8; ++m) Fw().Mod(m).slots[0].data.clear();
  // Module 3 is selected first so the test can check that the call restores this selection
  // afterwards.
  VSelMod(3);
  SelRbf_on_Modules_GH(1, ".\\Codec", G.gFpgaRbfConf, 0xFF, 1);
  for (int m = 0; m < 8; ++m) {
    EXPECT_TRUE(Fw().Mod(m).slots[0].data.empty()) << m;
    EXPECT_EQ(Fw().Mod(m).reboots, 1) << m;
  }
  EXPECT_EQ(G.nMod, 3) << "the selection put back";

  // Nothing enabled: nothing is asked.
  const int bells = Mbx().Doorbells();
  SelRbf_on_Modules_GH(1, ".\\Codec", G.gFpgaRbfConf, 0, 0);
  EXPECT_EQ(Mbx().Doorbells(), bells);
}

TEST_F(RbfConfigTest, OnlyAMissingConfigurationIsUploadedAndWithoutRebootNothingRuns) {
  // Every module holds the decoder (as stored, without data); module 3 lacks the
  // encoder. The encoder goes to every enabled module, the decoder to none.
  std::string stored = DualStored();
  // This cuts out " 3:" plus the id plus ".rbf.gz". That is 3 + kEnc.size() + 7 characters, so
  // module 3 keeps only the decoder.
  stored.erase(stored.find(" 3:" + kEnc + ".rbf.gz"), 3 + kEnc.size() + 7);
  Install(stored);
  SelRbf_on_Modules_GH(0, ".\\Codec", 0xF0, 0xFF, 0);
  for (int m = 0; m < 8; ++m) {
    const auto& mod = Fw().Mod(m);
    for (const auto& slot : mod.slots) {
      if (slot.name == kDec + ".rbf.gz") {
        EXPECT_TRUE(slot.data.empty()) << m;
      }
      if (slot.name == kEnc + ".rbf.gz") {
        EXPECT_EQ(slot.data.size(), 108u) << m;
      }
    }
    EXPECT_EQ(mod.reboots, 0) << m;
    EXPECT_EQ(Running(m), Fw().DefaultName()) << m;
    EXPECT_EQ(mod.selected, (m < 4 ? kDec : kEnc) + ".rbf.gz") << m;
  }
}

TEST_F(RbfConfigTest, AConfigurationThatCannotBeStoredStopsBeforeTheReboot) {
  // With codec.fpga.full set to 0x02, module 1 answers the upload with a bad ACK. The
  // configuration then stays missing, and no module is rebooted.
  Install("codec.fpga.full = 0x02");
  // Three keys answer the three error lines listed below.
  KeysFor(3);
  SelRbf_on_Modules_GH(1, ".\\One", 0, 0xFF, 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"nMod=1 Cmd 0x27 Bad ACK: 0x07", "Error",
                                                "SelRbf_on_Modules_GH - Rbf still not Present, Not Possible!"}));
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Fw().Mod(m).reboots, 0) << m;

  // A folder without configurations stops at its message.
  KeysFor(1);
  const int bells = Mbx().Doorbells();
  SelRbf_on_Modules_GH(1, ".\\Empty", 0, 0xFF, 1);
  EXPECT_EQ(Errors().back(), "N4m_Check_DualRbf - No valid RBF file name in selected path");
  EXPECT_EQ(Mbx().Doorbells(), bells);
}

}  // namespace
