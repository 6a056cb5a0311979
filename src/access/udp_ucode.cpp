/*
 * Downloads a local file to the peer in UDP command packets: first a zeroed start packet naming
 * the target folder and file, then data packets carrying the file in order with their byte
 * offsets, then a request to execute it. Every packet waits for its reply in gUdpBuf, and Good
 * decides from the reply length and first byte whether to go on. The steps therefore run strictly
 * in this order on the one shared buffer.
 */
#include "access/udp_ucode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "access/settings.h"
#include "access/udp_cmd.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr uint8_t kUcodeStart = 1, kUcodeData = 0, kUcodeExecute = 2;
constexpr int kUcodePacket = 1400;
constexpr int kHeader = 12;
constexpr int kUcodeFolderAt = 12, kUcodeNameAt = 268, kStartLength = 524;
constexpr int kProgressFrom = 5;  // packets before the progress line is rewritten
constexpr const char* kFolder = "/tmp";
constexpr const char* kName = "L4MUcode";

// Fills bytes 4 to 11 after the command code: the sub-command, a zero byte, the 16-bit length and
// the 32-bit offset. Packet data follow from byte 12.
void UcodeHeader(uint8_t sub, int length, uint32_t offset) {
  UdpSetCode(UdpCmd::Ucode);
  UdpPutBe(4, sub, 1);
  UdpPutBe(5, 0, 1);
  UdpPutBe(6, uint64_t(length), 2);
  UdpPutBe(8, offset, 4);
}

// Whether the packet came back good; otherwise fail is what the download ends with.
bool Good(int result, int& fail) {
  if (result <= 0) {
    fail = result;
    return false;
  }
  if (G.gUdpBuf(0) != 0) {
    plat::Scr().PrintLine("Err detected");
    fail = -1;
    return false;
  }
  return true;
}

void TransferLine(long sent, const char* tail) {
  plat::Screen& s = plat::Scr();
  s.Locate(4, 1);
  s.Print("Transferring : " + std::to_string(sent) + " bytes" + tail);
}

}  // namespace

int UDwlUcode(const std::string& file) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  s.PrintLine("Downloading file " + file);
  errno = 0;
  std::FILE* f = std::fopen(plat::HostPath(file).c_str(), "rb");
  if (!f) {
    const int error = errno != 0 ? errno : -1;
    s.PrintLine("Cannot open file " + file);
    return error;
  }
  int result = -1;
  long sent = 0;
  uint8_t first = 0;
  // One byte is read to tell an empty file apart, and rewind puts the position back so the first
  // data packet starts at offset 0. An empty file sends no packet at all and ends with result -1.
  const bool empty = std::fread(&first, 1, 1, f) == 0;
  std::rewind(f);
  if (!empty) {
    s.Print("Initiating Transfer ...");
    std::memset(G.gUdpBuf.Data(), 0, kStartLength);
    UcodeHeader(kUcodeStart, 0, 0);
    std::memcpy(G.gUdpBuf.Data() + kUcodeFolderAt, kFolder, std::strlen(kFolder));
    std::memcpy(G.gUdpBuf.Data() + kUcodeNameAt, kName, std::strlen(kName));
    int fail = 0;
    if (!Good(UdpSend(kStartLength, 64, G.gUdpTimeoutMs), fail)) {
      std::fclose(f);
      return fail;
    }
    s.PrintLine("Done");
    s.Print("Transferring : ");
    for (int packet = 0;; ++packet) {
      const size_t got = std::fread(G.gUdpBuf.Data() + kHeader, 1, kUcodePacket, f);
      if (got == 0) break;
      // Offsets count the bytes already sent, so a 3000-byte file goes as 1400 bytes at 0, 1400 at
      // 1400 and 200 at 2800.
      UcodeHeader(kUcodeData, int(got), uint32_t(sent));
      result = UdpSend(kHeader + int(got), 64, G.gUdpTimeoutMs);
      if (!Good(result, fail)) {
        std::fclose(f);
        return fail;
      }
      sent += long(got);
      if (packet >= kProgressFrom) TransferLine(sent, "");
    }
  }
  TransferLine(sent, " Done");
  s.NewLine();
  if (result >= 0) {
    s.Print("Request Code Execution...");
    UcodeHeader(kUcodeExecute, 0, 0);
    result = UdpSend(kHeader, 64, G.gUdpTimeoutMs);
    if (int fail = 0; !Good(result, fail))
      result = fail;
    else
      s.PrintLine("Done");
  }
  std::fclose(f);
  return result;
}
