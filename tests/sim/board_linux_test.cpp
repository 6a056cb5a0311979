// The boards' Linux UDP command service as the simulated host board reaches it: where
// datagrams go, what each board does with them, and the scenario's faults.
#include "sim/board_linux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/host_services.h"
#include "sim/sas_flash_image.h"
#include "sim_fixture.h"

namespace {

constexpr uint32_t kPreset1 = 0xA9FE0003;  // 169.254.0.3
constexpr uint32_t kPreset2 = 0xC0A87F6F;  // 192.168.127.111

// Drives the boards' UDP service through the host services' peer, the way the host processor does.
// StorageBoardKeysTest builds on these helpers.
class BoardLinuxTest : public SimTest {
 protected:
  sim::BoardLinuxNet& Net() { return *Sim().Find<sim::BoardLinuxNet>(); }
  // The registers of the storage board's module, whose Linux answers by default.
  sim::HostSpace& Storage() { return Sim().Find<sim::FpgaModules>()->StorageSpace(); }
  // One exchange as the host processor makes it (an empty datagram: receive only).
  std::vector<uint8_t> Ask(std::vector<uint8_t> datagram, uint32_t address = kPreset1, int port = 1979) {
    // A non-empty datagram is zero-padded to at least 64 bytes. The reply starts as 0xEE, so an
    // exchange that gets no answer shows as an emptied reply while Exchange still returns 0.
    sim::UdpRequest r;
    r.address = address;
    r.port = port;
    if (!datagram.empty()) datagram.resize(std::max<size_t>(datagram.size(), 64));
    r.datagram = datagram;
    r.maxReply = 2048;
    r.timeoutMs = 200;
    std::vector<uint8_t> reply = {0xEE};
    EXPECT_EQ(Sim().Find<sim::HostServices>()->Peer().Exchange(Sim(), r, reply), 0);
    return reply;
  }
  // Command 2 goes in bytes 0 and 1, with the no-acknowledge flag in byte 2 clear. Byte 4 holds
  // width code 2 (four bytes per element), byte 5 the fixed-address flag, bytes 6 and 7 an element
  // count of 1, and the big-endian address follows.
  static std::vector<uint8_t> Rd32(uint32_t a) {
    return {0, 2, 0, 0, 2, 0, 0, 1, uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
  }
  // Uses the same header as Rd32 with command 3, followed by the value, big-endian.
  static std::vector<uint8_t> Wr32(uint32_t a, uint32_t v) {
    return {0,
            3,
            0,
            0,
            2,
            0,
            0,
            1,
            uint8_t(a >> 24),
            uint8_t(a >> 16),
            uint8_t(a >> 8),
            uint8_t(a),
            uint8_t(v >> 24),
            uint8_t(v >> 16),
            uint8_t(v >> 8),
            uint8_t(v)};
  }
  static std::vector<uint8_t> Version() { return {0, 1, 0, 0}; }
  // A successful reply is status 0 in byte 0, three more zero bytes, then the 32-bit value
  // big-endian.
  static std::vector<uint8_t> Reply32(uint32_t v) {
    return {0, 0, 0, 0, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  }
};

TEST_F(BoardLinuxTest, EachBoardOnItsAddressAndPortWithItsOwnModule) {
  // Board L answers at the first preset for the storage board's module, and board 2 at the second
  // for codec module 2. Addresses from 0xFF200000 up map to module offsets, so 0xFF204000 reaches
  // offset 0x4000.
  InstallSim("linux.boards = L@169.254.0.3, 2@192.168.127.111");
  ASSERT_EQ(Net().Boards(), 2u);
  EXPECT_EQ(Ask(Wr32(0xFF204000, 0x11), kPreset1), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Ask(Wr32(0xFF204000, 0x22), kPreset2), (std::vector<uint8_t>{0, 0, 0, 0}));
  sim::CodecRegs& regs = *Sim().Find<sim::CodecRegs>();
  EXPECT_EQ(Storage().Read(0x4000, 4), 0x11u) << "the storage board's own module";
  EXPECT_EQ(regs.Reg(2, 0x4000, 4), 0x22u) << "codec module 2";
  for (int m : {0, 1, 3}) EXPECT_EQ(regs.Reg(m, 0x4000, 4), 0u) << m;
  EXPECT_EQ(Ask(Rd32(0xFF204000), kPreset2), Reply32(0x22));
  // Nobody listens elsewhere.
  EXPECT_TRUE(Ask(Rd32(0xFF204000), 0x01020304).empty());
  EXPECT_TRUE(Ask(Rd32(0xFF204000), kPreset1, 1980).empty());
}

TEST_F(BoardLinuxTest, RegistersAboveTheFpgaBaseAndDdrBelow) {
  Storage().Write(0x4100, 4, 0xA1B2C3D4);
  EXPECT_EQ(Ask(Rd32(0xFF204100)), Reply32(0xA1B2C3D4)) << "register values go big-endian";
  // 64-bit elements, three of them, fixed address: all from the same place.
  std::vector<uint8_t> r = Ask({0, 2, 0, 0, 3, 1, 0, 3, 0xFF, 0x20, 0x41, 0x00});
  ASSERT_EQ(r.size(), 4u + 24);
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 20, r.end()), (std::vector<uint8_t>{0, 0, 0, 0, 0xA1, 0xB2, 0xC3, 0xD4}));
  // An address below the FPGA base goes to the board's DDR, not to the module's registers.
  Ask(Wr32(0x5000, 0x55667788));
  EXPECT_EQ(Net().Board(0).Ddr().Read(0x5000, 4), 0x55667788u);
  EXPECT_EQ(Storage().Read(0x5000, 4), 0u) << "not a register";
  // DDR words (0x8002): word address, bytes as stored.
  EXPECT_EQ(Ask({0x80, 2, 0, 0, 0, 0, 0x14, 0x00, 0, 0, 0, 4}),
            (std::vector<uint8_t>{0, 0, 0, 0, 0x88, 0x77, 0x66, 0x55}));
}

TEST_F(BoardLinuxTest, NoAcknowledgeMeansCarriedOutWithoutReply) {
  std::vector<uint8_t> d = Wr32(0xFF204000, 7);
  // Setting byte 2 asks for no reply, but the write is still carried out.
  d[2] = 1;
  EXPECT_TRUE(Ask(d).empty());
  EXPECT_EQ(Storage().Read(0x4000, 4), 7u);
}

TEST_F(BoardLinuxTest, LateRepliesWaitInTheReceiveQueue) {
  // The late fault hits command 2 once: its reply misses the 200 ms time-out and is queued. Each
  // later exchange then receives the oldest queued reply first.
  InstallSim("linux.fault = late\nlinux.fault.cmd = 2\nlinux.fault.count = 1");
  Storage().Write(0x4000, 4, 0xAB);
  EXPECT_TRUE(Ask(Rd32(0xFF204000)).empty()) << "not within the time-out";
  EXPECT_EQ(Net().Board(0).LateReplies(), 1u);
  std::vector<uint8_t> v = Ask(Version());
  EXPECT_EQ(v, Reply32(0xAB)) << "the next exchange receives the late reply";
  v = Ask({});
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(std::string(v.begin() + 1, v.begin() + 6), "TQ27L") << "a receive-only request drains the queue";
  EXPECT_TRUE(Ask({}).empty());
  EXPECT_EQ(Ask(Rd32(0xFF204000)), Reply32(0xAB)) << "in time again";
}

TEST_F(BoardLinuxTest, FaultsForACommandFromARequestOnForACount) {
  // With after = 1 the first command-2 request goes through, and with count = 2 the next two get
  // status 9 alone, after which normal replies resume. Command 1 requests are not counted.
  InstallSim(
      "linux.fault = error\nlinux.fault.cmd = 2\nlinux.fault.status = 9\nlinux.fault.after = 1\n"
      "linux.fault.count = 2");
  EXPECT_EQ(Ask(Rd32(0xFF204000))[0], 0);
  EXPECT_EQ(Ask(Version())[0], 0) << "another command";
  EXPECT_EQ(Ask(Rd32(0xFF204000)), (std::vector<uint8_t>{9, 0, 0, 0}));
  EXPECT_EQ(Ask(Rd32(0xFF204000)), (std::vector<uint8_t>{9, 0, 0, 0}));
  EXPECT_EQ(Ask(Rd32(0xFF204000))[0], 0);

  // The silent fault drops the datagram, so no reply comes and the write is not done.
  InstallSim("linux.fault = silent");
  EXPECT_TRUE(Ask(Wr32(0xFF204000, 3)).empty());
  EXPECT_EQ(Storage().Read(0x4000, 4), 0u) << "the datagram was lost";
}

TEST_F(BoardLinuxTest, FilesScriptsAndReboots) {
  ExpectProtocolFaults({"command 000F refused"});
  // With boot_requests = 1 the first request goes unanswered while the board starts.
  InstallSim("linux.boot_requests = 1");
  EXPECT_TRUE(Ask(Version()).empty()) << "still starting";
  // Run request without a file, data without a first packet: refused.
  EXPECT_EQ(Ask({0, 0x0F, 0, 0, 1})[0], sim::BoardLinux::kRefused);
  EXPECT_EQ(Ask({0, 0x0F, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x42})[0], sim::BoardLinux::kRefused);
  // A header of 1024 bytes naming path and script, then two data bytes at 1024.
  std::vector<uint8_t> h = {0, 0x0F, 0, 0, 0, 1, 0x04, 0x00, 0, 0, 0, 0};
  h.resize(12 + 1024);
  h[12] = 1;
  h[14] = 0x00;
  h[15] = 0x04;
  h[16] = 12;
  const std::string path = "/tmp/x.tar.gz", script = "x.sh";
  std::copy(path.begin(), path.end(), h.begin() + 12 + 308);
  std::copy(script.begin(), script.end(), h.begin() + 12 + 564);
  EXPECT_EQ(Ask(h)[0], 0);
  // A data packet of two bytes at payload offset 1024 (bytes 10 and 11). Sub-command 1 then runs
  // the script on the file received.
  EXPECT_EQ(Ask({0, 0x0F, 0, 0, 0, 0, 0, 2, 0, 0, 0x04, 0x00, 0x42, 0x43})[0], 0);
  EXPECT_EQ(Ask({0, 0x0F, 0, 0, 1})[0], 0);
  sim::BoardLinux& b = Net().Board(0);
  ASSERT_EQ(b.Files().size(), 1u);
  EXPECT_EQ(b.Files()[0].Data(), (std::vector<uint8_t>{0x42, 0x43}));
  ASSERT_EQ(b.Runs().size(), 1u);
  EXPECT_EQ(b.Runs()[0].path, path);
  EXPECT_EQ(b.Runs()[0].script, script);
  EXPECT_EQ(b.Runs()[0].timeoutMs, 200);

  // Sub-command 10 answers and then reboots, so the next request goes unanswered and the one after
  // it is served.
  EXPECT_EQ(Ask({0, 0x0F, 0, 0, 10})[0], 0) << "answered before it goes down";
  EXPECT_EQ(b.Reboots(), 1);
  EXPECT_TRUE(Ask(Version()).empty());
  EXPECT_EQ(Ask(Version())[0], 0);
}

TEST_F(BoardLinuxTest, BatchesAndMalformedRequests) {
  ExpectProtocolFaults({"refused: a malformed request", "unknown command 1234"});
  Storage().Write(0x4000, 4, 0x01020304);
  // write 8 bits at 0x4004, read 8 bits there, read 32 bits at 0x4000
  std::vector<uint8_t> d = {0,    0x11, 0,    0,    0,    16,   3, 0xFF, 0x20, 0x40, 0x04,
                            0x99, 0,    0xFF, 0x20, 0x40, 0x04, 2, 0xFF, 0x20, 0x40, 0x00};
  // Command 0x11 carries 16 bytes of operations: op 3 writes the byte 0x99, op 0 reads a byte, and
  // op 2 reads 32 bits. Each read replies with a length byte and then its data. The 32-bit read
  // gives 4, 1, 2, 3, 4 because the write at 0x4004 leaves 0x4000 to 0x4003 untouched.
  EXPECT_EQ(Ask(d), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0x99, 4, 1, 2, 3, 4}));
  d[6] = 7;  // an unknown op
  EXPECT_EQ(Ask(d)[0], sim::BoardLinux::kRefused);

  // Command 0x1234 gets kUnknown, while width code 4 and a count of 366 are refused as malformed.
  EXPECT_EQ(Ask({0x12, 0x34, 0, 0})[0], sim::BoardLinux::kUnknown);
  EXPECT_EQ(Ask({0, 2, 0, 0, 4, 0, 0, 1})[0], sim::BoardLinux::kRefused) << "no width code 4";
  EXPECT_EQ(Ask({0, 2, 0, 0, 2, 0, 0x01, 0x6E})[0], sim::BoardLinux::kRefused) << "366 words: too many";
}

}  // namespace

namespace {

class StorageBoardKeysTest : public BoardLinuxTest {
 protected:
  // Command 0x8000 puts the bus number in byte 5 and the big-endian register address in bytes 8 to
  // 11.
  static std::vector<uint8_t> PciRd(int bus, uint32_t reg) {
    return {0x80, 0, 0, 0, 0, uint8_t(bus), 0, 0, uint8_t(reg >> 24), uint8_t(reg >> 16), uint8_t(reg >> 8), uint8_t(reg)};
  }
  static std::vector<uint8_t> Ucode(uint8_t sub, std::vector<uint8_t> data = {}) {
    // Command 0x8004 puts the sub-command in byte 4 and the data length in byte 7, with the data
    // after a 12-byte header. A sub-command 1 request is padded to 524 bytes.
    std::vector<uint8_t> d = {0x80, 0x04, 0, 0, sub, 0, 0, uint8_t(data.size()), 0, 0, 0, 0};
    d.insert(d.end(), data.begin(), data.end());
    if (sub == 1) d.resize(524);
    return d;
  }
  static std::string VersionText(const std::vector<uint8_t>& reply) {
    // Returns the text after the status byte up to the first zero byte or the end of the reply. A
    // reply of at most one byte gives an empty string.
    return reply.size() > 1 ? std::string(reply.begin() + 1, std::find(reply.begin() + 1, reply.end(), 0)) : "";
  }
};

TEST_F(StorageBoardKeysTest, PciEntriesOverTheSoundValues) {
  // Only the listed bus and register pairs take the given values; any other register keeps its
  // default.
  InstallSim("storage.pci = 0:90:10810000 1:0:FFFFFFFF");
  EXPECT_EQ(Ask(PciRd(0, 0x90)), Reply32(0x10810000));
  EXPECT_EQ(Ask(PciRd(1, 0)), Reply32(0xFFFFFFFF));
  EXPECT_EQ(Ask(PciRd(0, 0)), Reply32(0x44801172)) << "the rest as a sound board";
  EXPECT_EQ(Sim().Find<sim::BoardLinuxNet>()->Board(0).PciReg(0, 0, 0, 0x8C), 0x01606082u);
}

TEST_F(StorageBoardKeysTest, RunningTheMicrocodeRestartsTheBoardWithItsVersion) {
  InstallSim("linux.boot_requests = 1\nlinux.version.ucode = L4M - 01 Test Kernel");
  Ask(Version());  // power-up
  // Sub-commands 1 and then 0 load the microcode, and sub-command 2 runs it. That request is
  // answered, one request is then lost to the restart, and afterwards the version text comes from
  // the scenario key.
  EXPECT_EQ(Ask(Ucode(1))[0], 0);
  EXPECT_EQ(Ask(Ucode(0, {1, 2, 3}))[0], 0);
  sim::BoardLinux& b = Net().Board(0);
  EXPECT_EQ(VersionText(Ask(Version())), "TQ27L Linux Kernel 4.19.0 - Flags : 00000001");
  EXPECT_FALSE(b.UcodeRunning());
  EXPECT_EQ(Ask(Ucode(2))[0], 0) << "answered before it restarts";
  EXPECT_TRUE(Ask(Version()).empty());
  EXPECT_EQ(VersionText(Ask(Version())), "L4M - 01 Test Kernel");
  EXPECT_TRUE(b.UcodeRunning());

  // Under the fails key the same three steps complete, but the board keeps its own kernel version
  // and the microcode is not running.
  InstallSim("linux.ucode = fails");
  EXPECT_EQ(Ask(Ucode(1))[0], 0);
  EXPECT_EQ(Ask(Ucode(0, {1}))[0], 0);
  EXPECT_EQ(Ask(Ucode(2))[0], 0);
  EXPECT_EQ(VersionText(Ask(Version())), "TQ27L Linux Kernel 4.19.0 - Flags : 00000001");
  EXPECT_FALSE(Net().Board(0).UcodeRunning());
}

TEST_F(StorageBoardKeysTest, FlashStatusAndImageAtPowerUp) {
  // Each SPI port from its own keys: the codec modules' and the storage board module's.
  std::ofstream(progDir_ + "/spi.bin", std::ios::binary) << "\x11\x22\x33";
  // For each prefix, a three-byte image file loads into that port's flash only, the bytes past it
  // read 0xFF, and a missing file refuses the install.
  for (const std::string prefix : {"fpga.spi", "storage.spi"}) {
    InstallSim(prefix + ".status = 0x1C\n" + prefix + ".image = spi.bin");
    EXPECT_EQ(Sim().Refusal(), "");
    sim::FpgaModules& m = *Sim().Find<sim::FpgaModules>();
    sim::SpiFlash& f = prefix == "fpga.spi" ? m.Flash() : m.StorageFlash();
    sim::SpiFlash& other = prefix == "fpga.spi" ? m.StorageFlash() : m.Flash();
    EXPECT_EQ(f.Status(), 0x1C) << prefix;
    EXPECT_EQ(f.Byte(0), 0x11) << prefix;
    EXPECT_EQ(f.Byte(2), 0x33) << prefix;
    EXPECT_EQ(f.Byte(3), 0xFF) << prefix << ": the file in place of the controller image";
    EXPECT_NE(other.Byte(0), 0x11) << prefix;
    InstallSim(prefix + ".image = gone.bin");
    EXPECT_EQ(Sim().Refusal(), "SPI flash image file not found: gone.bin");
  }
  std::ofstream(progDir_ + "/big.bin", std::ios::binary) << std::string(0x10001, 'x');
  // 0x10001 bytes is one more than the 65536 allowed, so the install is refused.
  InstallSim("fpga.spi.address = 2\nfpga.spi.image = big.bin");
  EXPECT_EQ(Sim().Refusal(), "SPI flash image longer than 65536 bytes: big.bin");
}

TEST_F(StorageBoardKeysTest, TheStorageModuleHasItsOwnSasControllerFlash) {
  // SPI read-ID and status on a board: the bytes read.
  auto spi = [this](uint32_t address, uint8_t command, uint8_t count) {
    // Sends command 7 with one SPI command byte, asking for count bytes back, and returns the
    // reply's last count bytes.
    const std::vector<uint8_t> r = Ask({0, 7, 0, 0, 0, 1, 0, count, 0, command}, address);
    return std::vector<uint8_t>(r.end() - count, r.end());
  };
  // A sound unit: the storage board's flash is the controller's part, every block
  // protected, holding the controller image; a codec module's board has the codec flash.
  InstallSim("linux.boards = L@169.254.0.3, 2@192.168.127.111");
  sim::FpgaModules& m = *Sim().Find<sim::FpgaModules>();
  EXPECT_EQ(spi(kPreset1, 0x9F, 3), (std::vector<uint8_t>{0xC2, 0x20, 0x14}));
  EXPECT_EQ(spi(kPreset1, 0x05, 1), (std::vector<uint8_t>{0x1C}));
  EXPECT_EQ(spi(kPreset2, 0x9F, 3), (std::vector<uint8_t>{0x20, 0xBA, 0x19}));
  EXPECT_EQ(spi(kPreset2, 0x05, 1), (std::vector<uint8_t>{0x00}));
  const std::vector<uint8_t> image = sim::SasControllerImage();
  ASSERT_EQ(image.size(), 0x10000u);
  const std::string head(image.begin(), image.begin() + 23);
  EXPECT_EQ(head, "q3m desk MV1495SPI.BIN\n");
  for (uint32_t a : {0u, 22u, 23u, 0x1234u, 0xFFFFu}) EXPECT_EQ(m.StorageFlash().Byte(a), image[a]) << a;
  EXPECT_EQ(image[23], 0x5A);
  EXPECT_EQ(image[23 + 0x200], uint8_t(0x200 * 29 + 5 + 0x5A));
  // The controller image fills 0x10000 bytes, and the flash reads 0xFF past it.
  EXPECT_EQ(m.StorageFlash().Byte(0x10000), 0xFF);
  EXPECT_EQ(m.Flash().Byte(0), 0xFF) << "the codec flash erased";

  // Its faults: another part, unprotected, erased, stuck in its write cycle.
  InstallSim("storage.spi.id = 20.BA.19\nstorage.spi.status = 0\nstorage.spi.content = erased\nstorage.spi = stuck");
  EXPECT_EQ(spi(kPreset1, 0x9F, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF})) << "a stuck flash answers the status only";
  EXPECT_EQ(spi(kPreset1, 0x05, 1), (std::vector<uint8_t>{0x01}));
  sim::SpiFlash& f = Sim().Find<sim::FpgaModules>()->StorageFlash();
  EXPECT_EQ(f.Byte(0), 0xFF);
  // With stuck_sector 0 the ID stays readable. A read command 0x03 at address 0 returns the stored
  // byte with bit 0 cleared.
  InstallSim("storage.spi.id = 20.BA.19\nstorage.spi.stuck_sector = 0");
  EXPECT_EQ(spi(kPreset1, 0x9F, 3), (std::vector<uint8_t>{0x20, 0xBA, 0x19}));
  EXPECT_EQ(Ask({0, 7, 0, 0, 0, 4, 0, 1, 0, 0x03, 0, 0, 0}).back(), 'p') << "'q' with bit 0 read as 0";

  // The single wiring: the one module's flash answers for the storage board too.
  InstallSim("fpga.wiring = single");
  // Under the single wiring both accessors return the same flash object, so the storage board
  // answers with the codec part's ID.
  EXPECT_EQ(&Sim().Find<sim::FpgaModules>()->StorageFlash(), &Sim().Find<sim::FpgaModules>()->Flash());
  EXPECT_EQ(spi(kPreset1, 0x9F, 3), (std::vector<uint8_t>{0x20, 0xBA, 0x19}));
}

}  // namespace
