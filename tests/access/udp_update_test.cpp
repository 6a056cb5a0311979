// File transfers to a board's Linux: the update descriptor, the packets and their
// acknowledgements, what the board receives, and how failures end a transfer.
#include "access/udp_update.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "access/udp_cmd.h"
#include "udp_support.h"

namespace {

class UdpUpdateTest : public UdpTest {
 protected:
  // A file of n bytes in the program folder (the current folder).
  std::vector<uint8_t> MakeFile(const std::string& name, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 31 + i / 251);
    std::ofstream(progDir_ + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(n));
    return bytes;
  }
  // The data packets sent (code 0x000F, sub-command 0, not the header).
  std::vector<const sim::UdpRequest*> DataPackets() {
    std::vector<const sim::UdpRequest*> out;
    for (const sim::UdpRequest& r : Sent())
      if (r.datagram.size() > 5 && r.datagram[1] == 0x0F && r.datagram[4] == 0 && r.datagram[5] == 0) out.push_back(&r);
    return out;
  }
  static std::string Name(const std::vector<uint8_t>& d, size_t at) {
    std::string s;
    while (at < d.size() && d[at] != 0) s += char(d[at++]);
    return s;
  }
};

TEST_F(UdpUpdateTest, APackageGoesAsHeaderFlagsDataAndRunRequest) {
  const std::vector<uint8_t> content = MakeFile("abc_1.tar.gz", 20 * 1408 + 1);
  EXPECT_EQ(ULoadUpdScript("abc_1.tar.gz", 0), 0);

  ASSERT_EQ(Sent().size(), 1u + 1 + 21 + 1);
  // The header packet: 12 bytes, then the descriptor padded to 1024 bytes.
  const std::vector<uint8_t>& h = Sent()[0].datagram;
  ASSERT_EQ(h.size(), 1036u);
  EXPECT_EQ(std::vector<uint8_t>(h.begin(), h.begin() + 20),
            (std::vector<uint8_t>{0, 0x0F, 0, 0, 0, 1, 0x04, 0x00, 0, 0, 0, 0, 1, 0, 0x00, 0x04, 12, 0, 0, 0}));
  EXPECT_EQ(Name(h, 12 + 308), "/tmp/abc_1.tar.gz");
  EXPECT_EQ(Name(h, 12 + 564), "abc.sh");
  size_t nonZero = 0;
  for (size_t i = 12 + 8; i < h.size(); ++i) nonZero += h[i] != 0;
  EXPECT_EQ(nonZero, std::string("/tmp/abc_1.tar.gzabc.sh").size()) << "zeros besides the names";

  EXPECT_EQ(Head(Sent()[1], 2), (std::vector<uint8_t>{0, 0x09})) << "the peer's flags";

  // 21 data packets; 0 and 20 wait for the reply.
  const auto packets = DataPackets();
  ASSERT_EQ(packets.size(), 21u);
  for (size_t k = 0; k < packets.size(); ++k) {
    SCOPED_TRACE(k);
    const std::vector<uint8_t>& d = packets[k]->datagram;
    const bool waits = k == 0 || k == 20;
    EXPECT_EQ(d[2], waits ? 0 : 1);
    EXPECT_EQ(packets[k]->maxReply, waits ? 64 : 0);
    const size_t len = k < 20 ? 1408 : 1;
    EXPECT_EQ((d[6] << 8 | d[7]), int(len));
    EXPECT_EQ(uint32_t(d[8] << 24 | d[9] << 16 | d[10] << 8 | d[11]), uint32_t(k * 1408 + 1024));
    EXPECT_EQ(d.size(), std::max<size_t>(len + 12, 64));
  }
  // The run request: time-out file size / 1024 + 20000 ms (the host waits in 10 ms).
  EXPECT_EQ(Head(Sent().back(), 5), (std::vector<uint8_t>{0, 0x0F, 0, 0, 1}));
  EXPECT_EQ(Sent().back().timeoutMs, 20040);

  // The board has the file byte for byte, and ran its script.
  ASSERT_EQ(Board().Files().size(), 1u);
  EXPECT_EQ(Board().Files()[0].Data(), content);
  EXPECT_EQ(Board().Files()[0].Kind(), 12u);
  ASSERT_EQ(Board().Runs().size(), 1u);
  EXPECT_EQ(Board().Runs()[0].path, "/tmp/abc_1.tar.gz");
  EXPECT_EQ(Board().Runs()[0].script, "abc.sh");
  EXPECT_EQ(Board().Reboots(), 0);

  EXPECT_EQ(Row(1), std::string("File used for Update: abc_1.tar.gz").append(80 - 34, ' '));
  EXPECT_EQ(Text(2, 1, 19), "Script name: abc.sh");
  EXPECT_EQ(Text(3, 1, 23), "Transfered Bytes: 28161");
  EXPECT_EQ(Text(4, 1, 27), "Request script execution...");
  EXPECT_EQ(Text(5, 1, 8), "Success ");
  EXPECT_EQ(Text(6, 1, 8), "Success ");
}

// The run request's time-out is size / 1024 + 20000 ms, sent in units of 10 ms rounded:
// 5 KB more give 20005 (20010 sent), 6 KB 20006 (20020 sent), so one byte below and at
// 6144 bytes tell the whole kilobytes apart.
TEST_F(UdpUpdateTest, TheScriptsTimeOutGrowsWithThePackage) {
  const std::pair<size_t, int> cases[] = {{6143, 20010}, {6144, 20020}, {1 << 20, 21030}};
  for (auto [size, sentMs] : cases) {
    SCOPED_TRACE(size);
    MakeFile("pkg.tar.gz", size);
    ASSERT_EQ(ULoadUpdScript("pkg.tar.gz", 0), 0);
    EXPECT_EQ(Head(Sent().back(), 5), (std::vector<uint8_t>{0, 0x0F, 0, 0, 1}));
    EXPECT_EQ(Sent().back().timeoutMs, sentMs);
  }
}

TEST_F(UdpUpdateTest, RebootAfterTheScript) {
  MakeFile("pkg.tar.gz", 10);
  EXPECT_EQ(ULoadUpdScript("pkg.tar.gz", 1), 0);
  EXPECT_EQ(Board().Reboots(), 1);
  EXPECT_EQ(Head(Sent().back(), 5), (std::vector<uint8_t>{0, 0x0F, 0, 0, 10}));
  EXPECT_TRUE(Anywhere("Request Reboot"));
}

TEST_F(UdpUpdateTest, ScriptNamesAndAnEmptyPackage) {
  struct Case {
    const char* file;
    const char* script;
  } cases[] = {
      {"abc.tar.gz", "abc.sh"}, {"abc_v2_x.tar.gz", "abc.sh"}, {"ABC.TAR.GZ", "ABC.sh"}, {"tool.bin", "tool.bin.sh"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    InstallSim();
    MakeFile(c.file, 0);
    EXPECT_EQ(ULoadUpdScript(c.file, 0), 0);
    ASSERT_EQ(Board().Runs().size(), 1u);
    EXPECT_EQ(Board().Runs()[0].script, c.script);
    EXPECT_EQ(Board().Runs()[0].path, std::string("/tmp/") + c.file);
    // Header, flags and the run request with the bare 20000 ms, no data packet.
    EXPECT_EQ(Sent().size(), 3u);
    EXPECT_TRUE(DataPackets().empty());
    EXPECT_EQ(Sent().back().timeoutMs, 20010);
  }
}

TEST_F(UdpUpdateTest, NamesThatCouldReachAnotherPathOrAShellAreRefused) {
  const std::string names[] = {"a b.tar.gz",   "../x.tar.gz",         "x;reboot.tar.gz",
                               "sub/x.tar.gz", "sub\\x.tar.gz",       "$(id).tar.gz",
                               "x`id`.tar.gz", std::string(251, 'a'), ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    frames_->shots.clear();
    Press({"x"});
    EXPECT_EQ(ULoadUpdScript(name, 1), -1);
    EXPECT_TRUE(Shown(("ULoadUpdScript - Invalid name: " + name).substr(0, 60)));
  }
  EXPECT_TRUE(Sent().empty());
  // 250 characters still make a remote path of 255.
  MakeFile(std::string(250, 'a'), 1);
  EXPECT_EQ(ULoadUpdScript(std::string(250, 'a'), 0), 0);

  // A single file's remote path may name folders, but not climb out of them.
  InstallSim();
  MakeFile("x.bin", 1);
  Press({"x", "x"});
  EXPECT_EQ(UUpdateFile("x.bin", "data/app/qol/../../../etc/passwd", 0, 5), -1);
  EXPECT_TRUE(Shown("UUpdateFile - Invalid name: data/app/qol/../../../etc/passwd"));
  EXPECT_EQ(UUpdateFile("x.bin", "data/app/qol/x bin", 0, 5), -1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(UdpUpdateTest, AFileThatDoesNotOpen) {
  EXPECT_EQ(ULoadUpdScript("missing.tar.gz", 0), ENOENT);
  EXPECT_TRUE(Anywhere("Cannot open file missing.tar.gz"));
  EXPECT_EQ(UUpdateBoard("missing.bin"), ENOENT);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(UdpUpdateTest, APeerThatDoesNotAnswerIsAFailure) {
  struct Case {
    const char* scenario;
    int result;
    const char* line;
    size_t sent;      // datagrams before the transfer ended
    bool errorLine;   // the transfer of the file failed, not the header packet
  } cases[] = {
      // Nobody answers: the header packet fails, and the routine ends with its result.
      {"linux.fault = silent", -2, "Err detected - No reply", 1, false},
      {"linux.fault = error\nlinux.fault.cmd = 15", -1, "Err detected", 1, false},
      // The board goes silent after packet 0: packet 20 gets no reply.
      {"linux.fault = silent\nlinux.fault.cmd = 15\nlinux.fault.after = 2", -2, "Err detected - No reply", 23, true},
      {"linux.fault = error\nlinux.fault.cmd = 15\nlinux.fault.after = 1", -1, "Err detected", 3, true},
      // The run request is refused.
      {"linux.fault = error\nlinux.fault.cmd = 15\nlinux.fault.after = 22", -1, "Err in upgrade detected", 24, true},
      // It gets no reply.
      {"linux.fault = silent\nlinux.fault.cmd = 15\nlinux.fault.after = 22", -2, "Err detected - No reply", 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    InstallSim(c.scenario);
    frames_->shots.clear();
    plat::Scr().Cls();
    MakeFile("abc_1.tar.gz", 20 * 1408 + 1);
    Press({"x", "x"});
    EXPECT_EQ(ULoadUpdScript("abc_1.tar.gz", 1), c.result);
    EXPECT_TRUE(Anywhere(c.line));
    EXPECT_EQ(Shown("Error"), c.errorLine);
    EXPECT_FALSE(Anywhere("Success"));
    EXPECT_EQ(Sent().size(), c.sent);
    EXPECT_EQ(Board().Reboots(), 0);
  }
}

TEST_F(UdpUpdateTest, APeerThatWantsEveryPacketAcknowledged) {
  InstallSim("linux.flags = 0");
  const std::vector<uint8_t> content = MakeFile("f.bin", 5 * 1408);
  EXPECT_EQ(UUpdateFile("f.bin", "data/app/qol/f.bin", 0, 5), 0);
  for (const sim::UdpRequest* p : DataPackets()) EXPECT_EQ(p->datagram[2], 0);
  EXPECT_EQ(DataPackets().size(), 5u);
  ASSERT_EQ(Board().Files().size(), 1u);
  EXPECT_EQ(Board().Files()[0].Kind(), 5u);
  EXPECT_EQ(Board().Files()[0].Path(), "data/app/qol/f.bin");
  EXPECT_EQ(Board().Files()[0].Script(), "");
  EXPECT_EQ(Board().Files()[0].Data(), content);
  EXPECT_EQ(Board().Reboots(), 0);
  EXPECT_EQ(Row(1).substr(0, 41), "Updating file f.bin to data/app/qol/f.bin");
}

TEST_F(UdpUpdateTest, BlocksOf2MBAreCutByThemselves) {
  const std::vector<uint8_t> content = MakeFile("big.tar.gz", 2097152 + 10);
  EXPECT_EQ(ULoadUpdScript("big.tar.gz", 0), 0);
  const auto packets = DataPackets();
  ASSERT_EQ(packets.size(), 1489u + 1 + 1);
  EXPECT_EQ(packets[1489]->datagram[6] << 8 | packets[1489]->datagram[7], 2097152 - 1489 * 1408);
  EXPECT_EQ(packets[1490]->datagram[7], 10);
  EXPECT_EQ(packets[1480]->datagram[2], 0) << "packet 1480 waits";
  EXPECT_EQ(packets[1489]->datagram[2], 1);
  EXPECT_EQ(packets[1490]->datagram[2], 0) << "the last packet waits";
  EXPECT_EQ(Board().Files()[0].Data(), content);
  EXPECT_EQ(Text(3, 1, 25), "Transfered Bytes: 2097162");
}

TEST_F(UdpUpdateTest, ABoardUpdateWithoutDescriptor) {
  const std::vector<uint8_t> content = MakeFile("l4m.bin", 70000);
  EXPECT_EQ(UUpdateBoard("l4m.bin"), 4) << "the run request's reply length";
  const auto packets = DataPackets();
  ASSERT_EQ(packets.size(), 49u) << "the first packet carries the first-packet flag";
  EXPECT_EQ(Sent()[0].datagram[5], 1);
  for (const sim::UdpRequest& r : Sent()) EXPECT_EQ(r.datagram[2], 0) << "every packet waits";
  ASSERT_EQ(Board().Files().size(), 1u);
  EXPECT_EQ(Board().Files()[0].bytes, content);
  EXPECT_EQ(Board().Runs().size(), 1u);
  EXPECT_EQ(Sent().back().timeoutMs, 210);
  EXPECT_EQ(Row(1).substr(0, 14), "Updating Board");
  EXPECT_EQ(Row(2).substr(0, 11), "66176 bytes");

  InstallSim("linux.fault = error\nlinux.fault.after = 50");
  MakeFile("l4m.bin", 70000);
  EXPECT_EQ(UUpdateBoard("l4m.bin"), -1);
  EXPECT_TRUE(Anywhere("Err in upgrade detected"));
}

TEST_F(UdpUpdateTest, Reboot) {
  InstallSim("linux.boot_requests = 2");
  Press({"x", "x", "x"});
  EXPECT_EQ(UReboot(), 0) << "lost while Linux starts";
  EXPECT_EQ(UReboot(), 0);
  EXPECT_EQ(UReboot(), 4);
  EXPECT_EQ(Head(Sent().back(), 5), (std::vector<uint8_t>{0, 0x0F, 0, 0, 10}));
  EXPECT_EQ(Board().Reboots(), 1);
}

}  // namespace
