/*
 * Carries a local file to the board over the UDP file command: a header packet with the update
 * descriptor, data packets whose offsets start after that 1024-byte header, and finally a
 * run-script or reboot sub-command. All packets are built in the shared gUdpBuf, with header bytes
 * 4 to 11 written by FileHeader and data from byte 12. Each reply overwrites the same buffer, so
 * its status byte is read before the next packet is built. Checked turns a reply into 0, -1 or -2,
 * and the public procedures pass that code straight up.
 */
#include "access/udp_update.h"

#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "access/settings.h"
#include "access/udp_access.h"
#include "access/udp_cmd.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kUpdPacket = 1408;
constexpr size_t kBlock = 2097152;  // the file is read in blocks of 2 MB
constexpr int kCheckEvery = 20;     // packets between acknowledgements
constexpr int64_t kProgressStep = 262144;
constexpr int64_t kBoardProgressStep = 65536;
constexpr int kRunBaseMs = 20000;

void UpdSay(const std::string& line) { plat::Scr().PrintLine(line); }

int NoReply() {
  UpdSay("Err detected - No reply");
  return -2;
}

// The outcome of a packet that must be answered: 0 when it came back good.
int Checked(int result, const char* badStatus) {
  // A negative host code goes up unchanged, so callers can tell it apart from -1 (bad status) and
  // -2 (no reply).
  if (result < 0) return result;
  if (result == 0) return NoReply();
  if (G.gUdpBuf(0) != 0) {
    UpdSay(badStatus);
    return -1;
  }
  return 0;
}

// Header bytes 4 to 11 of a file transfer packet.
void FileHeader(uint8_t sub, int first, int length, uint32_t offset) {
  UdpSetCode(UdpCmd::File);
  UdpPutBe(4, sub, 1);
  UdpPutBe(5, uint64_t(first), 1);
  UdpPutBe(6, uint64_t(length), 2);
  UdpPutBe(8, offset, 4);
}

// Sub-command 1 or 10, five bytes.
int FileCommand(uint8_t sub, int timeoutMs) {
  UdpSetCode(UdpCmd::File);
  UdpPutBe(4, sub, 1);
  return UdpSend(5, 64, timeoutMs);
}

bool EndsWithNoCase(const std::string& s, const std::string& end) {
  if (s.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - end.size() + i])) != end[i]) return false;
  return true;
}

int64_t Remaining(std::FILE* f) {
  const off_t at = ftello(f);
  if (at < 0 || fseeko(f, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(f);
  // The position is restored, so the caller reads on from where it was. The result is the number
  // of bytes left, not the file size.
  fseeko(f, at, SEEK_SET);
  return int64_t(end - at);
}

std::FILE* OpenLocal(const std::string& name, int& error) {
  errno = 0;
  std::FILE* f = std::fopen(plat::HostPath(name).c_str(), "rb");
  error = f ? 0 : (errno != 0 ? errno : -1);
  if (!f) UpdSay("Cannot open file " + name);
  return f;
}

// The header packet: the descriptor and zeros up to 1024 bytes, first-packet flag 1.
int SendHeader(const UdpUpdDesc& desc) {
  // All 1036 bytes are zeroed first, so everything after the 820-byte descriptor goes out as
  // zeros.
  std::memset(G.gUdpBuf.Data(), 0, 12 + UdpUpdDesc::kHeader);
  FileHeader(UdpCmd::FileData, 1, UdpUpdDesc::kHeader, 0);
  desc.Put(std::span<uint8_t>(G.gUdpBuf.Data() + 12, UdpUpdDesc::kSize));
  return Checked(UdpSend(12 + UdpUpdDesc::kHeader, 64, G.gUdpTimeoutMs), "Err detected");
}

// Header, then the file and its run request (USendFileData).
int SendWithHeader(std::FILE* f, const UdpUpdDesc& desc, int reboot) {
  const int r = SendHeader(desc);
  return r != 0 ? r : USendFileData(f, reboot);
}

}  // namespace

bool BoardNameOk(const std::string& name, bool path) {
  // ".." is refused anywhere in the name, so "a..b" fails too. The 255 limit leaves room for the
  // NUL in a 256-byte field.
  if (name.empty() || name.size() > 255 || name.find("..") != std::string::npos) return false;
  for (char c : name) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '+' ||
                    (path && c == '/');
    if (!ok) return false;
  }
  return true;
}

void UdpUpdDesc::Put(std::span<uint8_t> out) const {
  std::memset(out.data(), 0, kSize);
  out[0] = 1;
  out[1] = 0;
  out[2] = uint8_t(kHeader & 0xFF);
  out[3] = uint8_t(kHeader >> 8);
  for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = uint8_t(kind >> (8 * i));
  // Names longer than 255 bytes are cut, and the memset above supplies the ending NUL.
  std::memcpy(out.data() + kPathAt, path.data(), std::min(path.size(), size_t(kNameBytes - 1)));
  std::memcpy(out.data() + kScriptAt, script.data(), std::min(script.size(), size_t(kNameBytes - 1)));
}

int USendFileData(std::FILE* file, int reboot) {
  plat::Screen& s = plat::Scr();
  s.Print("Transfered Bytes: ");
  const int row = s.CsrLin(), col = s.Pos();
  UGetFlags();
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBlock]);
  if (!block) return -1;

  const int64_t size = Remaining(file);
  int64_t sent = 0, shown = 0;
  long packet = 0;
  auto progress = [&] {
    s.Locate(row, col);
    s.Print(std::to_string(sent));
  };
  for (size_t got; (got = std::fread(block.get(), 1, kBlock, file)) > 0;) {
    for (size_t o = 0; o < got; o += kUpdPacket) {
      const int len = int(std::min(got - o, size_t(kUpdPacket)));
      FileHeader(UdpCmd::FileData, 0, len, uint32_t(sent + UdpUpdDesc::kHeader));
      std::memcpy(G.gUdpBuf.Data() + 12, block.get() + o, size_t(len));
      // Packets 0, 20, 40 and so on, and the last one, are acknowledged. If Remaining failed, size
      // is -1, every packet counts as the last, and so each one is checked.
      const bool checked = packet % kCheckEvery == 0 || sent + len >= size;
      if (!checked) UNoAckIfPeer();
      const int r = UdpSend(len + 12, 64, G.gUdpTimeoutMs);
      if (checked) {
        if (const int e = Checked(r, "Err detected"); e != 0) return e;
      } else if (r < 0) {
        return r;  // the host could not send it
      } else if (r > 0 && G.gUdpBuf(0) != 0) {
        UpdSay("Err detected");
        return -1;
      }
      sent += len;
      ++packet;
      // The count is redrawn at the saved cursor once more than 256 KiB have been sent since the
      // last redraw, and once more after the loop.
      if (sent - shown > kProgressStep) {
        progress();
        shown = sent;
      }
    }
  }
  progress();
  s.NewLine();
  UpdSay("Request script execution...");
  // The timeout grows with the file: 20000 ms plus one per KiB, so a 10 MiB file waits 30240 ms.
  const int r = FileCommand(UdpCmd::FileRunScript, int(std::max<int64_t>(size, 0) / 1024) + kRunBaseMs);
  if (const int e = Checked(r, "Err in upgrade detected"); e != 0) return e;
  UpdSay("Success");
  if (reboot != 0) {
    UpdSay("Request Reboot");
    FileCommand(UdpCmd::FileReboot, G.gUdpTimeoutMs);
  }
  return 0;
}

int ULoadUpdScript(const std::string& name, int reboot) {
  UdpUpdDesc desc;
  desc.kind = 12;
  desc.path = "/tmp/" + name;
  const size_t cut = name.find('_');
  std::string base = name;
  // Examples: "fw_1.2.tar.gz" gives the script "fw.sh", "pkg.TAR.GZ" gives "pkg.sh", and
  // "image.bin" gives "image.bin.sh".
  if (cut != std::string::npos)
    base = name.substr(0, cut);
  else if (EndsWithNoCase(name, ".tar.gz"))
    base = name.substr(0, name.size() - 7);
  desc.script = base + ".sh";
  // The name itself passes BoardNameOk with at most 255 characters, but "/tmp/" adds five more, so
  // the path is checked on its own.
  if (!BoardNameOk(name, false) || desc.path.size() > 255 || desc.script.size() > 255) {
    ErrMsg("ULoadUpdScript - Invalid name: " + name);
    return -1;
  }
  UpdSay("File used for Update: " + name);
  UpdSay("Script name: " + desc.script);
  int result = 0;
  std::FILE* f = OpenLocal(name, result);
  if (!f) return result;
  // A failed header packet ends here with its result; only a failed transfer of the
  // file itself is reported once more.
  result = SendHeader(desc);
  if (result == 0) {
    result = USendFileData(f, reboot);
    if (result != 0)
      ErrMsg("Error");
    else
      UpdSay("Success");
  }
  std::fclose(f);
  return result;
}

int UUpdateFile(const std::string& local, const std::string& remote, int, int kind) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  UpdSay("Updating file " + local + " to " + remote);
  if (!BoardNameOk(remote, true)) {
    ErrMsg("UUpdateFile - Invalid name: " + remote);
    return -1;
  }
  int result = 0;
  std::FILE* f = OpenLocal(local, result);
  if (!f) return result;
  UdpUpdDesc desc;
  desc.kind = uint32_t(kind);
  desc.path = remote;
  // With reboot 0, the run-script request is still sent after the data, but no reboot follows.
  result = SendWithHeader(f, desc, 0);
  std::fclose(f);
  return result;
}

int UUpdateBoard(const std::string& name) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  UpdSay("Updating Board");
  int result = 0;
  std::FILE* f = OpenLocal(name, result);
  if (!f) return result;
  uint8_t packet[kUpdPacket];
  int64_t sent = 0, shown = 0;
  for (size_t got; (got = std::fread(packet, 1, kUpdPacket, f)) > 0;) {
    // Only the first packet carries flag 1, and offsets start at 0 because no descriptor comes
    // before the data. An empty file sends no packet but still asks for the run.
    FileHeader(UdpCmd::FileData, sent == 0 ? 1 : 0, int(got), uint32_t(sent));
    std::memcpy(G.gUdpBuf.Data() + 12, packet, got);
    if (const int e = Checked(UdpSend(int(got) + 12, 64, G.gUdpTimeoutMs), "Err detected"); e != 0) {
      std::fclose(f);
      return e;
    }
    sent += int64_t(got);
    if (sent - shown > kBoardProgressStep) {
      s.Locate(2, 1);
      s.Print(std::to_string(sent) + " bytes");
      shown = sent;
    }
  }
  std::fclose(f);
  result = FileCommand(UdpCmd::FileRunScript, G.gUdpTimeoutMs);
  if (const int e = Checked(result, "Err in upgrade detected"); e != 0) return e;
  // On success this is the run request's reply length, which is positive, not 0.
  return result;
}

int UReboot() { return FileCommand(UdpCmd::FileReboot, G.gUdpTimeoutMs); }
