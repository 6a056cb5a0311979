/*
 * Builds firmware command frames for a codec module, sends them with CodTunnelXfer and reads the
 * reply back from the same frame. Every frame uses one header: the code in byte 0, the acknowledge
 * in byte 1, a count or select byte in bytes 2-3, a 32-bit address low byte first in bytes 4-7,
 * and data from byte 8. Each command sets the header bytes it needs and the data it carries,
 * passes its send and reply lengths, and then AckOk checks byte 1 of the reply. The six frames are
 * module-level arrays that ResetCodecMemFrames zeroes; it is registered with Q3M_STATE_RESET.
 * SaveN3mDspLog calls N3MCmdGetLog in a loop, moves the offset on by each reply's count, and
 * passes the text to LogScreen and to a file.
 */
#include "buffers/codec_mem_cmds.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "access/codec_tunnel.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/state_reset.h"

namespace {

// A DDR frame is the 8-byte header plus 504 data bytes, which is kDdrCmdMostBytes. A small frame
// holds the header and 6 words of 4 bytes, or a log reply with its count in byte 2 and 29
// characters from byte 3.
constexpr int kSmallFrame = 32, kDdrFrame = 512;
using SmallFrame = std::array<int32_t, kSmallFrame>;
using DdrFrame = std::array<int32_t, kDdrFrame>;

// Codes and frame places.
constexpr int kCodeDdrWr = 0x0C, kCodeDdrRd = 0x0D, kCodeCodbuf = 0x2F, kCodeLog = 0x34;
constexpr int kAckSent = 0xFF;
constexpr int kHeader = 8;            // code, acknowledge, parameters and address
// Request and reply lengths for CodTunnelXfer. The log switch sends code, acknowledge, subcommand
// and state, and the log get adds the 4-byte offset. A write is answered only by code and
// acknowledge.
constexpr int kLogSwitchLen = 4, kLogGetLen = 8, kLogReplyLen = 32, kAckOnlyLen = 2;
constexpr int kLogSubSwitch = 0, kLogSubGet = 1, kLogGetMode = 0x10;
constexpr int kLogCount = 2, kLogChars = 3;
constexpr int kSelectWrite = 0x80;
constexpr int kLogPauseMs = 100;
constexpr size_t kLogTextBytes = 64;

// Each routine's own frame, kept for the whole run.
SmallFrame gLogSwitchFrame{}, gLogGetFrame{}, gCodbufRdFrame{}, gCodbufWrFrame{};
DdrFrame gDdrRdFrame{}, gDdrWrFrame{};

void ResetCodecMemFrames() {
  gLogSwitchFrame.fill(0);
  gLogGetFrame.fill(0);
  gCodbufRdFrame.fill(0);
  gCodbufWrFrame.fill(0);
  gDdrRdFrame.fill(0);
  gDdrWrFrame.fill(0);
}
Q3M_STATE_RESET(ResetCodecMemFrames);

void PutLe(std::span<int32_t> frame, int at, uint32_t value, int count) {
  // Low byte first: 0x12345678 at 4 fills bytes 4 to 7 with 0x78, 0x56, 0x34 and 0x12.
  for (int i = 0; i < count; ++i) frame[size_t(at + i)] = int32_t(value >> (8 * i) & 0xFF);
}

void Start(std::span<int32_t> frame, int code) {
  frame[0] = code;
  frame[1] = kAckSent;
}

bool CountOk(const char* routine, int count, int lo, int hi) {
  if (count >= lo && count <= hi) return true;
  ErrMsg(std::string(routine) + " - Count out of range: " + std::to_string(count));
  return false;
}

// Shows a bad acknowledge; true when the module accepted the command.
bool AckOk(const char* routine, int module, std::span<const int32_t> frame) {
  // Only the low 8 bits of byte 1 count. The key from ErrPauseF9 is not used, and every caller
  // except N3MCmdGetLog goes on whatever the result.
  if ((frame[1] & 0xFF) == 0) return true;
  plat::KeyCode key;
  ErrPauseF9(24, 12, 15, std::string(routine) + " - Bad Ack - nMod=" + Hex(uint32_t(module)), key);
  return false;
}

// Elements past the end of data read as 0.
int32_t Element(std::span<const int32_t> data, int i) { return size_t(i) < data.size() ? data[size_t(i)] : 0; }

void CopyOut(std::span<const int32_t> frame, int from, int count, std::span<int32_t> data) {
  // Stops at the end of data and keeps only the low 8 bits of each reply byte.
  for (int k = 0; k < count && size_t(k) < data.size(); ++k) data[size_t(k)] = frame[size_t(from + k)] & 0xFF;
}

// The codec buffer select byte: channel bit 0, buffer bits 1-0 at 2-1.
int SelectByte(int channel, int buffer) { return (channel & 1) | (buffer & 3) << 1; }

// The screen side of the log capture: a LF, with a CR just before it, ends the line; a CR
// not followed by a LF prints as its glyph. A CR at the end of one piece waits for the
// next.
class LogScreen {
 public:
  // A CR is held back until the next character is known. Pieces "ab" CR and then LF "cd" print ab,
  // a new line and cd, while "ab" CR "cd" prints the CR's glyph between ab and cd.
  void Show(std::string_view text) {
    plat::Screen& s = plat::Scr();
    std::string run;
    for (char c : text) {
      if (c == '\n') {
        s.Print(run);
        run.clear();
        s.NewLine();
        cr_ = false;
        continue;
      }
      if (cr_) run += '\r';
      cr_ = c == '\r';
      if (!cr_) run += c;
    }
    s.Print(run);
  }
  void End() {
    // A CR still held back when the capture ends is printed before the caller's next output.
    if (cr_) plat::Scr().Print("\r");
    cr_ = false;
  }

 private:
  bool cr_ = false;
};

}  // namespace

void VRdDDR_Q3m(int module, uint32_t address, int count, std::span<int32_t> data) {
  if (!CountOk("VRdDDR_Q3m", count, 0, kDdrCmdMostBytes)) return;
  DdrFrame& f = gDdrRdFrame;
  Start(f, kCodeDdrRd);
  // Bytes 2-3 hold the byte count. Only the 8-byte header is sent, and count + 8 bytes come back,
  // so a count of 504 returns the whole 512-byte frame.
  PutLe(f, 2, uint32_t(count), 2);
  PutLe(f, 4, address, 4);
  CodTunnelXfer(module, kHeader, kHeader + count, f);
  AckOk("VRdDDR_Q3m", module, f);
  CopyOut(f, kHeader, count, data);
}

void VWrDDR_Q3m(int module, uint32_t address, int count, std::span<const int32_t> data) {
  if (!CountOk("VWrDDR_Q3m", count, 0, kDdrCmdMostBytes)) return;
  DdrFrame& f = gDdrWrFrame;
  Start(f, kCodeDdrWr);
  PutLe(f, 2, uint32_t(count), 2);
  PutLe(f, 4, address, 4);
  for (int k = 0; k < count; ++k) f[size_t(kHeader + k)] = Element(data, k) & 0xFF;
  // The request is the header plus the data, and the reply only 2 bytes, so just the acknowledge
  // comes back.
  CodTunnelXfer(module, kHeader + count, kAckOnlyLen, f);
  AckOk("VWrDDR_Q3m", module, f);
}

void ReadCodbuf(int module, int channel, int buffer, int count, uint32_t wordAddress, std::span<int32_t> data) {
  if (!CountOk("ReadCodbuf", count, 1, kCodbufCmdMostWords)) return;
  SmallFrame& f = gCodbufRdFrame;
  Start(f, kCodeCodbuf);
  f[2] = SelectByte(channel, buffer);
  // The word count goes out less one: 6 words send 5.
  f[3] = count - 1;
  PutLe(f, 4, wordAddress, 4);
  // The reply is always the whole 32-byte frame, and 4 × count bytes of it, from byte 8, are
  // copied.
  CodTunnelXfer(module, kHeader, kSmallFrame, f);
  AckOk("ReadCodbuf", module, f);
  CopyOut(f, kHeader, 4 * count, data);
}

void WriteCodbuf(int module, int channel, int buffer, int count, uint32_t wordAddress,
                 std::span<const int32_t> data) {
  if (!CountOk("WriteCodbuf", count, 1, kCodbufCmdMostWords)) return;
  SmallFrame& f = gCodbufWrFrame;
  Start(f, kCodeCodbuf);
  f[2] = SelectByte(channel, buffer) | kSelectWrite;
  f[3] = count - 1;
  PutLe(f, 4, wordAddress, 4);
  for (int k = 0; k < 4 * count; ++k) f[size_t(kHeader + k)] = Element(data, k) & 0xFF;
  CodTunnelXfer(module, kSmallFrame, kAckOnlyLen, f);
  AckOk("WriteCodbuf", module, f);
}

void N3MCmdEnblLog(int module, int on) {
  SmallFrame& f = gLogSwitchFrame;
  Start(f, kCodeLog);
  f[2] = kLogSubSwitch;
  f[3] = on & 0xFF;
  CodTunnelXfer(module, kLogSwitchLen, kAckOnlyLen, f);
  AckOk("N3MCmdEnblLog", module, f);
}

int N3MCmdGetLog(int module, uint32_t offset, std::string& text) {
  SmallFrame& f = gLogGetFrame;
  Start(f, kCodeLog);
  f[2] = kLogSubGet;
  f[3] = kLogGetMode;
  PutLe(f, 4, offset, 4);
  CodTunnelXfer(module, kLogGetLen, kLogReplyLen, f);
  text.clear();
  // text is cleared before the acknowledge check, so it is empty after a failure.
  if (!AckOk("N3MCmdGetLog", module, f)) return -1;
  // A count the reply cannot hold is taken as what it holds.
  const int count = std::min(f[kLogCount] & 0xFF, kDspLogMostChars);
  for (int k = 0; k < count; ++k) text += char(f[size_t(kLogChars + k)] & 0xFF);
  return count;
}

void SaveN3mDspLog(int module) {
  plat::Screen& s = plat::Scr();
  const std::string name = "N3MLogChn" + StrS(module) + ".log";
  // Binary mode, so the bytes reach the file exactly as received.
  std::FILE* file = std::fopen(plat::HostPath(name).c_str(), "wb");
  if (!file) {
    ErrMsg("SaveN3mDspLog - Cannot create file: " + name);
    return;
  }
  LogScreen screen;
  uint32_t offset = 0;
  std::string text;
  text.reserve(kLogTextBytes);
  for (;;) {
    const int count = N3MCmdGetLog(module, offset, text);
    if (count < 0) {
      screen.End();
      s.PrintLine("Error");
      break;
    }
    // The offset moves on by the characters received, so the next request asks for what follows
    // them.
    offset += uint32_t(count);
    if (count > 0) {
      screen.Show(text);
      std::fwrite(text.data(), 1, text.size(), file);
    } else {
      // With nothing new, the loop waits kLogPauseMs in SleepKey before asking again.
      plat::SleepKey(kLogPauseMs);
    }
    // The key that ends the capture is taken here and does not reach the caller.
    if (!plat::Inkey().empty()) {
      screen.End();
      break;
    }
  }
  std::fclose(file);
}
