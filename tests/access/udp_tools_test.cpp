// Helpers around the UDP command layer: the flag word of a version text, the buffer
// dump, and text exchange on a socket handed in.
#include "access/udp_tools.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "access/settings.h"
#include "udp_support.h"

namespace {

class UdpToolsTest : public UdpTest {};

// UParseFlags reads the hex after "- Flags : " and stops at the first non-hex character. Without
// that marker it returns -1 and leaves flags unchanged. Each call waits for one key.
TEST_F(UdpToolsTest, FlagsOfAVersionText) {
  int32_t flags = 7;
  Press({"x", "x"});
  EXPECT_EQ(UParseFlags("TQ27L Linux Kernel 4.19.0 - Flags : 8000000Azz", flags), 0);
  EXPECT_EQ(uint32_t(flags), 0x8000000Au);
  EXPECT_EQ(Text(1, 1, 19), "Any key to continue");
  EXPECT_EQ(UParseFlags("TQ27L Flags : 00000001", flags), -1) << "the marker has its dash";
  EXPECT_EQ(uint32_t(flags), 0x8000000Au);
  EXPECT_EQ(Keys().Left(), 0u) << "each waits for its key";
}

// 16 bytes per row from row 4, with hex offsets. From column 56, printable bytes show as
// characters and control codes as blanks; bytes F0 to FF on row 19 also show as blanks.
TEST_F(UdpToolsTest, DumpOfTheBuffer) {
  for (int i = 0; i < 256; ++i) G.gUdpBuf(i) = uint8_t(i);
  Press({"x"});
  UDumpBuf("Reply");
  EXPECT_EQ(Text(1, 1, 5), "Reply");
  EXPECT_EQ(Text(3, 1, 52), "     00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
  EXPECT_EQ(Text(4, 1, 24), "0000 00 01 02 03 04 05 0");
  EXPECT_EQ(Text(4, 56, 16), std::string(16, ' ')) << "control codes as blanks";
  EXPECT_EQ(Text(7, 56, 16), "0123456789:;<=>?");
  EXPECT_EQ(Text(19, 1, 8), "00F0 F0 ");
  EXPECT_EQ(Text(19, 56, 16), std::string(16, ' '));
}

// SockSendStr returns the byte count and keeps embedded NULs, and an empty text sends 0.
// SockRecvStr appends to the string it is given. A send on a closed descriptor returns a negative
// value.
TEST_F(UdpToolsTest, TextOnASocketAndErrorTexts) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  EXPECT_EQ(SockSendStr(fds[0], ""), 0);
  EXPECT_EQ(SockSendStr(fds[0], std::string("ab\0c", 4)), 4);
  std::string got = ">";
  EXPECT_EQ(SockRecvStr(fds[1], got), 4);
  EXPECT_EQ(got, std::string(">ab\0c", 5));
  close(fds[0]);
  close(fds[1]);
  EXPECT_LT(SockSendStr(fds[0], "x"), 0);

  // WsaErrText gives the Winsock text for a code and "Unknown error." for 0.
  EXPECT_EQ(WsaErrText(10060), "Connection timed out.");
  EXPECT_EQ(WsaErrText(10093), "Successful WSAStartup not yet performed.");
  EXPECT_EQ(WsaErrText(0), "Unknown error.");
}

TEST_F(UdpToolsTest, IpmiIsNotAvailable) {
  Press({"x"});
  UIpmi_NotAvail();
  EXPECT_TRUE(Shown("IPMI command not available for this Board"));
}

}  // namespace
