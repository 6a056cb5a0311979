/*
 * Drives a VSC7xxx switch's loader over an FPGA UART. The image file is read whole into memory,
 * the switch is optionally reset and woken into download mode, its flash area is erased, the image
 * is sent in steps, and the first output of the reboot is echoed. Every exchange uses the same
 * uart and mode through SerSendRecv or SerXfer, and the steps must run in this order because each
 * one starts from the state the one before left. Progress and the switch's own text go to the
 * screen; the caller gets 0 or -1.
 */
#include "host_storage/vsc_update.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "access/host_uart.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "host_storage/vsc_switch.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kVscPollMs = 10;
constexpr int kQuietPolls = 300;        // 3 s without output: the loader waits
constexpr int kDownloadPolls = 6000;    // 60 s: a switch that never falls quiet
constexpr int kErasePolls = 1200;
constexpr int kErasePollMs = 100;
constexpr int kStepBytes = 16;
constexpr int kStreamStepBytes = 4;
constexpr int kProgressEvery = 2048;
// The wait for a "c": back-to-back polls first, then one a millisecond, for 5 s in all.
constexpr int kAckFastPolls = 1000;
constexpr double kAckLimitS = 5.0;

// Appends to bytes, so the caller passes an empty vector; the file is read in 64 KB chunks until
// fread returns 0.
bool ReadWhole(const std::string& name, std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(plat::HostPath(name).c_str(), "rb");
  if (!f) return false;
  uint8_t chunk[65536];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(f);
  return true;
}

void Send(int uart, int mode, const std::string& text) {
  std::string t = text;
  int n = 0;
  SerSendRecv(uart, mode, int(t.size()), n, t);
}

// What has arrived, at most limit bytes ("" for nothing).
std::string Receive(int uart, int mode, int limit) {
  std::string t;
  int n = limit;
  SerSendRecv(uart, mode, 0, n, t);
  return n > 0 ? t : std::string();
}

// One byte at a time until a lone "c" comes; false when none came in time.
bool WaitAck(int uart, int mode) {
  // Timed with plat::Timer in seconds. The first 1000 polls run back to back so a quick reply
  // costs no sleep; later polls sleep 1 ms each.
  const double limit = plat::Timer() + kAckLimitS;
  for (int polls = 0;; ++polls) {
    // Any byte other than "c" is read and dropped.
    if (Receive(uart, mode, 1) == "c") return true;
    if (plat::Timer() > limit) return false;
    if (polls >= kAckFastPolls) plat::SleepFixed(1);
  }
}

}  // namespace

int UpdateVsc7xxx(const std::string& file, int options, int mode, int uart) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  s.PrintLine("Starting VSC7XXX Update using " + file);
  std::vector<uint8_t> image;
  if (!ReadWhole(file, image)) {
    s.PrintLine("Cannot open " + file);
    return -1;
  }
  if (!(options & kVscNoReset)) {
    s.Print("Reset Switch ");
    // The uart number doubles as the reset target: 1 is the host board's switch, 2 and 3 the codec
    // base boards' switches.
    ResetVsc7420(uart);
  }
  const bool area911 = (options & kVscArea911) != 0;
  const std::string area = area911 ? "911" : "1";
  Send(uart, mode, area911 ? "\r\n" : "\x03");

  s.Print("Entering Download Mode ");
  // Ends after 300 empty polls in a row (3 s quiet), or after 6000 polls in all if the switch
  // keeps talking; either way "Ok" follows.
  for (int quiet = 0, polls = 0; quiet < kQuietPolls && polls < kDownloadPolls; ++polls) {
    plat::SleepFixed(kVscPollMs);
    const std::string got = Receive(uart, mode, 64);
    if (got.empty()) {
      ++quiet;
    } else {
      quiet = 0;
      SerPrint(got);
    }
  }
  s.PrintLine("Ok");

  s.Print("Send Erase Command ");
  Send(uart, mode, "ERASE " + area + "\r\n");
  std::string reply;
  for (int i = 0; i < kErasePolls; ++i) {
    plat::SleepFixed(kErasePollMs);
    const std::string got = Receive(uart, mode, 64);
    reply += got;
    SerPrint(got);
    // The reply builds up across polls, so a "Done" split over two reads is still found; 1200
    // polls of 100 ms allow 120 s.
    if (reply.size() >= 4 && reply.find("Done") != std::string::npos) break;
  }
  if (reply.find("Done") == std::string::npos) {
    s.PrintLine("Erase Failed");
    return -1;
  }
  s.PrintLine("Erase Success");
  plat::SleepFixed(50);
  // Drains what the loader printed after "Done", so a stray "c" in it cannot pass for the first
  // request.
  Receive(uart, mode, 256);
  s.Print("Progamming... ");
  // The column after the label, where the progress of acknowledged steps is overwritten in place.
  const int col = s.Pos();

  const int size = int(image.size());
  int sum = 0;
  // A byte sum modulo 256: for example, bytes 0xF0 and 0x20 give 0x10. Without kVscSendSum the
  // line carries 0.
  if (options & kVscSendSum)
    for (uint8_t b : image) sum = (sum + b) & 0xFF;
  Send(uart, mode, "program " + area + StrS(size) + StrS(sum) + "\r\n");
  plat::SleepFixed(100);
  const bool stream = (options & kVscStream) != 0;
  if (stream) plat::SleepFixed(900);
  const int step = stream ? kStreamStepBytes : kStepBytes;

  auto progress = [&](int pos) {
    if (stream) {
      s.PrintLine(StrS(pos) + "/" + StrS(size));
    } else {
      s.Locate(s.CsrLin(), col);
      s.Print(StrS(pos) + " /" + StrS(size));
    }
  };
  // A 5000-byte image in 16-byte steps takes 313 steps, the last of 8 bytes. Progress shows at 0,
  // 2048 and 4096, then 5000 after the loop. Stream mode instead prints a new line before every
  // 4-byte step.
  int pos = 0;
  while (pos < size) {
    if (stream) {
      plat::SleepFixed(1);
      progress(pos);
    } else {
      if (!WaitAck(uart, mode)) {
        s.NewLine();
        ErrMsg("UpdateVsc7xxx - No request from the switch at " + StrT(pos) + " /" + StrS(size));
        return -1;
      }
      if (pos % kProgressEvery == 0) progress(pos);
    }
    const int n = std::min(step, size - pos);
    int none = 0;
    SerXfer(uart, mode, n, none, std::span<uint8_t>(image.data() + pos, size_t(n)));
    pos += n;
  }
  progress(pos);
  if (!stream) s.NewLine();
  s.PrintLine("Done");
  s.PrintLine("Getting first steps of next reboot");
  // Waits 3 s, then shows up to 256 bytes of what the rebooting switch printed.
  plat::SleepFixed(3000);
  SerPrint(Receive(uart, mode, 256));
  s.NewLine();
  s.PrintLine("VSC udpate completed");
  WaitAnyKey();
  return 0;
}
