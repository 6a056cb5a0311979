/*
 * Builds the AdGen entry table in the host mailbox, one entry per group and field in the 5-byte or
 * 8-byte layout. It sends the table with SetCodDir and optionally resends it with the reset bits
 * cleared. It then logs the table by reading the mailbox back. Separately, it fills the audio
 * board's transfer table from a per-mode source mapping, and its gain table with low bytes.
 * LoadAdgen drives PutAdgEntry, SendAdgTable and AdgLogLine in that order; the two public layout
 * entries only pick the layout.
 */
#include "audio/adgen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "access/audio_cmds.h"
#include "access/genlock_waits.h"
#include "access/host_buffer.h"
#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "audio/aud_hbuf_record.h"
#include "audio/audio_data.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "platform/paths.h"

namespace {

// Command 0x98: the group count at byte 2, the field count at 3, the entries from 4.
constexpr uint32_t kAdgGroups = 2, kAdgFields = 3, kAdgEntries = 4;
constexpr int kAdgLastSeq = 47;  // the sequence goes on at P after it
constexpr int kAdgResetBit = 0x80;
constexpr int kAdgSettleFrames = 2;
constexpr int kXferNone = 1024;  // a transfer channel without a source: played
constexpr int kXferMaxSource = 639;

// The two entry layouts.
struct AdgLayout {
  uint32_t size;
  uint32_t resetByte;  // the byte whose bit 7 is the reset bit
  const char* log;
};
constexpr AdgLayout kAdgQmm{5, 3, kAdgenLogQmm};
constexpr AdgLayout kAdgQ4m{8, 7, kAdgenLogQ4m};

// Addresses are in 128-byte units. The 5-byte layout keeps 25 address bits, with bit 24 sharing
// byte 3 with a 6-bit sequence and the reset bit; the 8-byte layout keeps 31.
void PutAdgEntry(const AdgLayout& l, uint32_t at, uint32_t address, int seq, bool play) {
  DprWr8(at, int(address & 0xFF));
  DprWr8(at + 1, int(address >> 8 & 0xFF));
  DprWr8(at + 2, int(address >> 16 & 0xFF));
  if (l.size == kAdgQmm.size) {
    DprWr8(at + 3, int(address >> 24 & 1) | (seq & 0x3F) << 1 | kAdgResetBit);
    // Bit 0 is the play flag and bit 1 is always set; the 8-byte layout instead marks a record
    // entry with bit 7 of byte 3.
    DprWr8(at + 4, (play ? 1 : 0) | 2);
    return;
  }
  DprWr8(at + 3, int(address >> 24 & 0x7F) | (play ? 0 : 0x80));
  DprWr8(at + 4, G.g50Hz == 1 ? 6 : 5);  // the size field, low byte
  DprWr8(at + 5, 0);
  DprWr8(at + 6, 8);
  DprWr8(at + 7, (seq & 0x7F) | kAdgResetBit);
}

// An entry as the mailbox holds it, decoded for the log.
std::string AdgLogLine(const AdgLayout& l, uint32_t at) {
  // Decodes what the mailbox holds, so the log shows the reset bits as they ended up.
  const uint32_t low = uint32_t(DprRd8(at)) | uint32_t(DprRd8(at + 1)) << 8 | uint32_t(DprRd8(at + 2)) << 16;
  const int b3 = DprRd8(at + 3), b4 = DprRd8(at + 4);
  if (l.size == kAdgQmm.size) {
    // The reset bit is shown as bit 6 of the sequence number.
    return " Add=" + Hex(low | uint32_t(b3 & 1) << 24, 7) + " Rec=" + Hex(uint32_t((b4 & 1) ^ 1)) +
           " Aud=" + Hex(uint32_t(b4 >> 1 & 1)) + " Tn=" + StrZ(b3 >> 1 & 0x7F, 2);
  }
  return " Add128=" + Hex(low | uint32_t(b3 & 0x7F) << 24, 7) + " Sz2K=" + Hex(uint32_t(DprRd8(at + 5) << 8 | b4), 4) +
         " Rec=" + Hex(uint32_t(b3 >> 7)) + " Ch=" + Hex(DprRd8(at + 6)) + " Tn=" + StrZ(DprRd8(at + 7), 2);
}

void SendAdgTable(int groups, int fields) {
  DprWr8(kAdgGroups, groups);
  DprWr8(kAdgFields, fields);
  DprSend(HostCmd::SetCodDir);
}

void LoadAdgen(const AdgLayout& l, int play, int groups, int rwComBuf, int& done, int contRes) {
  const int fields = G.gZove_ABuf_Nfld;
  // The 64-bit product and the clamps keep a negative or large count out of the size check: 64
  // fields x 8 groups x 5 bytes = 2560 bytes from byte 4.
  const int64_t entries = int64_t(std::max(fields, 0)) * std::max(groups, 0);
  // The table must stay in the mailbox: past it lie the host processor's reset byte and
  // the doorbell.
  if (!DprBlockFits("IniZoveAdgen", kAdgEntries, entries * l.size,
                    std::to_string(fields) + " x " + std::to_string(groups)))
    return;
  uint32_t at = kAdgEntries;
  for (int f = 0; f < fields; ++f) {
    int seq = 0;
    for (int g = 0; g < groups; ++g) {
      const bool isPlay = g < play;
      // With W = 1, play group g uses block G - P + g: with G 8 and P 2, play groups 0 and 1 use
      // blocks 6 and 7.
      const int block = rwComBuf == 1 && isPlay ? groups - play + g : g;
      PutAdgEntry(l, at, uint32_t(AudGroupBlockAddr(block, f)), seq, isPlay);
      at += l.size;
      // The sequence runs from 0 to 47, then restarts at P, not 0: with P 2 it goes 46, 47, 2, 3.
      // It starts from 0 again in each field.
      seq = seq == kAdgLastSeq ? play : seq + 1;
    }
  }
  SendAdgTable(groups, fields);
  Glk_WaitNFrm(kAdgSettleFrames);
  // With C = 1 only the first send happens, so every reset bit stays set.
  if (contRes != 1) {
    // e starts at the first entry's reset byte and steps one entry at a time, so only that byte of
    // each entry changes.
    for (uint32_t e = kAdgEntries + l.resetByte; e < at; e += l.size) DprWr8(e, DprRd8(e) & ~kAdgResetBit);
    SendAdgTable(groups, fields);
  }
  Glk_WaitNFrm(kAdgSettleFrames);
  // Reached only when the table fits; an oversized table returns before anything is written and
  // leaves done as it was.
  done = 1;

  std::vector<std::string> log = {"Init ZOVE Adgen:", ""};
  at = kAdgEntries;
  for (int f = 0; f < fields; ++f) {
    for (int g = 0; g < groups; ++g, at += l.size) log.push_back(AdgLogLine(l, at));
    log.push_back(" ");
    log.push_back(" ");
  }
  plat::WriteLines(l.log, log);
}

// The source of record channel d under the input switch mode.
int XferSource(int mode, int d, int firstInput, int lastInput, int& user) {
  const int z = G.gANchZ;
  switch (mode) {
    case 1: return d;
    case 2: {
      // With gANchZ 32, d 9 gives 1 + 16 = 17; d 20 gives 36, which is not below 32, so the result
      // is 20 + 16 = 36.
      const int v = d % 8 + 16 * (d / 8);
      return v >= z ? d + z / 2 : v;
    }
    case 3:
      if (d < 24) return z + d;
      // From d 24 on, runs of 12 start every 32 sources and repeat after 72 channels: d 40 gives
      // 32 + 4 = 36.
      return 32 * ((d - 24) % 72 / 12) + (d - 24) % 72 % 12;
    case 4: return z + 8 + d % 16;
    case 5: {
      const int v = user;
      // user walks from the first input to the last and wraps; it carries over between the
      // channels of one table write.
      user = user + 1 > lastInput ? firstInput : user + 1;
      return v;
    }
    case 6: return d == 0 ? 192 : d < 32 ? d : d + 72;
    case 7: return d < 128 ? 512 + d : d - 128;
    case 8:
      if (d < 24) return z + d;
      if (d < 72) return 16 * ((d - 24) / 8) + (d - 24) % 8;
      if (d < 84) return 512 + d - 72;
      return 576 + d - 84;
    default: return firstInput - 1;
  }
}

}  // namespace

void IniZoveAdgenQmm(int, int play, int groups, int rwComBuf, int& done, int contRes) {
  LoadAdgen(kAdgQmm, play, groups, rwComBuf, done, contRes);
}

void IniZoveAdgenQ4m(int, int play, int groups, int rwComBuf, int& done, int contRes) {
  LoadAdgen(kAdgQ4m, play, groups, rwComBuf, done, contRes);
}

void IniZoveAdgen(int record, int play, int groups, int rwComBuf, int& done, int contRes) {
  if (G.gEnQ3M == 3) {
    IniZoveAdgenQ4m(record, play, groups, rwComBuf, done, contRes);
  } else {
    IniZoveAdgenQmm(record, play, groups, rwComBuf, done, contRes);
  }
}

void WrRvqXferTbl(int record, int, int groups, int swiMode, int firstInput, int lastInput) {
  // Channels below (G - R) x 4 play; the rest record, their index restarting at 0: with G 8 and R
  // 6, channels 8 to 31 take d 0 to 23.
  const int playChannels = (groups - record) * 4;
  int user = firstInput;
  for (int k = 0; k < groups * 4; ++k) {
    int v = kXferNone;
    // The cap applies after mapping: mode 7 with d 127 gives 512 + 127 = 639 exactly.
    if (k >= playChannels) v = std::min(XferSource(swiMode, k - playChannels, firstInput, lastInput, user), kXferMaxSource);
    // Each entry is two single-byte registers, low byte first: 1024 is written as 0, then 4.
    AudWrReg2(kAudRegTfTbl + 2 * k, v & 0xFF);
    AudWrReg2(kAudRegTfTbl + 2 * k + 1, v >> 8);
  }
}

void LdZoveGainTbl(const BArr<int32_t>& table) {
  // Only the low byte of each 32-bit level is written.
  for (int i = 0; i < kAudGainEntries; ++i) AudWrReg2(kAudRegGainTbl + i, table(i) & 0xFF);
}
