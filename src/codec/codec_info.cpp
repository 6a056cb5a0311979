/*
 * Provides three service screens for the generation-4 codec modules, all reached through the codec
 * tunnel. The version query fills a 512-word frame with command 0x24, the ack preset to "no ack
 * yet", the part and the maximum; the reply's 23-byte entries are unpacked into CodModuleVersion
 * records. The log download sends command 0x34 with sub-command 0 to pack the log, then
 * sub-command 1 repeatedly, writing each piece to the file until a short one arrives. The
 * temperature screen reads register 0x1068 of each active module and converts it with
 * N4mTempOfCode.
 */
#include "codec/codec_info.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "access/codec_regs.h"
#include "access/codec_tunnel.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/settings.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// Codec command 0x24: request and reply.
constexpr int kCiVersionsOp = 0x24;
constexpr int kCiVersionsOut = 4, kCiVersionsBack = 512;
// Reply layout: the entry count is at word 2 and the entries start at word 3, 23 words each.
// Within an entry the major version is at 16 and the licence at 22, so entry 2 starts at 3 + 2 x
// 23 = 49.
constexpr int kCiPart = 2, kCiMost = 3, kCiCount = 2, kCiFirst = 3, kCiEntry = 23;
constexpr int kCiNameBytes = 16, kCiMajor = 16, kCiLicense = 22;
constexpr int kCiPartCodec = 0, kCiPartNet = 1;
// Codec command 0x34: the log archive, carried in a byte buffer.
constexpr int kCiLogOp = 0x34;
constexpr int kCiLogOut = 3, kCiPackBack = 3, kCiPieceBack = 516;
constexpr int kCiLogSub = 2, kCiLogLen = 2, kCiLogData = 4, kCiPiece = 512;
constexpr uint8_t kCiPack = 0, kCiNextPiece = 1;
constexpr const char* kCiLogFile = "n4mcodec.log.tar.gz";
// Temperature monitor.
constexpr uint32_t kCiTempReg = 0x1068;
constexpr int kCiTempRow0 = 4, kCiTempCol = 31, kCiTempHot = 50, kCiTempMs = 100;

void CiNamedLine(const CodModuleVersion& v) {
  plat::Screen& s = plat::Scr();
  // Exactly 16 bytes are printed, zero padding included; printing does not stop at the first zero.
  s.Print(std::string(reinterpret_cast<const char*>(v.name.data()), kCiNameBytes));
  s.Print(" " + StrS(v.major) + "." + StrS(v.minor) + "." + StrS(v.patch) + " ");
  static constexpr const char* kLicenses[] = {"License: GPL", "License: LGPL", "License: Qol"};
  // A code the screen does not know prints nothing: the next entry goes on on this line.
  if (v.license <= 2) s.PrintLine(kLicenses[v.license]);
}

void CiListPart(int module, int part) {
  std::array<CodModuleVersion, kCodVersionsAsked> records{};
  // last is the count - 1, so a bad ack or an empty reply (-1) prints nothing.
  const int last = VWrN4MCodecGetModuleVersion(module, part, records, kCodVersionsAsked);
  for (int k = 0; k <= last; ++k) CiNamedLine(records[size_t(k)]);
}

}  // namespace

int VWrN4MCodecGetModuleVersion(int module, int part, std::span<CodModuleVersion> records, int maximum) {
  std::vector<int32_t> frame(kCiVersionsBack, 0);
  frame[kCodOp] = kCiVersionsOp;
  frame[kCodAck] = kCodNoAckYet;
  frame[kCiPart] = part;
  frame[kCiMost] = maximum;
  CodTunnelXfer(module, kCiVersionsOut, kCiVersionsBack, frame);
  // Only the low byte of the ack word is tested.
  if ((frame[kCodAck] & 0xFF) != 0) {
    plat::KeyCode key;
    ErrPauseF9(24, 12, 15, "VWrN4MCodecGetModuleVersion - Bad Ack - nMod=" + Hex(uint32_t(module)), key);
    return -1;
  }
  // Only what was asked for, what the caller has room for and what the reply holds.
  const int n = std::min({frame[kCiCount] & 0xFF, maximum, int(records.size()), kCodVersionsMost});
  for (int k = 0; k < n; ++k) {
    const int at = kCiFirst + k * kCiEntry;
    CodModuleVersion& v = records[size_t(k)];
    v = CodModuleVersion{};
    for (int i = 0; i < kCiNameBytes; ++i) v.name[size_t(i)] = uint8_t(frame[size_t(at + i)]);
    v.major = int8_t(frame[size_t(at + kCiMajor)]);
    v.minor = int8_t(frame[size_t(at + kCiMajor + 1)]);
    v.patch = int8_t(frame[size_t(at + kCiMajor + 2)]);
    for (int i = 0; i < 3; ++i) v.spare[size_t(i)] = uint8_t(frame[size_t(at + kCiMajor + 3 + i)]);
    v.license = uint8_t(frame[size_t(at + kCiLicense)]);
  }
  // A negative maximum can make n negative; clamping to 0 keeps the result at -1.
  return std::max(n, 0) - 1;
}

void ShowN4mCodecVersions() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("QolNetEnc Version Module");
  s.PrintLine("------------------------");
  const std::string answer = Trim(plat::Input("Enter Hardware Module Name [A-F]: "));
  int module = 0;
  if (answer.size() == 1) {
    const char c = char(UCase(answer)[0]);
    // For example, "c" becomes "C" and module 2.
    if (c >= 'A' && c <= 'F') module = c - 'A';
  }
  CiListPart(module, kCiPartNet);
  s.NewLine();
  s.PrintLine("N4MCodec Version Module");
  s.PrintLine("------------------------");
  CiListPart(module, kCiPartCodec);
  WaitKey();
}

void GetN4mCodecLog() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  std::vector<uint8_t> buf(kCiPieceBack, 0);
  auto send = [&buf](uint8_t sub, int back) {
    std::fill(buf.begin(), buf.end(), 0);
    buf[kCodOp] = kCiLogOp;
    buf[kCodAck] = kCodNoAckYet;
    buf[kCiLogSub] = sub;
    // The log commands always go to module 0.
    CodTunnelXferB(0, kCiLogOut, back, buf);
    return buf[kCodAck] == 0;
  };
  if (!send(kCiPack, kCiPackBack)) {
    s.PrintLine("Cmd tar - Bad Ack");
    WaitKey();
    return;
  }
  // The old file is deleted, then reopened with truncation, so a failed download leaves only the
  // pieces written in this run.
  plat::Kill(kCiLogFile);
  std::ofstream out(plat::HostPath(kCiLogFile), std::ios::binary | std::ios::trunc);
  if (!out) {
    s.PrintLine(std::string("Cannot open file ") + kCiLogFile);
    WaitKey();
    return;
  }
  for (;;) {
    if (!send(kCiNextPiece, kCiPieceBack)) {
      s.PrintLine("Cmd Get - Bad Ack");
      break;
    }
    // The length is bytes 2 (low) and 3 (high) read as a signed 16-bit value: 0x00, 0x02 gives
    // 512, and 0xFF, 0xFF gives -1, which the check below rejects.
    const int len = int16_t(uint16_t(buf[kCiLogLen] | buf[kCiLogLen + 1] << 8));
    // A length the buffer cannot hold ends the download instead of reading past it.
    if (len < 0 || len > kCiPiece) {
      s.PrintLine("Cmd Get - Bad length: " + StrT(len));
      break;
    }
    out.write(reinterpret_cast<const char*>(buf.data() + kCiLogData), len);
    s.Print("Buffer[4+511]=");
    s.NextZone();
    // Prints the last byte of the 512-byte data area as a signed number, whatever the piece length
    // was.
    s.PrintLine(StrS(int8_t(buf[kCiLogData + kCiPiece - 1])));
    // A full 512-byte piece means more follow. For example, a 1300-byte log arrives as 512, 512
    // and 276 bytes and ends on the third.
    if (len != kCiPiece) {
      s.PrintLine("Done.");
      break;
    }
  }
  out.close();
  WaitKey();
}

int32_t N4mTempOfCode(int32_t code) {
  // The product is kept to its low 32 bits, as the 32-bit arithmetic forms it.
  const int32_t product = int32_t(uint32_t(int64_t(code) * 704));
  return (product >> 10) - 273;
}

void N4m_TempMonMenu() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Temperature Monitoring");
  s.PrintLine("-----------------------");
  s.NewLine();
  // The labels occupy rows 4 to 11 after the title, underline and blank line, so module m's
  // reading at row m + 4 lands on the line of its label m + 1.
  for (int m = 0; m < 8; ++m)
    s.PrintLine(" " + std::to_string(m + 1) + " - N4M Base #" + std::to_string(m / 4 + 1) + " - Module " +
                char('A' + m % 4) + " ");
  s.NewLine();
  for (;;) {
    for (int m = G.gMod0; m <= G.gMod1; ++m) {
      int32_t code = 0;
      RdCod32(kCiTempReg, code, m);
      const int32_t t = N4mTempOfCode(code);
      s.Locate(m + kCiTempRow0, kCiTempCol);
      // Readings above 50 degrees are drawn in colour 12, others in 10; colour 7 is restored on
      // leaving.
      s.SetFg(t > kCiTempHot ? 12 : 10);
      s.PrintLine(StrZ(t, 2));
      plat::SleepKey(kCiTempMs);
    }
    // The key is only looked at after a full pass over gMod0 to gMod1, and Inkey consumes it.
    if (!plat::Inkey().empty()) break;
  }
  s.SetFg(7);
}
