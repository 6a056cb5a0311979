/*
 * Runs the low-resolution proxy menu for one channel. Host command 0xB5 loads a page of the LR or
 * MP2 proxy table into the DPRAM bulk area, and RdLrTblPage and RdMp2TblPage decode it into
 * big-endian entries. The table displays, the grabs and the bit-rate check all read pages this
 * way. The grabs start a recording, wait for frames, then copy each field with a non-zero size out
 * of picture memory into host files. Target sizes and command 0x37 go to the codecs through
 * WrCmdNMM, and leaving re-initialises every channel.
 */
#include "codec/lr_proxy_menu.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "access/channel_cmds.h"
#include "access/genlock_waits.h"
#include "access/host_buffer.h"
#include "access/host_cmds.h"
#include "access/host_mailbox.h"
#include "access/host_play_rec.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/chan_tables.h"
#include "codec/cod_def_regs.h"
#include "codec/settings.h"
#include "console/dump_helpers.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

// The menu's only state, set once from gRecc by Nmm_LowResMenu and used by every display and grab
// key.
struct LrProxyState {
  int channel = 0;  // the first digit of gRecc
};

namespace {

// Host command 0xB5: a page of a proxy table.
constexpr uint8_t kLrTblCmd = 0xB5;
// Layout of the 0xB5 request: the index in byte 2, the table type in byte 3 and the first entry as
// a 2-byte little-endian number from byte 4.
constexpr uint32_t kLrTblIndex = 2, kLrTblType = 3, kLrTblFirst = 4;
constexpr int kLrTypeLr = 0, kLrTypeMp2 = 1;
// An LR entry holds the stamp (bytes 0-1), id (2), size (4-5) and audio word (6-7); an MP2 entry
// holds the stamp, id and size in 4 bytes.
constexpr uint32_t kLrEntryBytes = 8, kMp2EntryBytes = 4;
// Codec commands through WrCmdNMM.
constexpr int kLrTargetCmd = 0x32, kLrTargetBytes = 8, kLrCmdMs = 500;
constexpr int kLrCmd37 = 0x37, kLrCmd37Bytes = 16;
// Where the proxies lie in picture memory (bursts of 128 bytes).
constexpr uint32_t kLrDataBase = 0x1800000, kLrChannelStep = 0x40000, kLrIndexStep = 256, kLrFieldStep = 512;
constexpr uint32_t kMp2DataBase = 0x1980000, kMp2FieldStep = 128;
// Table sizes count 128-byte units; one RdHbuf block is 16 bursts, which is 2048 bytes or 512
// words.
constexpr int kLrUnitBytes = 128, kLrBlockBursts = 16, kLrBlockBytes = 2048, kLrBlockWords = 512;
constexpr int kMp2FrameWords = 240;
constexpr int kLrFieldPauseMs = 250;
// The recordings the grabs start.
constexpr uint32_t kLrRecBase = 0x10000;
constexpr int kLrRecOpMode = 40, kLrRecSync = 1, kMp2RecLoop = 4;
// The table displays: entries looked at, rows, the wrap of the time stamps.
constexpr int kLrShownEntries = 5, kLrRows = 25, kHrRows = 23;
constexpr int32_t kLrStampWrap = 65530;
// The bit-rate check.
constexpr uint32_t kLrAvgWindow = 100;
constexpr int kLrScreenEvery = 10;
constexpr int kLrDropSize = 1;

// Reads the high byte first.
uint32_t LrBe16(uint32_t off) { return uint32_t(DprRd8(off)) << 8 | DprRd8(off + 1); }

void LrAskPage(int index, int type, int first) {
  DprWr8(kLrTblIndex, index);
  DprWr8(kLrTblType, type);
  DprWrLe(kLrTblFirst, uint32_t(first), 2);
  DprSend(kLrTblCmd);
}

// "> TC: " and the stamp, then "Id: " in the next print zone.
void LrPrintStampId(int32_t stamp, int32_t id) {
  plat::Screen& s = plat::Scr();
  s.Print("> TC: " + StrR(stamp, 5));
  s.NextZone();
  s.Print("Id: " + StrR(id, 3));
  s.NextZone();
}

// A blank read without waiting pauses until the next key (dropped); any other key ends.
bool LrKeepShowing() {
  const plat::KeyCode key = plat::Inkey();
  if (key.empty()) return true;
  if (key != " ") return false;
  WaitKey();
  return true;
}

// The loop of the S and X displays: the new entries among the first five of page 0,
// each printed by print at its row, the marker only on the last one printed.
template <class Page, class Read, class Print>
void LrShowTable(Read read, Print print) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  int32_t last = -1;
  int row = 1, printed = 0;
  Page page{};
  while (LrKeepShowing()) {
    read(page);
    for (int e = 0; e < kLrShownEntries; ++e) {
      if (!LrTakeStamp(last, page[size_t(e)].stamp)) continue;
      if (printed) s.Put(printed, 1, plat::Cell{' ', uint8_t(s.Fg()), uint8_t(s.Bg())});
      s.Locate(row, 1);
      print(page[size_t(e)]);
      printed = row;
      row = row % kLrRows + 1;
    }
  }
}

void LrShowLr(LrProxyState& st) {
  LrShowTable<LrTblPage>([&st](LrTblPage& p) { RdLrTblPage(st.channel, 0, 0, p); },
                         [](const LrTblEntry& e) {
                           LrPrintStampId(e.stamp, e.id);
                           plat::Scr().Print("Sz: " + StrR(e.size, 4));
                           plat::Scr().NextZone();
                           // The top 5 bits of the audio word are shown in hex and the low 11 bits
                           // in decimal: 0x1805 shows "03-0005".
                           plat::Scr().Print("Aud: " + HexByte(e.audio >> 11 & 0x1F) + "-" + StrZ(e.audio & 0x7FF, 4));
                         });
}

void LrShowMp2(LrProxyState& st) {
  LrShowTable<Mp2TblPage>([&st](Mp2TblPage& p) { RdMp2TblPage(st.channel, 0, 0, p); },
                          [](const Mp2TblEntry& e) {
                            LrPrintStampId(e.stamp, e.id);
                            plat::Scr().Print("Sz: " + HexByte(e.size));
                          });
}

void LrShowHr(LrProxyState& st) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  uint32_t largest = 0;
  int k = 0;
  std::vector<int32_t> entries(kLrPageEntries * 8), companions(kLrPageEntries * 4);
  // A read gives 64 entries; a longer sequence shows those.
  const int count = std::min(G.gCodLenSeq, kLrPageEntries);
  for (;;) {
    RdChTable(st.channel, 0, 0, entries, companions);
    // With no entry to show, the key is looked at after each read: the loop must end.
    if (count <= 0 && !FldWatchGoesOn()) return;
    for (int i = 0; i < count; ++i) {
      uint32_t v = 0;
      std::string text;
      FmtCodFldEntry(i, entries, companions, G.gCodTzKb, G.gCodSfMin, v, text);
      // Only entries larger than every earlier one are printed, so the screen lists successive new
      // maxima. k cycles 0 to 23, giving rows 2, 3 ... 24, then 1, and the previous row's marker
      // is blanked first.
      if (v > largest) {
        largest = v;
        s.Put(k + 1, 1, plat::Cell{' ', uint8_t(s.Fg()), uint8_t(s.Bg())});
        k = (k + 1) % (kHrRows + 1);
        s.Locate(k + 1, 1);
        s.Print("> " + text);
      }
      if (!FldWatchGoesOn()) return;
    }
  }
}

void LrSetUpTestMco(LrProxyState&) {
  plat::Scr().PrintLine("Set up LR for Test MCO");
  G.gLowResMask = 3;
  SetLrTargetSize(3, 0, 25000, 32000);
  plat::SleepFixed(100);
}

void LrLowResBitrate(LrProxyState&) {
  plat::Scr().PrintLine("Set Target Size to 16384 Typ / 32000 Max");
  SetLrTargetSize(3, 0, 16384, 32000);
  plat::SleepFixed(500);
}

void LrChangeMask(LrProxyState&) {
  const std::string answer = plat::LineInput("New LR Mask (b0:LowRes, b1:MP2, b7:bRec) : ");
  G.gLowResMask = int(ValLng(answer) & 0xFF);
}

void LrToggleXdcam(LrProxyState&) { G.gXDCamEnable ^= 1; }

// Full_Reinit_Ch passes gXDCamEnable and gLowResMask to the channels (when gEnN4M is 0), so
// changes made with D and L take effect on leaving.
void LrQuit(LrProxyState&) { Full_Reinit_Ch(); }

void LrHead(LrProxyState&) {
  plat::Scr().Locate(1, 1);
  plat::Scr().PrintLine("LR Menu      XDCAM : " + Hex(uint32_t(G.gXDCamEnable) & 0xF, 1) +
                        " LoRes : " + Hex(uint32_t(G.gLowResMask) & 0xFF, 2));
}

constexpr MenuRow kLrProxyRows[] = {
    {2, 1, "-------"},
    {3, 1, " <A>  Grab LR Chn 0", " <A>"},
    {4, 1, " <S>  Show LR Table", " <S>"},
    {5, 1, " <X>  Show Mp2 Table", " <X>"},
    {6, 1, " <Y>  Grab MP2", " <Y>"},
    {7, 1, " <D>  Toggle XDCAM", " <D>"},
    {8, 1, " <L>  Change LR Mask", " <L>"},
    {9, 1, " <B>  LowRes Bitrate", " <B>"},
    {10, 1, " <C>  Check Bitrate", " <C>"},
    {11, 1, " <F1> Set up LR for Test MCO", " <F1>"},
    {12, 1, " <Z>  Show HR Table", " <Z>"},
};

// Keys are compared in this order. F1 and Q/Esc leave the menu after running; every other key
// stays.
constexpr MenuKey<LrProxyState> kLrProxyKeys[] = {
    {{KeyF1}, "LrSetUpTestMco", LrSetUpTestMco, MenuNext::kLeave},
    {{"d", "D"}, "LrToggleXdcam", LrToggleXdcam},
    {{"l", "L"}, "LrChangeMask", LrChangeMask},
    {{"a", "A"}, MENU_CALL(GrabLrFields, "DumpLR", st.channel, 0, 8, 1)},
    {{"b", "B"}, "LrLowResBitrate", LrLowResBitrate},
    {{"c", "C"}, MENU_CALL(ChkLrBitrate)},
    {{"y", "Y"}, MENU_CALL(GrabMp2, "AudioSeq.mp2", st.channel, 0, 512)},
    {{"s", "S"}, "LrShowLr", LrShowLr},
    {{"x", "X"}, "LrShowMp2", LrShowMp2},
    {{"z", "Z"}, "LrShowHr", LrShowHr},
    {{"q", "Q", KeyEsc}, "Full_Reinit_Ch", LrQuit, MenuNext::kLeave},
};

constexpr Menu<LrProxyState> kLrProxyMenu{.rows = kLrProxyRows, .keys = kLrProxyKeys, .head = LrHead, .cursorRow = 14};

}  // namespace

// Only a stamp above the last one is taken. A stale stamp seen while last is above 65530 resets
// last to -1, so after the wrap that stamp is dropped once, e.g. last 65535 and stamp 3, and
// accepted on the next pass.
bool LrTakeStamp(int32_t& last, int32_t stamp) {
  if (stamp > last) {
    last = stamp;
    return true;
  }
  if (last > kLrStampWrap) last = -1;
  return false;
}

void RdLrTblPage(int channel, int index, int first, LrTblPage& table) {
  LrAskPage(ChanIndex16(channel, index), kLrTypeLr, first);
  for (uint32_t e = 0; e < uint32_t(kLrPageEntries); ++e) {
    const uint32_t at = kDprBulk + e * kLrEntryBytes;
    table[e] = LrTblEntry{int32_t(LrBe16(at)), DprRd8(at + 2), int32_t(LrBe16(at + 4)), int32_t(LrBe16(at + 6))};
  }
}

void RdMp2TblPage(int channel, int index, int first, Mp2TblPage& table) {
  LrAskPage(ChanIndex128(channel, index), kLrTypeMp2, first);
  for (uint32_t e = 0; e < uint32_t(kLrPageEntries); ++e) {
    const uint32_t at = kDprBulk + e * kMp2EntryBytes;
    table[e] = Mp2TblEntry{int32_t(LrBe16(at)), DprRd8(at + 2), DprRd8(at + 3)};
  }
}

void SetLrTargetSize(int mask, int index, int typical, int maximum) {
  // Bytes are 0x32, 0, 0, the index, then typical and maximum as little-endian 16-bit values:
  // 32000 (0x7D00) goes as 0x00, 0x7D.
  const int32_t cmd[kLrTargetBytes] = {kLrTargetCmd, 0,          0, index, typical & 0xFF, typical >> 8 & 0xFF,
                                       maximum & 0xFF, maximum >> 8 & 0xFF};
  WrCmdNMM(mask, kLrTargetBytes, cmd, kLrCmdMs);
}

void SendNmmCmd37(int mask, int value, int flag, int32_t first, int32_t second) {
  // Bytes 6-7 stay zero; bytes 8-11 and 12-15 carry first and second, low byte first.
  int32_t cmd[kLrCmd37Bytes] = {kLrCmd37, 0, 0, 1, value & 0xFF, flag & 0xFF};
  for (int k = 0; k < 4; ++k) {
    cmd[8 + k] = int32_t(uint32_t(first) >> (8 * k) & 0xFF);
    cmd[12 + k] = int32_t(uint32_t(second) >> (8 * k) & 0xFF);
  }
  WrCmdNMM(mask, kLrCmd37Bytes, cmd, kLrCmdMs);
}

void GrabLrFields(const std::string& prefix, int channel, int index, int n, int record) {
  plat::Screen& s = plat::Scr();
  if (record == 1) {
    // Only with record 1 is a recording started, followed by a wait of n / 2 + 10 frames (14 for n
    // = 8). Otherwise the current memory contents are grabbed.
    CodRecEx2(channel, n, 0, kLrRecOpMode, kLrRecBase, 0, kLrRecSync, 0);
    Glk_WaitNFrmDot(n / 2 + 10);
  }
  LrTblPage page{};
  int pageRead = -1, count = 0;
  std::vector<int32_t> words(kLrBlockWords);
  const uint32_t base = uint32_t(channel) * kLrChannelStep + uint32_t(index) * kLrIndexStep + kLrDataBase;
  for (int i = 0; i < n; ++i) {
    // A new table page is fetched each time i crosses a multiple of 64.
    if (i / kLrPageEntries != pageRead) {
      pageRead = i / kLrPageEntries;
      RdLrTblPage(channel, index, pageRead * kLrPageEntries, page);
    }
    const int size = page[size_t(i % kLrPageEntries)].size;
    s.PrintLine(StrS(size) + ", " + StrS(size * kLrUnitBytes) + "B");
    if (size != 0) {
      ++count;
      const uint32_t from = base + uint32_t(i) * kLrFieldStep;
      s.PrintLine(Hex(from));
      // Files are numbered by the fields found, from 1, not by field index.
      const std::string name = prefix + " " + std::to_string(count) + ".jpg";
      plat::Kill(name);
      std::ofstream out(plat::HostPath(name), std::ios::binary | std::ios::trunc);
      // Every block is written as a full 2048 bytes with the words past the field left zero. For
      // example, size 40 is 5120 bytes or 1280 words, read as three blocks into a 6144-byte file.
      const int fieldWords = size * kLrUnitBytes / 4;
      for (int b = 0; b * kLrBlockWords < fieldWords; ++b) {
        // The address counts 128-byte bursts, so each block advances it by 16.
        RdHbuf(from + uint32_t(kLrBlockBursts * b), kLrBlockBursts, words);
        std::vector<char> bytes(kLrBlockBytes, 0);
        for (int w = 0; w < kLrBlockWords && b * kLrBlockWords + w < fieldWords; ++w)
          for (int k = 0; k < 4; ++k) bytes[size_t(4 * w + k)] = char(uint32_t(words[size_t(w)]) >> (24 - 8 * k));
        out.write(bytes.data(), kLrBlockBytes);
      }
    }
    plat::SleepFixed(kLrFieldPauseMs);
  }
  s.PrintLine("Nb LR Field found" + StrS(count));
  PressAnyKey();
}

void GrabMp2(const std::string& name, int channel, int index, int n) {
  plat::Screen& s = plat::Scr();
  CodRec(channel, n, kLrRecBase, 0, kMp2RecLoop);
  Glk_WaitNFrmDot(n / 2 + 10);
  const std::string file = name + ".mp2";
  plat::Kill(file);
  std::ofstream out(plat::HostPath(file), std::ios::binary | std::ios::trunc);
  Mp2TblPage page{};
  int pageRead = -1, count = 0;
  std::vector<int32_t> words(kLrBlockWords);
  std::vector<char> bytes(size_t(kMp2FrameWords) * 4);
  // Entries start at 1, and entry i's data lies in slot i - 1 of the MP2 area.
  for (int i = 1; i < n; ++i) {
    if (i / kLrPageEntries != pageRead) {
      pageRead = i / kLrPageEntries;
      RdMp2TblPage(channel, index, pageRead * kLrPageEntries, page);
    }
    const int size = page[size_t(i % kLrPageEntries)].size;
    s.PrintLine(StrS(size));
    if (size == 0) continue;
    ++count;
    const uint32_t from = kMp2DataBase + uint32_t(i - 1) * kMp2FieldStep;
    s.PrintLine(Hex(from));
    // A full 2048-byte block is read, but only the first 240 words (960 bytes) are written.
    RdHbuf(from, kLrBlockBursts, words);
    // Swap32 and the lowest byte first: picture-memory order.
    for (int w = 0; w < kMp2FrameWords; ++w) {
      const uint32_t v = Swap32(uint32_t(words[size_t(w)]));
      for (int k = 0; k < 4; ++k) bytes[size_t(4 * w + k)] = char(v >> (8 * k));
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  out.close();
  s.PrintLine("Nb LR Field found" + StrS(count));
  PressAnyKey();
}

void ChkLrBitrate() {
  plat::Screen& s = plat::Scr();
  const int32_t target = int32_t(ValLng(plat::Input("Enter Size :")));
  SetLrTargetSize(3, 0, target, 32000);
  plat::SleepFixed(100);
  AvgWin avg;
  Avg_Init(kLrAvgWindow, avg);
  int32_t last = -1;
  int fresh = 0, drops = 0;
  ClrScr();
  // A size of 0 leaves the percentages out: nothing to compare with.
  auto line = [&s, target](const std::string& label, int32_t value) {
    s.Print(label + StrS(value));
    if (target == 0) return s.NewLine();
    s.NextZone();
    // For example, a mean of 20480 bytes against a target of 16384 shows 125.
    s.PrintLine("%: " + StrS(int32_t(std::llround(double(value) * 100.0 / double(target)))));
  };
  LrTblPage page{};
  while (plat::Inkey().empty()) {
    RdLrTblPage(0, 0, 0, page);
    for (int e = 0; e < kLrShownEntries; ++e) {
      if (!LrTakeStamp(last, page[size_t(e)].stamp)) continue;
      const int size = page[size_t(e)].size;
      if (size == 0) continue;
      // A size of 1 counts as a drop and stays out of the average; other sizes are averaged in
      // bytes (units x 128).
      if (size == kLrDropSize)
        ++drops;
      else
        Avg_Add(avg, size * kLrUnitBytes);
      ++fresh;
    }
    // The figures are redrawn after every ten new entries, not on each read.
    if (fresh >= kLrScreenEvery) {
      ClrScr();
      line("Mean : ", avg.mean);
      line("Max  : ", avg.max);
      line("Min  : ", avg.min);
      s.PrintLine("Drop : " + StrS(drops));
      fresh = 0;
    }
  }
  Avg_Free(avg);
}

std::span<const MenuKey<LrProxyState>> LrProxyMenuKeys() { return kLrProxyKeys; }

void Nmm_LowResMenu() {
  LrProxyState st;
  // Only the first character of gRecc is parsed ("3..." gives channel 3); an empty gRecc leaves
  // channel 0.
  if (!G.gRecc.empty()) st.channel = int(ValLng(G.gRecc.substr(0, 1)));
  RunMenu(kLrProxyMenu, st);
}
