/*
 * Helpers that sit beside the UDP command layer: a flag word parsed out of a version text, a
 * hexadecimal dump of the shared UDP buffer, a fixed IPMI refusal, text sent and received on a
 * socket that is already open, and a text for a Windows Sockets error code. None of them keeps
 * state of its own. The dump reads the global gUdpBuf, and the socket helpers work only on the
 * descriptor they are given.
 */
#include "access/udp_tools.h"

#include <sys/socket.h>

#include <cstdio>
#include <vector>

#include "access/settings.h"
#include "base/text.h"
#include "console/msgline.h"
#include "platform/io.h"

int UParseFlags(const std::string& version, int32_t& flags) {
  const std::string marker = "- Flags : ";
  const size_t at = version.find(marker);
  int result = -1;
  if (at != std::string::npos) {
    // Digits are shifted in four bits at a time, so "1A2B" becomes 0x1A2B. The first
    // non-hexadecimal character stops the scan, so a text that ends right after the marker still
    // returns 0 with flags 0.
    uint32_t v = 0;
    const std::string digits = version.substr(at + marker.size(), 8);
    for (char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) break;
      v = v << 4 | uint32_t(d);
    }
    flags = int32_t(v);
    result = 0;
  }
  // The prompt and the key wait happen whether or not the marker was found.
  plat::Scr().PrintLine("Any key to continue");
  WaitKey();
  return result;
}

void UDumpBuf(const std::string& title) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  s.PrintLine(title);
  s.NewLine();
  s.PrintLine("     00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
  for (int row = 0; row < 16; ++row) {
    char buf[8];
    // Each row starts with its offset in four hex digits, so row 3 gives "0030 ". The 8 bytes of
    // buf hold that text, and later each "%02X " with its NUL.
    std::snprintf(buf, sizeof buf, "%04X ", unsigned(row * 16));
    std::string line = buf, chars;
    for (int i = 0; i < 16; ++i) {
      const uint8_t b = G.gUdpBuf(row * 16 + i);
      std::snprintf(buf, sizeof buf, "%02X ", unsigned(b));
      line += buf;
      // Bytes outside 32 to 127 are shown as blanks, so control bytes are never printed in the
      // character column.
      chars += (b >= 32 && b <= 127) ? char(b) : ' ';
    }
    s.PrintLine(line + "  " + chars);
  }
  PressAnyKey();
}

void UIpmi_NotAvail() { ErrMsg("IPMI command not available for this Board"); }

int SockSendStr(int socket, const std::string& text) {
  if (text.empty()) return 0;
  // MSG_NOSIGNAL makes a send on a connection the peer has closed return an error instead of
  // raising SIGPIPE.
  return int(::send(socket, text.data(), text.size(), MSG_NOSIGNAL));
}

int SockRecvStr(int socket, std::string& text) {
  // A fresh 64 KiB buffer is made for each call. Only the bytes actually received are appended,
  // and a result of 0 or less leaves text untouched.
  std::vector<char> buf(65536);
  const ssize_t n = ::recv(socket, buf.data(), buf.size(), 0);
  if (n > 0) text.append(buf.data(), size_t(n));
  return int(n);
}

std::string WsaErrText(int code) {
  struct Entry {
    int code;
    const char* text;
  };
  static constexpr Entry kTexts[] = {
      {10004, "Interrupted function call."},
      {10009, "File handle is not valid."},
      {10013, "Permission denied."},
      {10014, "Bad address."},
      {10022, "Invalid argument."},
      {10024, "Too many open files."},
      {10035, "Resource temporarily unavailable."},
      {10036, "Operation now in progress."},
      {10037, "Operation already in progress."},
      {10038, "Socket operation on nonsocket."},
      {10039, "Destination address required."},
      {10040, "Message too long."},
      {10041, "Protocol wrong type for socket."},
      {10042, "Bad protocol option."},
      {10043, "Protocol not supported."},
      {10044, "Socket type not supported."},
      {10045, "Operation not supported."},
      {10046, "Protocol family not supported."},
      {10047, "Address family not supported by protocol family."},
      {10048, "Address already in use."},
      {10049, "Cannot assign requested address."},
      {10050, "Network is down."},
      {10051, "Network is unreachable."},
      {10052, "Network dropped connection on reset."},
      {10053, "Software caused connection abort."},
      {10054, "Connection reset by peer."},
      {10055, "No buffer space available."},
      {10056, "Socket is already connected."},
      {10057, "Socket is not connected."},
      {10058, "Cannot send after socket shutdown."},
      {10059, "Too many references."},
      {10060, "Connection timed out."},
      {10061, "Connection refused."},
      {10062, "Cannot translate name."},
      {10063, "Name too long."},
      {10064, "Host is down."},
      {10065, "No route to host."},
      {10066, "Directory not empty."},
      {10067, "Too many processes."},
      {10068, "User quota exceeded."},
      {10069, "Disk quota exceeded."},
      {10070, "Stale file handle reference."},
      {10071, "Item is remote."},
      {10091, "Network subsystem is unavailable."},
      {10092, "Winsock.dll version out of range."},
      {10093, "Successful WSAStartup not yet performed."},
      {10101, "Graceful shutdown in progress."},
      {10102, "No more results."},
      {10103, "Call has been canceled."},
      {10104, "Procedure call table is invalid."},
      {10105, "Service provider is invalid."},
      {10106, "Service provider failed to initialize."},
      {10107, "System call failure."},
      {10108, "Service not found."},
      {10109, "Class type not found."},
      {10110, "No more results."},
      {10111, "Call was canceled."},
      {10112, "Database query was refused."},
      {11001, "Host not found."},
      {11002, "Nonauthoritative host not found."},
      {11003, "This is a nonrecoverable error."},
      {11004, "Valid name, no data record of requested type."},
  };
  // A linear scan of the table; the first entry with a matching code wins.
  for (const Entry& e : kTexts)
    if (e.code == code) return e.text;
  return "Unknown error.";
}
