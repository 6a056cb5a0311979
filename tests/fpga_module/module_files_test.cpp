// Update packages, single files and FPGA configurations onto the codec modules: the
// header and stream the module receives, blocks and progress, id and script names,
// and how a fault ends a transfer.
#include "fpga_module/module_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "access/codec_mbx_files.h"
#include "codec_files_support.h"
#include "platform/paths.h"

namespace {

// Field decodes the header each module received, as kept by Fw(). EnterFolder sets the current
// folder, which configuration id names take as their first part.
class ModuleFilesTest : public CodecFilesTest {
 protected:
  // The text of a zero-terminated field of the module's stream.
  std::string Field(const std::vector<uint8_t>& s, size_t at) {
    // Reading stops at the first zero or at the end of the stream, so a field with no terminator
    // still yields its text.
    std::string t;
    while (at < s.size() && s[at] != 0) t += char(s[at++]);
    return t;
  }
  // The folder below the program folder made current.
  void EnterFolder(const std::string& name) {
    std::filesystem::create_directories(progDir_ + "/" + name);
    // The folder is made under progDir_ but entered through plat::ChDir with a backslash path from
    // the executable's folder; the assertion stops the test if that fails.
    ASSERT_TRUE(plat::ChDir(plat::ExePath() + "\\" + name));
  }
};

TEST_F(ModuleFilesTest, ScriptAndIdNames) {
  struct Script {
    const char* package;
    const char* script;
  } scripts[] = {{"upd_n4m_2020_05.tar.gz", "upd_n4m_2020.sh"},
                 {"a_b_c.tar.gz", "a_b.sh"},
                 {"abc.tar.gz", "abc.sh"},
                 {"x.tar.gz.tar.gz", "x.sh"},
                 {"update.tar.gz", "update.sh"}};
  // The script name drops ".tar.gz" and, when the rest has an underscore, everything from the last
  // underscore on: "upd_n4m_2020_05" gives "upd_n4m_2020", while "abc" stays as it is. A doubled
  // ".tar.gz" goes entirely.
  for (const Script& s : scripts) EXPECT_EQ(UpdScriptName(s.package), s.script) << s.package;

  EnterFolder("Sz");
  MakeRbf("N4M_E.rbf.gz", 0x1A2B3C4D, 0x00F0A000, "Sz");
  // An id name joins the current folder, the name without ".rbf.gz" and the file's two 32-bit
  // numbers in 8-digit hex, with "^" between them.
  EXPECT_EQ(RbfID_name("N4M_E.rbf.gz"), "Sz^N4M_E^1A2B3C4D00F0A000");
  MakeRbf("x.rbf.gz.rbf.gz", 0x0000ABCD, 0x10, "Sz");
  EXPECT_EQ(RbfID_name("x.rbf.gz.rbf.gz"), "Sz^x^0000ABCD00000010");
  MakeFile("short.rbf.gz", 5, "Sz");
  EXPECT_EQ(RbfID_name("short.rbf.gz"), "Sz^short^0000000000000000") << "no trailer counts as zeros";
}

TEST_F(ModuleFilesTest, APackageGoesWithItsHeaderThenItsScriptAndAReboot) {
  const std::vector<uint8_t> file = MakeFile("upd_n4m_2020_05.tar.gz", 1500);
  VSelMod(2);
  // A second argument of 1 asks for a reboot after the script; with 0, as in later tests, the
  // module is not rebooted.
  EXPECT_EQ(LdUpdScript("upd_n4m_2020_05.tar.gz", 1), 0);

  const auto& mod = Fw().Mod(2);
  // The module receives a 1024-byte header followed by the file unchanged.
  ASSERT_EQ(mod.file.size(), 1024u + file.size());
  EXPECT_EQ(std::vector<uint8_t>(mod.file.begin(), mod.file.begin() + 8),
            (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x04, 0x0C, 0x00, 0x00, 0x00}));
  // The header's path field at byte 308 holds "/tmp/" plus the package name, and the script field
  // is at 564. Every other header byte from 8 on must be zero, which the count below checks.
  EXPECT_EQ(Field(mod.file, 308), "/tmp/upd_n4m_2020_05.tar.gz");
  EXPECT_EQ(Field(mod.file, 564), "upd_n4m_2020.sh");
  EXPECT_EQ(std::count(mod.file.begin() + 8, mod.file.begin() + 1024, 0),
            1016 - long(std::string("/tmp/upd_n4m_2020_05.tar.gzupd_n4m_2020.sh").size()));
  EXPECT_EQ(std::vector<uint8_t>(mod.file.begin() + 1024, mod.file.end()), file);
  // Blocks are 512 bytes: the header takes 2, and 1500 bytes need 3 (1500 / 512 rounded up).
  EXPECT_EQ(mod.fileBlocks, 2 + 3);
  EXPECT_EQ(mod.scripts, std::vector<std::string>{"upd_n4m_2020.sh"});
  EXPECT_EQ(mod.reboots, 1);
  // Selecting module 2 leaves module 1 with no script and no reboot.
  EXPECT_EQ(Fw().Mod(1).reboots + int(Fw().Mod(1).scripts.size()), 0) << "only the selected module";
  EXPECT_TRUE(Errors().empty());

  for (const char* line : {"Script name: upd_n4m_2020.sh", "Using  file: upd_n4m_2020_05.tar.gz", " 1500 bytes",
                           " Request script execution... Success", " Request Reboot", " Success"})
    EXPECT_TRUE(OnScreen(line)) << line;
}

TEST_F(ModuleFilesTest, NamesWithBlanksAndOtherCharactersGoQuotedForTheModulesShell) {
  struct Case {
    const char* package;
    const char* pathField;    // as the header carries them
    const char* scriptField;
    const char* script;       // as the module's shell takes it
  } cases[] = {
      {"upd (1).tar.gz", "'/tmp/upd (1).tar.gz'", "'upd (1).sh'", "upd (1).sh"},
      {"a b;c_1.tar.gz", "'/tmp/a b;c_1.tar.gz'", "'a b;c.sh'", "a b;c.sh"},
      {"it's $x_2.tar.gz", "'/tmp/it'\\''s $x_2.tar.gz'", "'it'\\''s $x.sh'", "it's $x.sh"},
      {"plain_1.tar.gz", "/tmp/plain_1.tar.gz", "plain.sh", "plain.sh"},
  };
  // A name that needs no quoting goes bare, and any other is wrapped in single quotes, with a
  // quote inside it written as '\'' (close, escaped quote, reopen). The module stores and runs the
  // names unquoted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    Install("");
    const std::vector<uint8_t> file = MakeFile(c.package, 600);
    VSelMod(3);
    EXPECT_EQ(LdUpdScript(c.package, 0), 0);
    const auto& mod = Fw().Mod(3);
    EXPECT_EQ(Field(mod.file, 308), c.pathField);
    EXPECT_EQ(Field(mod.file, 564), c.scriptField);
    ASSERT_EQ(mod.files.count(std::string("/tmp/") + c.package), 1u) << "the name arrives intact";
    EXPECT_EQ(mod.files.at(std::string("/tmp/") + c.package), file);
    EXPECT_EQ(mod.scripts, std::vector<std::string>{c.script});
    EXPECT_TRUE(OnScreen(std::string("Script name: ") + c.script));
    EXPECT_TRUE(Errors().empty());
  }

  // A single file's target path likewise.
  MakeFile("app.bin", 100);
  VSelMod(1);
  // UpdFile's target path is quoted the same way in field 308, while the file is stored under the
  // plain path.
  EXPECT_EQ(UpdFile("app.bin", "data/app/my app (2).bin", 5), 0);
  EXPECT_EQ(Field(Fw().Mod(1).file, 308), "'data/app/my app (2).bin'");
  EXPECT_EQ(Fw().Mod(1).files.count("data/app/my app (2).bin"), 1u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ModuleFilesTest, BlocksOfAtMost512AndTheCountEvenOfAnEmptyFile) {
  struct Case {
    size_t size;
    int blocks;
  } cases[] = {{0, 0}, {512, 1}, {513, 2}, {2 * 1048576 + 1000, 4098}};
  for (const Case& c : cases) {
    Install("");
    const std::vector<uint8_t> file = MakeFile("p.tar.gz", c.size);
    // kVSelAll sends to every module, and modules 0 and 7 are checked as the two ends.
    VSelMod(kVSelAll);
    EXPECT_EQ(LdUpdScript("p.tar.gz", 0), 0) << c.size;
    for (int m : {0, 7}) {
      const auto& mod = Fw().Mod(m);
      // The two header blocks always come first, so even an empty file counts 2.
      EXPECT_EQ(mod.fileBlocks, 2 + c.blocks) << c.size;
      EXPECT_EQ(std::vector<uint8_t>(mod.file.begin() + 1024, mod.file.end()), file) << c.size << " " << m;
      EXPECT_EQ(mod.scripts, std::vector<std::string>{"p.sh"}) << c.size;
      EXPECT_EQ(mod.reboots, 0);
    }
    EXPECT_TRUE(OnScreen(" " + std::to_string(c.size) + " bytes")) << c.size;
  }
}

TEST_F(ModuleFilesTest, TheScriptWaitGrowsASecondAMiB) {
  struct Case {
    int64_t size;
    int ms;
  } cases[] = {{0, 20000}, {1048576, 21000}, {5000000, 24768}, {188744729, 200001}};
  for (const Case& c : cases) EXPECT_EQ(ScriptRunTimeoutMs(c.size), c.ms) << c.size;
}

TEST_F(ModuleFilesTest, ASingleFileGoesToItsPathWithoutScriptOrReboot) {
  const std::vector<uint8_t> file = MakeFile("n4m_app.tar.gz", 700);
  VSelMod(5);
  EXPECT_EQ(UpdFile("n4m_app.tar.gz", "data/app/qol/n4m_app.tar.gz", 5), 0);
  const auto& mod = Fw().Mod(5);
  // Byte 4 of the header holds the command given as UpdFile's third argument, where a package had
  // 0x0C.
  EXPECT_EQ(mod.file[4], 5) << "the command word";
  // With an empty script field the module only stores the file at the given path.
  EXPECT_EQ(Field(mod.file, 564), "");
  EXPECT_EQ(mod.files.at("data/app/qol/n4m_app.tar.gz"), file);
  EXPECT_TRUE(mod.scripts.empty());
  EXPECT_EQ(mod.reboots, 0);
  EXPECT_TRUE(OnScreen("Updating file n4m_app.tar.gz to data/app/qol/n4m_app.tar.gz"));
}

TEST_F(ModuleFilesTest, AModuleThatStopsAcknowledgingEndsTheTransfer) {
  // Module 3 never acknowledges: the first request it misses ends the package, so no
  // module runs the script or reboots.
  Install("codec.mbx.silent = 0x08");
  MakeFile("upd_1.tar.gz", 3000);
  VSelMod(kVSelAll);
  KeysFor(2);
  // The scenario mask 0x08 silences module 3, and the call returns kXferNotAcked for the whole
  // selection.
  EXPECT_EQ(LdUpdScript("upd_1.tar.gz", 1), kXferNotAcked);
  // The error names module 3 and request 0x22, the first one it failed to acknowledge, followed by
  // a bare "Error".
  EXPECT_EQ(Errors(), (std::vector<std::string>{"nMod=3 Cmd 0x22: ACK time out!", "Error"}));
  for (int m = 0; m < 8; ++m) {
    EXPECT_TRUE(Fw().Mod(m).scripts.empty()) << m;
    EXPECT_EQ(Fw().Mod(m).reboots, 0) << m;
  }
  EXPECT_FALSE(OnScreen(" Success"));

  // A bad acknowledgement in the middle of a configuration: the card is full. No end
  // request stores it.
  Install("codec.fpga.full = 0x04");
  MakeRbf("N4M.rbf.gz", 1, 2, "", 2000);
  VSelMod(2);
  KeysFor(2);
  EXPECT_EQ(TfFpgaRbf("N4M.rbf.gz"), kXferNotAcked);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"nMod=2 Cmd 0x27 Bad ACK: 0x07", "Error"}));
  // The failing block ends the transfer before any end request, so module 2 keeps the
  // configuration open and slot 0 holds none.
  EXPECT_TRUE(Fw().Mod(2).rbfOpen) << "never closed";
  EXPECT_EQ(VGetSlotCfg(0), "");
  EXPECT_FALSE(OnScreen(" Tf Success"));
}

TEST_F(ModuleFilesTest, AConfigurationGoesUnderItsIdWithEveryBlockSummed) {
  // The fill from request byte 0 below leaves 0xEE as the command of every slot, which
  // the modules outside the mask take at the next doorbell.
  ExpectProtocolFaults({"written after its command byte", "unknown command 238"});
  EnterFolder("Sz");
  MakeRbf("N4M_E.rbf.gz", 0x1A2B3C4D, 0x00F0A000, "Sz", 1300);
  const std::string stored = "Sz^N4M_E^1A2B3C4D00F0A000.rbf.gz";
  // The request area full of something else first: the name field is filled with zeros.
  VSelMod(kVSelMask + 0x81);
  VMbxWr(1000, 32, std::vector<uint8_t>(1000, 0xEE));
  EXPECT_EQ(TfFpgaRbf("N4M_E.rbf.gz"), 0);
  for (int m : {0, 7}) {
    const auto& mod = Fw().Mod(m);
    EXPECT_EQ(mod.slots[0].name, stored) << m;
    // The 1308 stored bytes go in 512-byte blocks, 3 of them, and every sum checks out (rbfBadSums
    // 0).
    EXPECT_EQ(mod.slots[0].data.size(), 1308u) << m;
    EXPECT_EQ(mod.rbfBlocks, 3) << m;
    EXPECT_EQ(mod.rbfBadSums, 0) << m;
  }
  EXPECT_EQ(Fw().Mod(1).slots[0].name, "") << "not in the mask";
  EXPECT_TRUE(OnScreen(" " + stored));
  EXPECT_TRUE(OnScreen(" Tf Success"));
  VSelMod(7);
  // The check takes the id name followed by a zero byte, and returns 1 for a configuration that is
  // held but not running.
  EXPECT_EQ(VChkRbfId("Sz^N4M_E^1A2B3C4D00F0A000" + std::string(1, '\0')), 1) << "present, not running";
}

TEST_F(ModuleFilesTest, NamesTooLongForTheirFieldsAndMissingFilesSendNothing) {
  EnterFolder("Sz");
  const std::string longPackage = std::string(251, 'p') + ".tar.gz";  // "/tmp/" + name: 263 bytes
  MakeFile(longPackage, 10, "Sz");
  const std::string longFile = std::string(236, 'f') + ".tar.gz";     // 13 + 243 = 256 bytes
  MakeFile(longFile, 10, "Sz");
  MakeRbf(std::string(40, 'r') + ".rbf.gz", 1, 2, "Sz");              // id name 67 bytes
  VSelMod(0);
  KeysFor(3);
  // Each refusal returns kXferNameRefused before any doorbell. The 256-byte path field refuses 263
  // and 256 bytes because it needs room for the zero, and an id name is capped at 64 bytes ("Sz^"
  // + 40 + "^" + 16 digits + ".rbf.gz" = 67).
  EXPECT_EQ(LdUpdScript(longPackage, 1), kXferNameRefused);
  EXPECT_EQ(UpdFile(longFile, "data/app/qol/" + longFile, 5), kXferNameRefused);
  EXPECT_EQ(TfFpgaRbf(std::string(40, 'r') + ".rbf.gz"), kXferNameRefused);
  // (The error line holds 77 characters.)
  EXPECT_EQ(Errors(), (std::vector<std::string>{("LdUpdScript - Name too long: " + longPackage).substr(0, 77),
                                                ("UpdFile - Name too long: " + longFile).substr(0, 77),
                                                "TfFpgaRbf - Id name too long: " + std::string(40, 'r') + ".rbf.gz"}));
  // Doorbells counts the mailbox rings, and none rang, so nothing reached a module.
  EXPECT_EQ(Mbx().Doorbells(), 0);

  // Names no quoting makes safe: a way up the module's folders, a control character
  // (NUL, a line end), a folder in a package's name.
  MakeFile("ok_1.tar.gz", 10, "Sz");
  KeysFor(4);
  EXPECT_EQ(UpdFile("ok_1.tar.gz", "data/../etc/ok_1.tar.gz", 5), kXferNameRefused);
  // The length of 14 keeps the NUL inside the string, so LdUpdScript receives the whole name.
  EXPECT_EQ(LdUpdScript(std::string("ok\0x_1.tar.gz", 14), 1), kXferNameRefused);
  EXPECT_EQ(UpdFile("ok_1.tar.gz", "data/app/a\nb", 5), kXferNameRefused);
  EXPECT_EQ(LdUpdScript("sub/ok_1.tar.gz", 1), kXferNameRefused);
  // Only the last four errors are compared, since the earlier refusals are still in the list.
  EXPECT_EQ(std::vector<std::string>(Errors().end() - 4, Errors().end()),
            (std::vector<std::string>{"UpdFile - Invalid name: data/../etc/ok_1.tar.gz",
                                      "LdUpdScript - Invalid name: " + std::string("ok\0x_1.tar.gz", 14),
                                      "UpdFile - Invalid name: data/app/a\nb",
                                      "LdUpdScript - Invalid name: sub/ok_1.tar.gz"}));
  EXPECT_EQ(Mbx().Doorbells(), 0);

  // 64 bytes with the extension still fit, whole.
  const std::string fits = std::string(37, 'r') + ".rbf.gz";
  MakeRbf(fits, 1, 2, "Sz");
  // 37 r's give "Sz^" + 37 + "^" + 16 digits + ".rbf.gz" = 64 bytes, which is stored whole.
  EXPECT_EQ(TfFpgaRbf(fits), 0);
  EXPECT_EQ(Fw().Mod(0).slots[0].name, "Sz^" + std::string(37, 'r') + "^0000000100000002.rbf.gz");

  // The doorbell count is taken first, so the missing files are seen to ring nothing.
  const int bells = Mbx().Doorbells();
  // A file that cannot be opened returns ENOENT before anything is sent.
  EXPECT_EQ(LdUpdScript("none.tar.gz", 1), ENOENT);
  EXPECT_EQ(TfFpgaRbf("none.rbf.gz"), ENOENT);
  EXPECT_TRUE(OnScreen(" Cannot open file none.rbf.gz"));
  EXPECT_EQ(Mbx().Doorbells(), bells);
}

TEST_F(ModuleFilesTest, UpdateDefaultGoesToEveryModuleAndPutsTheSelectionBack) {
  MakeFile("upd_2.tar.gz", 100);
  VSelMod(4);
  const int64_t t0 = NowMs();
  // UpdateDefault sends to all eight modules, each of which runs "upd.sh" (from "upd_2.tar.gz")
  // and reboots, and then selects module 4 again.
  UpdateDefault("upd_2.tar.gz");
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Fw().Mod(m).scripts, std::vector<std::string>{"upd.sh"}) << m;
    EXPECT_EQ(Fw().Mod(m).reboots, 1) << m;
  }
  EXPECT_EQ(G.nMod, 4);
  EXPECT_TRUE(OnScreen(" Time Elapsed: 00."));
  // The elapsed time includes a pause of at least 1500 ms.
  EXPECT_GE(NowMs() - t0, 1500) << "the pause";

  KeysFor(1);
  // A missing file gives a single error and leaves the selection as it was.
  UpdateDefault("gone.tar.gz");
  EXPECT_EQ(Errors(), std::vector<std::string>{"UpdateDefault Error - File not found:gone.tar.gz"});
  EXPECT_EQ(G.nMod, 4);
}

}  // namespace
