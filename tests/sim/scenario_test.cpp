/*
 * Checks the scenario, the keyed settings a simulated unit is built from. Its defaults describe a
 * healthy, fully fitted unit. ParseText reads key = value lines around comments and blanks, Set
 * takes one key, and Is, Number, Bytes, Lists and Value read a key back in the form it was checked
 * in. ParseHexFields splits one list entry into hexadecimal fields of bounded width. A refused
 * text leaves the scenario as it was and yields one error that names the text and its line, with
 * control characters escaped; LoadScenarioFile adds errors for a missing file or a folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "sim/scenario.h"

namespace {

// Nothing is parsed here, so each expectation is a default: the PCI device, boot library and
// genlock are present, the host processor runs, and Mmap is not listed as lacking.
TEST(Scenario, TheDefaultIsAHealthyFullyFittedUnit) {
  sim::Scenario s;
  EXPECT_TRUE(s.Is("pci.device", "present"));
  EXPECT_TRUE(s.Is("boot.library", "present"));
  EXPECT_TRUE(s.Is("host.cpu", "running"));
  EXPECT_TRUE(s.Is("genlock", "present"));
  // Only the high four bits of the default genlock ID are fixed by this test, as 0xD; the low four
  // bits may be anything.
  EXPECT_EQ(s.Number("genlock.id") & 0xF0, 0xD0);
  // 0xFF sets every bit of the module mask; read the way the parse test's own comment reads 0x0F
  // as modules 0 to 3, this is modules 0 to 7.
  EXPECT_EQ(s.Number("codec.modules"), 0xFF);
  EXPECT_FALSE(s.Lists("pci.library.lacks", "Mmap"));
  EXPECT_EQ(s.Value("trace"), "");
}

// One text exercises every line rule: a CRLF ending, an empty line, leading blanks, no blanks
// around the equals sign, a # comment after a value, a key given twice, and a value with a blank
// inside.
TEST(Scenario, LinesSetKeysAroundCommentsAndBlanks) {
  sim::Scenario s;
  std::string error;
  ASSERT_TRUE(s.ParseText("# a unit with four modules\r\n"
                          "\n"
                          "  codec.modules=0x0F   # modules 0 to 3\n"
                          "host.uc.version = 02.1A\n"
                          "host.uc.date = 23 01 31\n"
                          "pci.library.lacks = ReadB, Mmap\n"
                          "genlock.id = 200\n"
                          "genlock.id = 208   # the last line of a key holds\n"
                          "trace = out dir/t.trc\n",
                          "t", error))
      << error;
  // The trailing comment and blanks are cut before the number is read, so "0x0F   # modules 0 to
  // 3" gives 15.
  EXPECT_EQ(s.Number("codec.modules"), 0x0F);
  // Bytes are hexadecimal whatever splits them: a dot in "02.1A" and blanks in "23 01 31" both
  // separate bytes, so 23 is 0x23, not twenty-three.
  EXPECT_EQ(s.Bytes("host.uc.version"), (std::vector<uint8_t>{0x02, 0x1A}));
  EXPECT_EQ(s.Bytes("host.uc.date"), (std::vector<uint8_t>{0x23, 0x01, 0x31}));
  // List entries may be split by a comma and a blank; each entry is found by Lists, and a name not
  // in the list is not.
  EXPECT_TRUE(s.Lists("pci.library.lacks", "Mmap"));
  EXPECT_TRUE(s.Lists("pci.library.lacks", "ReadB"));
  EXPECT_FALSE(s.Lists("pci.library.lacks", "Close"));
  // Of the two genlock.id lines the later one, 208, holds, and decimal 208 is 0xD0; the earlier
  // 200 is dropped without error.
  EXPECT_EQ(s.Number("genlock.id"), 0xD0);
  // Only the blanks at the ends are cut; the blank inside the path stays.
  EXPECT_EQ(s.Value("trace"), "out dir/t.trc");
  EXPECT_TRUE(s.Is("host.cpu", "running")) << "keys not given keep their defaults";
}

TEST(Scenario, ListEntriesSplitIntoHexadecimalFields) {
  std::vector<uint32_t> f;
  // Each width is the most hexadecimal digits its field may have, here 1, 5 and 2, and the number
  // of fields must match; lower-case digits are taken.
  EXPECT_TRUE(sim::ParseHexFields("3:1040:ff", {1, 5, 2}, f));
  // Each bad text breaks one rule: too few fields, too many, an empty field, two digits where one
  // is allowed, the digit G, a trailing colon, and the empty text.
  EXPECT_EQ(f, (std::vector<uint32_t>{3, 0x1040, 0xFF}));
  for (const char* bad : {"3:1040", "3:1040:FF:1", "3::FF", "33:1040:FF", "3:1040:FG", "3:1040:FF:", ""})
    EXPECT_FALSE(sim::ParseHexFields(bad, {1, 5, 2}, f)) << bad;
}

// A leading 0 does not make a number octal, so "010" is ten and "08" is eight; a 0x or 0X prefix
// reads hexadecimal with digits of either case, and a sign may lead.
TEST(Scenario, NumbersAreDecimalOrHexadecimal) {
  struct Case {
    const char* text;
    long value;
  } cases[] = {{"010", 10}, {"08", 8}, {"0", 0}, {"255", 255}, {"0x1F", 31}, {"0XfF", 255}, {"-1", -1}, {"+7", 7}};
  for (const Case& c : cases) {
    // A fresh scenario for each case, so no earlier value can satisfy the check.
    sim::Scenario s;
    std::string error;
    // Set stores one key after the same checks a value meets in a text and reports a refusal
    // through error; host.cpu.fault_cmd takes every value used here, from -1 to 255.
    ASSERT_TRUE(s.Set("host.cpu.fault_cmd", c.text, error)) << c.text << ": " << error;
    EXPECT_EQ(s.Number("host.cpu.fault_cmd"), c.value) << c.text;
  }
}

// Only the return of ParseText is checked: every line must be taken, and no value is read back.
// Values at the edges of their ranges are included, such as degrees -60 and 150, code 1023 and
// sources 197 and 200.
TEST(Scenario, EveryEntryOfAListKeyThatIsRightIsTaken) {
  // The forms each list key takes; an empty list is none.
  sim::Scenario s;
  std::string error;
  // Entries may be split by commas, blanks or both, hexadecimal digits may be of either case, and
  // * is taken in place of a link or module where a key allows it. Image names may hold further
  // colons and backslashes, as in "Q:dir/q:x.bin". A rail may be - in place of volts. The closing
  // "host.i2c = " is the last line of that key, so it leaves the list empty.
  EXPECT_TRUE(s.ParseText("host.i2c = 1:A0, 0:3\n"
                          "codec.i2c = 7:0:30\n"
                          "linux.boards = 0@169.254.0.3, 7@10.0.0.255\n"
                          "codec.versions = 3:81.02-19/11/20\n"
                          "host.sdram.faults = 3FFFFFFC:80000000 0:1\n"
                          "codec.fpga.slots = A - B\n"
                          "codec.fpga.stored = 0:Sz^N4M^1.rbf.gz, 7:X 0:Y\n"
                          "codec.fpga.running = 3:Sz^N4M^1.rbf.gz 4:DEFAULT\n"
                          "sdi.firmwares = 0:1, A:FFFF\n"
                          "sdi.types = 9:80, A:2 0:5\n"
                          "sdi.analog = 0:3FF\n"
                          "sdi.gs.firmware = FFFF:0\n"
                          "sdi.ch_status = 0:2:C1 A:1F:0\n"
                          "sdi.flash.refuse = 0 FFC0\n"
                          "sdi.i2c = *:0:30:ve410 A:1:a2:eeprom10000, 0:FF:0:reg 3:1:A0:EEPROM100\n"
                          "sdi.i2c.absent = *:0:30 A:1:A2\n"
                          "pic.tq27q.rails = 0.97 - 1.10, 5 .5 3. 0\n"
                          "pic.tq27n.rails = -\n"
                          "fpga.temps = 2:55 5:-5 7:150 0:-60\n"
                          "fpga.temp.history.codes = 7:1023/0/1/20, 0:420/425/430/440\n"
                          "fpga.counters.host = FFFFFFFC:1 0:FFFFFFFF\n"
                          "fpga.counters.codec = 7:2800:8001\n"
                          "fpga.inputs.errors = 1:13:FF\n"
                          "fpga.inputs.signals = 3:0:14:10, 3:13:3F:0 7:0:0:FF\n"
                          "fpga.inputs.status = 0:0:0\n"
                          "audio.peaks = 0:0 197:FF, 200:7f 27F:1\n"
                          "audio.rx_status = 3F:FF 0:0\n"
                          "audio.rec.drop = BF:12BF 0:0\n"
                          "audio.rec.tag = 60:100\n"
                          "audio.rec.seq = 4:7, 0:0\n"
                          "audio.rec.count = 2:3FF\n"
                          "audio.link_phases = B/0/1/b/0/FF, 0/0/0/0/0/0\n"
                          "codec.zove.window = *:5:9 7:F:0 0:0:F\n"
                          "fpga.eeprom.images = 0:a.bin, Q:dir/q:x.bin L:C:\\ids\\l.bin 7:7\n"
                          "host.i2c = \n",
                          "t", error))
      << error;
}

TEST(Scenario, AMistakeRefusesTheWholeTextAndNamesTheLine) {
  struct Case {
    // The line as it would stand in the file; some hold escape bytes that the expected error shows
    // as \x1B and \x07.
    const char* line;
    // Many values sit just past a limit, such as status 16 over 15, degrees -61 under -60, code
    // 1024 over 1023, channel 40 over 3F and position 12C0 over 12BF, so a limit moved by one
    // shows up.
    const char* error;
  } cases[] = {
      {"hostcpu = silent", "Scenario my.scn line 2: unknown key \"hostcpu\""},
      // Control characters of the file are shown escaped: a refusal cannot command the terminal.
      {"\x1B]0;x\x07 = 1", "Scenario my.scn line 2: unknown key \"\\x1B]0;x\\x07\""},
      {"\x1B[2J", "Scenario my.scn line 2: \"\\x1B[2J\" is not key = value"},
      {"fpga.counters.host = 2000:7F01 \x1B[2J",
       "Scenario my.scn line 2: fpga.counters.host = \"2000:7F01 \\x1B[2J\" - expected <offset>:<value> entries in "
       "hexadecimal; \"\\x1B[2J\" is not one"},
      {"host.cpu silent", "Scenario my.scn line 2: \"host.cpu silent\" is not key = value"},
      {"host.cpu = asleep", "Scenario my.scn line 2: host.cpu = \"asleep\" - expected one of running|silent|error|unbooted"},
      {"host.cpu.status = 16", "Scenario my.scn line 2: host.cpu.status = \"16\" - expected a number from 1 to 15"},
      {"codec.modules = 0x1G", "Scenario my.scn line 2: codec.modules = \"0x1G\" - expected a number from 0 to 255"},
      {"host.uc.version = 1.2.3",
       "Scenario my.scn line 2: host.uc.version = \"1.2.3\" - expected 2 hexadecimal bytes such as 01.03"},
      {"host.uc.date = 22-10-1000",
       "Scenario my.scn line 2: host.uc.date = \"22-10-1000\" - expected 3 hexadecimal bytes such as 22-10-18"},
      {"boot.library.lacks = _N4MBoot@8 Close",
       "Scenario my.scn line 2: boot.library.lacks = \"_N4MBoot@8 Close\" - expected none or a list of "
       "_N4MBoot@8|_InitPCIe@4"},
      // A leading 0 is no octal mark: "016" is sixteen (not fourteen), too big here.
      {"host.cpu.status = 016", "Scenario my.scn line 2: host.cpu.status = \"016\" - expected a number from 1 to 15"},
      {"genlock.id = 0x", "Scenario my.scn line 2: genlock.id = \"0x\" - expected a number from 0 to 255"},
      {"genlock.id = 1 2", "Scenario my.scn line 2: genlock.id = \"1 2\" - expected a number from 0 to 255"},
      // Every list entry is checked.
      {"host.i2c = 1:A0 zz:qq",
       "Scenario my.scn line 2: host.i2c = \"1:A0 zz:qq\" - expected <bus>:<address> entries in hexadecimal; "
       "\"zz:qq\" is not one"},
      {"host.i2c = 3:1FF",
       "Scenario my.scn line 2: host.i2c = \"3:1FF\" - expected <bus>:<address> entries in hexadecimal; "
       "\"3:1FF\" is not one"},
      {"codec.i2c = 0:2:A0, 8:1:A0",
       "Scenario my.scn line 2: codec.i2c = \"0:2:A0, 8:1:A0\" - expected <module>:<bus>:<address> entries in "
       "hexadecimal, module 0 to 7; \"8:1:A0\" is not one"},
      {"linux.boards = 9@1.2.3.4",
       "Scenario my.scn line 2: linux.boards = \"9@1.2.3.4\" - expected <module>@<IPv4> entries, module 0 to 7 or L "
       "(the storage board), each address once; \"9@1.2.3.4\" is not one"},
      {"linux.boards = 0@1.2.3.4 3@1.2.3.4",
       "Scenario my.scn line 2: linux.boards = \"0@1.2.3.4 3@1.2.3.4\" - expected <module>@<IPv4> entries, module 0 "
       "to 7 or L (the storage board), each address once; \"3@1.2.3.4\" is not one"},
      {"linux.boards = M@1.2.3.5",
       "Scenario my.scn line 2: linux.boards = \"M@1.2.3.5\" - expected <module>@<IPv4> entries, module 0 to 7 or L "
       "(the storage board), each address once; \"M@1.2.3.5\" is not one"},
      {"codec.versions = 3:xx",
       "Scenario my.scn line 2: codec.versions = \"3:xx\" - expected <module>:<five hexadecimal bytes> entries, "
       "module 0 to 7; \"3:xx\" is not one"},
      {"host.sdram.faults = nothing",
       "Scenario my.scn line 2: host.sdram.faults = \"nothing\" - expected <address>:<bits> entries in "
       "hexadecimal, bits not 0; \"nothing\" is not one"},
      {"pic.tq27q.rails = 0.97 - 1.10 x 1.7",
       "Scenario my.scn line 2: pic.tq27q.rails = \"0.97 - 1.10 x 1.7\" - expected at most 7 decimal volts from 0 to 5 "
       "or -; \"x\" is not one"},
      {"pic.tq27l.rails = 5.01", "Scenario my.scn line 2: pic.tq27l.rails = \"5.01\" - expected at most 7 decimal "
                                  "volts from 0 to 5 or -; \"5.01\" is not one"},
      {"pic.tq27n.rails = 1 1 1 1 1 1 1 0x1",
       "Scenario my.scn line 2: pic.tq27n.rails = \"1 1 1 1 1 1 1 0x1\" - expected at most 7 decimal volts from 0 "
       "to 5 or -; \"0x1\" is not one"},
      {"fpga.temps = 2:55 9:1",
       "Scenario my.scn line 2: fpga.temps = \"2:55 9:1\" - expected <module>:<degrees> entries, module 0 to 7, "
       "degrees from -60 to 150; \"9:1\" is not one"},
      {"fpga.temps = 3:x",
       "Scenario my.scn line 2: fpga.temps = \"3:x\" - expected <module>:<degrees> entries, module 0 to 7, degrees "
       "from -60 to 150; \"3:x\" is not one"},
      {"fpga.temps = 1:-61",
       "Scenario my.scn line 2: fpga.temps = \"1:-61\" - expected <module>:<degrees> entries, module 0 to 7, "
       "degrees from -60 to 150; \"1:-61\" is not one"},
      {"fpga.temp.history.codes = 2:420/425/430",
       "Scenario my.scn line 2: fpga.temp.history.codes = \"2:420/425/430\" - expected "
       "<module>:<code>/<code>/<code>/<code> entries, module 0 to 7, codes from 0 to 1023; \"2:420/425/430\" is not "
       "one"},
      {"fpga.temp.history.codes = 0:0/0/0/0 3:1/2/1024/4",
       "Scenario my.scn line 2: fpga.temp.history.codes = \"0:0/0/0/0 3:1/2/1024/4\" - expected "
       "<module>:<code>/<code>/<code>/<code> entries, module 0 to 7, codes from 0 to 1023; \"3:1/2/1024/4\" is not "
       "one"},
      {"fpga.temp.history = lost",
       "Scenario my.scn line 2: fpga.temp.history = \"lost\" - expected one of recorded|none|stale"},
      {"fpga.counters.host = 2000:7F01 nonsense",
       "Scenario my.scn line 2: fpga.counters.host = \"2000:7F01 nonsense\" - expected <offset>:<value> entries in "
       "hexadecimal; \"nonsense\" is not one"},
      {"fpga.counters.codec = 3:2800:8001 8:2800:1",
       "Scenario my.scn line 2: fpga.counters.codec = \"3:2800:8001 8:2800:1\" - expected <module>:<offset>:<value> "
       "entries in hexadecimal, module 0 to 7; \"8:2800:1\" is not one"},
      {"fpga.inputs.errors = 1:13:FF 1:14:FF",
       "Scenario my.scn line 2: fpga.inputs.errors = \"1:13:FF 1:14:FF\" - expected <module>:<input>:<byte> entries "
       "in hexadecimal, module 0 to 7, input 0 to 13; \"1:14:FF\" is not one"},
      {"fpga.inputs.status = 1:2:100",
       "Scenario my.scn line 2: fpga.inputs.status = \"1:2:100\" - expected <module>:<input>:<byte> entries in "
       "hexadecimal, module 0 to 7, input 0 to 13; \"1:2:100\" is not one"},
      {"fpga.inputs.signals = 1:2:14:10 1:2:13:10",
       "Scenario my.scn line 2: fpga.inputs.signals = \"1:2:14:10 1:2:13:10\" - expected "
       "<module>:<input>:<channel>:<flags> entries in hexadecimal, module 0 to 7, input 0 to 13, channel 0 to 3F, "
       "each input once; \"1:2:13:10\" is not one"},
      {"fpga.inputs.signals = 1:2:40:10",
       "Scenario my.scn line 2: fpga.inputs.signals = \"1:2:40:10\" - expected "
       "<module>:<input>:<channel>:<flags> entries in hexadecimal, module 0 to 7, input 0 to 13, channel 0 to 3F, "
       "each input once; \"1:2:40:10\" is not one"},
      {"codec.fpga.slots = 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 X",
       "Scenario my.scn line 2: codec.fpga.slots = \"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 "
       "25 26 27 28 29 30 31 X\" - expected at most 32 slot names of at most 64 characters; \"X\" is not one"},
      {"codec.fpga.stored = 1:A 8:B",
       "Scenario my.scn line 2: codec.fpga.stored = \"1:A 8:B\" - expected <module>:<name> entries, module 0 to 7, "
       "at most 32 a module; \"8:B\" is not one"},
      {"codec.fpga.stored = 1:",
       "Scenario my.scn line 2: codec.fpga.stored = \"1:\" - expected <module>:<name> entries, module 0 to 7, at "
       "most 32 a module; \"1:\" is not one"},
      {"codec.fpga.running = 2:A 2:B",
       "Scenario my.scn line 2: codec.fpga.running = \"2:A 2:B\" - expected <module>:<name> entries, each module "
       "once; \"2:B\" is not one"},
      {"sdi.firmwares = 2:0105 B:0107",
       "Scenario my.scn line 2: sdi.firmwares = \"2:0105 B:0107\" - expected <link>:<version> entries in "
       "hexadecimal, link 0 to A, version 1 to 4 digits; \"B:0107\" is not one"},
      {"sdi.analog = 384:400",
       "Scenario my.scn line 2: sdi.analog = \"384:400\" - expected <first>:<second> in hexadecimal, each 1 to 3 "
       "digits up to 3FF; \"384:400\" is not one"},
      {"sdi.gs.firmware = 0102",
       "Scenario my.scn line 2: sdi.gs.firmware = \"0102\" - expected <first>:<second> in hexadecimal, each 1 to 4 "
       "digits; \"0102\" is not one"},
      {"sdi.types = 9:80 3:100",
       "Scenario my.scn line 2: sdi.types = \"9:80 3:100\" - expected <link>:<type> entries in hexadecimal, link 0 "
       "to A, type 1 or 2 digits; \"3:100\" is not one"},
      {"sdi.ch_status = 0:20:C1",
       "Scenario my.scn line 2: sdi.ch_status = \"0:20:C1\" - expected <link>:<channel>:<status> entries in "
       "hexadecimal, link 0 to A, channel 0 to 1F, status 1 or 2 digits; \"0:20:C1\" is not one"},
      {"sdi.firmwares = 10:0107",
       "Scenario my.scn line 2: sdi.firmwares = \"10:0107\" - expected <link>:<version> entries in hexadecimal, "
       "link 0 to A, version 1 to 4 digits; \"10:0107\" is not one"},
      {"fpga.eeprom.images = 1:a.bin 1:b.bin",
       "Scenario my.scn line 2: fpga.eeprom.images = \"1:a.bin 1:b.bin\" - expected <module>:<file> entries, module "
       "0 to 7, Q or L, each module once, no blanks or commas in the names; \"1:b.bin\" is not one"},
      {"fpga.eeprom.images = 8:a.bin", "Scenario my.scn line 2: fpga.eeprom.images = \"8:a.bin\" - expected "
                                       "<module>:<file> entries, module 0 to 7, Q or L, each module once, no blanks "
                                       "or commas in the names; \"8:a.bin\" is not one"},
      {"fpga.eeprom.images = Q: a.bin",
       "Scenario my.scn line 2: fpga.eeprom.images = \"Q: a.bin\" - expected <module>:<file> entries, module 0 to "
       "7, Q or L, each module once, no blanks or commas in the names; \"Q:\" is not one"},
      {"fpga.eeprom.images = a.bin",
       "Scenario my.scn line 2: fpga.eeprom.images = \"a.bin\" - expected <module>:<file> entries, module 0 to 7, "
       "Q or L, each module once, no blanks or commas in the names; \"a.bin\" is not one"},
      {"fpga.eeprom = missing",
       "Scenario my.scn line 2: fpga.eeprom = \"missing\" - expected one of shipped|blank|absent"},
      {"fpga.eeprom.busy_probes = -2",
       "Scenario my.scn line 2: fpga.eeprom.busy_probes = \"-2\" - expected a number from -1 to 1000000"},
      {"fpga.eeprom.stuck_bit = 8",
       "Scenario my.scn line 2: fpga.eeprom.stuck_bit = \"8\" - expected a number from -1 to 7"},
      {"audio.peaks = E2:00 198:1",
       "Scenario my.scn line 2: audio.peaks = \"E2:00 198:1\" - expected <source>:<byte> entries in hexadecimal, "
       "source 0 to 197 or 200 to 27F; \"198:1\" is not one"},
      {"audio.rx_status = 40:1",
       "Scenario my.scn line 2: audio.rx_status = \"40:1\" - expected <index>:<byte> entries in hexadecimal, index "
       "0 to 3F; \"40:1\" is not one"},
      {"audio.rec.repeat = 60:1 C0:0",
       "Scenario my.scn line 2: audio.rec.repeat = \"60:1 C0:0\" - expected <channel>:<position> entries in "
       "hexadecimal, channel 0 to BF, position 0 to 12BF; \"C0:0\" is not one"},
      {"audio.rec.drop = 0:12C0",
       "Scenario my.scn line 2: audio.rec.drop = \"0:12C0\" - expected <channel>:<position> entries in "
       "hexadecimal, channel 0 to BF, position 0 to 12BF; \"0:12C0\" is not one"},
      {"audio.rec.seq = 5:0",
       "Scenario my.scn line 2: audio.rec.seq = \"5:0\" - expected <slot>:<number> entries in hexadecimal, slot 0 "
       "to 4, number 0 to 7; \"5:0\" is not one"},
      {"audio.rec.count = 0:400",
       "Scenario my.scn line 2: audio.rec.count = \"0:400\" - expected <slot>:<count> entries in hexadecimal, slot "
       "0 to 4, count 0 to 3FF; \"0:400\" is not one"},
      {"audio.link_phases = 1/2/3/4/5",
       "Scenario my.scn line 2: audio.link_phases = \"1/2/3/4/5\" - expected <p0>/<p1>/<p2>/<p3>/<p4>/<p5> entries in "
       "hexadecimal; \"1/2/3/4/5\" is not one"},
      {"audio.link_phases = 1/2/3/4/5/100",
       "Scenario my.scn line 2: audio.link_phases = \"1/2/3/4/5/100\" - expected <p0>/<p1>/<p2>/<p3>/<p4>/<p5> "
       "entries in hexadecimal; \"1/2/3/4/5/100\" is not one"},
      {"codec.zove.window = 8:5:9",
       "Scenario my.scn line 2: codec.zove.window = \"8:5:9\" - expected <module>:<first>:<last> entries in "
       "hexadecimal, module 0 to 7 or *; \"8:5:9\" is not one"},
      {"codec.zove.window = *:5:10",
       "Scenario my.scn line 2: codec.zove.window = \"*:5:10\" - expected <module>:<first>:<last> entries in "
       "hexadecimal, module 0 to 7 or *; \"*:5:10\" is not one"},
      {"codec.ddr.check_errors = 1:D:3 1:X:3",
       "Scenario my.scn line 2: codec.ddr.check_errors = \"1:D:3 1:X:3\" - expected <module>:<D or U>:<errors> "
       "entries in hexadecimal, module 0 to 7; \"1:X:3\" is not one"},
      {"codec.ddr.check_errors = 8:U:1",
       "Scenario my.scn line 2: codec.ddr.check_errors = \"8:U:1\" - expected <module>:<D or U>:<errors> "
       "entries in hexadecimal, module 0 to 7; \"8:U:1\" is not one"},
      {"codec.dpr.flip = 0:200:01 1:2000:01",
       "Scenario my.scn line 2: codec.dpr.flip = \"0:200:01 1:2000:01\" - expected <module>:<offset>:<mask> entries "
       "in hexadecimal, module 0 to 7; \"1:2000:01\" is not one"},
      {"codec.dpr.flip = 0:200:0",
       "Scenario my.scn line 2: codec.dpr.flip = \"0:200:0\" - expected <module>:<offset>:<mask> entries in "
       "hexadecimal, module 0 to 7; \"0:200:0\" is not one"},
      {"codec.cbuf.flip = 1:1FFFFFFF:01 2:20000000:01",
       "Scenario my.scn line 2: codec.cbuf.flip = \"1:1FFFFFFF:01 2:20000000:01\" - expected <module>:<address>:<mask> "
       "entries in hexadecimal, module 0 to 7; \"2:20000000:01\" is not one"},
      {"codec.c4link.counts = 2:5:0:1 3:100:0:0",
       "Scenario my.scn line 2: codec.c4link.counts = \"2:5:0:1 3:100:0:0\" - expected "
       "<module>:<single>:<double>:<fatal> entries in hexadecimal, module 0 to 7; \"3:100:0:0\" is not one"},
      {"fpga.ip.down = 0:2 3:0",
       "Scenario my.scn line 2: fpga.ip.down = \"0:2 3:0\" - expected <module>:<core> entries, module 0 to 7, core 1 "
       "or 2; \"3:0\" is not one"},
      {"codec.c4link.counts = 8:1:1:1",
       "Scenario my.scn line 2: codec.c4link.counts = \"8:1:1:1\" - expected <module>:<single>:<double>:<fatal> "
       "entries in hexadecimal, module 0 to 7; \"8:1:1:1\" is not one"},
      {"host.dpr.faults = 200:1 8000:1",
       "Scenario my.scn line 2: host.dpr.faults = \"200:1 8000:1\" - expected <offset>:<bits> entries in "
       "hexadecimal, offset 0 to 7FFF, bits 1 to FF; \"8000:1\" is not one"},
      {"host.dpr.faults = 200:0",
       "Scenario my.scn line 2: host.dpr.faults = \"200:0\" - expected <offset>:<bits> entries in hexadecimal, "
       "offset 0 to 7FFF, bits 1 to FF; \"200:0\" is not one"},
      {"codec.cbi.stuck = 2:5:1 2:8:0",
       "Scenario my.scn line 2: codec.cbi.stuck = \"2:5:1 2:8:0\" - expected <module>:<bit>:<level> entries, "
       "module 0 to 7, bit 0 to 7, level 0 or 1; \"2:8:0\" is not one"},
      {"codec.cbi.stuck = 2:5:2",
       "Scenario my.scn line 2: codec.cbi.stuck = \"2:5:2\" - expected <module>:<bit>:<level> entries, module 0 "
       "to 7, bit 0 to 7, level 0 or 1; \"2:5:2\" is not one"},
      {"sdi.flash.refuse = 800 10000",
       "Scenario my.scn line 2: sdi.flash.refuse = \"800 10000\" - expected hexadecimal addresses below 10000; "
       "\"10000\" is not one"},
  };
  // The I2C devices behind the SDI boards' PICs: link, size and kind are checked.
  const std::string devices = "\" - expected <link>:<bus>:<address>:<kind> entries in hexadecimal, link 0 to A or *, "
                              "kind reg, ve410 or eeprom and a size from 100 to 10000; \"";
  // The sdi.i2c errors share the long text in devices, so they are built here. Each bad entry
  // follows a right one, 0:0:30:ve410, so the check must reach the second entry and name it alone.
  std::vector<std::pair<std::string, std::string>> sdiCases;
  // The bad entries: link B past A, eeprom sizes 3000, 80 and 20000, the kind flash, no kind, bus
  // 100, a doubled *, and eeprom with no size.
  for (const char* bad : {"B:0:30:ve410", "*:1:A0:eeprom3000", "*:1:A0:eeprom80", "*:1:A0:eeprom20000",
                          "*:1:A0:flash", "*:1:A0", "*:100:A0:reg", "**:1:A0:reg", "*:1:A0:eeprom"})
    sdiCases.emplace_back(std::string("sdi.i2c = 0:0:30:ve410 ") + bad,
                          std::string("Scenario my.scn line 2: sdi.i2c = \"0:0:30:ve410 ") + bad + devices + bad +
                              "\" is not one");
  // sdi.i2c.absent takes three fields only, so an entry that carries a kind is refused.
  sdiCases.emplace_back("sdi.i2c.absent = *:1:A0:reg",
                        "Scenario my.scn line 2: sdi.i2c.absent = \"*:1:A0:reg\" - expected <link>:<bus>:<address> "
                        "entries in hexadecimal, link 0 to A or *; \"*:1:A0:reg\" is not one");
  sdiCases.emplace_back("sdi.i2c.eeprom = slow",
                        "Scenario my.scn line 2: sdi.i2c.eeprom = \"slow\" - expected one of ready|stuck");
  // 0x800 is 2048, one past the top of 0 to 2047, so a hexadecimal value is checked against the
  // decimal range too.
  sdiCases.emplace_back("sdi.debug.silent = 0x800",
                        "Scenario my.scn line 2: sdi.debug.silent = \"0x800\" - expected a number from 0 to 2047");
  // 0 lies just below the range 1 to 65534.
  sdiCases.emplace_back("sdi.gs.block = 0",
                        "Scenario my.scn line 2: sdi.gs.block = \"0\" - expected a number from 1 to 65534");
  sdiCases.emplace_back("sdi.lmh.monitor = slow",
                        "Scenario my.scn line 2: sdi.lmh.monitor = \"slow\" - expected one of ready|stuck");
  // Each case parses in a fresh scenario under the name my.scn, after the same valid first line.
  for (const auto& [line, error] : sdiCases) {
    sim::Scenario s;
    std::string got;
    // ParseText must refuse, and got must then match the whole expected error.
    EXPECT_FALSE(s.ParseText("genlock = absent\n" + line + "\n", "my.scn", got)) << line;
    EXPECT_EQ(got, error);
  }
  for (const Case& c : cases) {
    sim::Scenario s;
    std::string error;
    // A fresh scenario for each case; the text must be refused whichever of its lines is wrong.
    EXPECT_FALSE(s.ParseText(std::string("genlock = absent\n") + c.line + "\n", "my.scn", error)) << c.line;
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(s.Is("genlock", "present")) << "nothing of a refused text is taken";
  }
}

// Q3mTest gives progDir_, a folder the test writes its scenario files into.
class ScenarioFileTest : public Q3mTest {};

TEST_F(ScenarioFileTest, FilesAreReadOrReportedMissing) {
  std::ofstream(progDir_ + "/a.scn") << "genlock = absent\r\nbogus = 1\r\n";
  sim::Scenario s;
  std::string error;
  // The second argument is the name shown in errors, so the message says A.SCN, not the path on
  // disk.
  EXPECT_FALSE(sim::LoadScenarioFile(progDir_ + "/a.scn", "A.SCN", s, error));
  EXPECT_EQ(error, "Scenario A.SCN line 2: unknown key \"bogus\"");
  // A missing file is refused and named by its shown name.
  EXPECT_FALSE(sim::LoadScenarioFile(progDir_ + "/none.scn", "NONE.SCN", s, error));
  EXPECT_EQ(error, "Scenario file not found: NONE.SCN");
  // A folder is no scenario, not even an empty one.
  EXPECT_FALSE(sim::LoadScenarioFile(progDir_, "PROG", s, error));
  // A folder path gets a message of its own rather than a parse error.
  EXPECT_EQ(error, "Scenario file is a folder: PROG");
  // The same scenario is used again after three refusals; a file that is right loads, and its
  // value is read back.
  std::ofstream(progDir_ + "/b.scn") << "genlock = absent\n";
  ASSERT_TRUE(sim::LoadScenarioFile(progDir_ + "/b.scn", "B.SCN", s, error)) << error;
  EXPECT_TRUE(s.Is("genlock", "absent"));
}

}  // namespace
