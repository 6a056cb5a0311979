/*
 * Builds the 6-byte SPI words of a GS chip, exchanges them through the bridge on an SdiLink, and
 * returns the data of the reply. G.gGsSpiTrace chooses among no tracing, full tracing with a key
 * wait, and a check that only reports trouble. On top of GsSpiCmd sit unit addressing of the
 * chain, writing and reading a register set, and sending the words of a "Word" file. GsRdRegSet
 * takes the register list from set 0, which must be loaded first. The Zulp_ and Tulp_ wrappers
 * only bind their layer's link.
 */
#include "pic/gs_spi.h"

#include <array>
#include <vector>

#include "pic/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "base/text_split.h"
#include "console/msgline.h"
#include "pic/gs_reg_files.h"
#include "pic/sdi_bridge.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/screen.h"

namespace {

constexpr int kGsSpiEsc = 0x0E;  // the bridge's SPI command exchange
constexpr int kGsWordBytes = 6, kGsEchoBytes = 4;
constexpr int kGsTraceAll = 1, kGsTraceCheck = 2;
constexpr int kGsCheckPauseMs = 10;
constexpr int kGsUnitSetUpData = 0x4000;
constexpr int kGsUnitsOnChain = 4;
constexpr int kGsWordNameRow = 1, kGsWordNameCol = 60;

using GsWord = std::array<int32_t, kGsWordBytes>;

std::string GsBytesLine(const char* head, const GsWord& bytes) {
  std::string line = head;
  for (int32_t b : bytes) line += HexByte(b) + " ";
  return line;
}

void GsPrint(const std::string& line) { plat::Scr().PrintLine(line); }

}  // namespace

int GsSpiCmd(const SdiLink& link, int read, int broadcast, int unit, int reg, int data) {
  const int u = unit & 0x1F, r = reg & 0x7FFFFF, d = data & 0xFFFF;
  // Example: a read of unit 3, register 0x123 gives 0xA1 0x80 0x01 0x23 0x00 0x00. Unit bits 4 to
  // 1 sit in byte 0 and unit bit 0 at the top of byte 1.
  const GsWord dw{(read != 0 ? 0x80 : 0) | (broadcast != 0 ? 0x40 : 0) | 0x20 | u >> 1,
                  (u & 1) << 7 | r >> 16,
                  r >> 8 & 0xFF,
                  r & 0xFF,
                  d >> 8,
                  d & 0xFF};
  // The trace mode is read once, so the messages before and after the exchange follow the same
  // mode.
  const int trace = G.gGsSpiTrace;
  if (trace == kGsTraceAll) {
    GsPrint("Nbr of Data in RCV FIFO Before cmd:" + StrS(LinkLoc(link)));
    GsPrint(GsBytesLine("DW: ", dw));
  } else if (trace == kGsTraceCheck) {
    const int waiting = LinkLoc(link);
    if (waiting != 0) {
      GsPrint("Nbr of Data in RCV FIFO Before Cmd:" + StrS(waiting));
      GsPrint(GsBytesLine("DW: ", dw));
    }
  }
  GsWord dr{};
  BridgeSpi(link, kGsSpiEsc, kGsWordBytes, dw, dr);
  if (trace == kGsTraceAll) {
    GsPrint("Nbr of Data in RCV FIFO After cmd:" + StrS(LinkLoc(link)));
    GsPrint(GsBytesLine("DR: ", dr));
    PressAnyKey();
  } else if (trace == kGsTraceCheck) {
    plat::SleepFixed(kGsCheckPauseMs);
    const int waiting = LinkLoc(link);
    // Only the four command bytes must come back echoed; the two data bytes of the reply are the
    // answer.
    const bool echoed = std::equal(dw.begin(), dw.begin() + kGsEchoBytes, dr.begin());
    if (waiting != 0 || !echoed) {
      GsPrint("Nbr of Data in RCV FIFO After Cmd:" + StrS(LinkLoc(link)));
      if (!echoed) {
        GsPrint("DW/DR Match not OK");
        GsPrint(GsBytesLine("DW: ", dw));
      }
      GsPrint(GsBytesLine("DR: ", dr));
      PressAnyKey();
    }
  }
  // The result is the last two bytes of the reply, high byte first.
  return dr[4] << 8 | dr[5];
}

void GsSetUnitAdd(const SdiLink& link) {
  const int trace = G.gGsSpiTrace;
  // Tracing is switched off for the setup words and put back afterwards.
  G.gGsSpiTrace = 0;
  GsSpiCmd(link, 0, 0, 0, 0, kGsUnitSetUpData);
  // The set-up word to unit 0 comes first, then the words 1 to 4 in order.
  for (int unit = 1; unit <= kGsUnitsOnChain; ++unit) GsSpiCmd(link, 0, 0, 0, 0, unit);
  G.gGsSpiTrace = trace;
}

void GsWrRegSet(const SdiLink& link, int set, int unit) {
  const int count = std::clamp(G.gRegCnt(set), 0, kGsSetEntries);
  for (int i = 0; i < count; ++i) {
    const int address = G.gRegAdd(set, i);
    // The unsigned comparison skips negative addresses as well as those at or above
    // kGsFirstReadOnly.
    if (uint32_t(address) < uint32_t(kGsFirstReadOnly)) GsSpiCmd(link, 0, 0, unit, address, G.gRegData(set, i));
  }
}

void GsRdRegSet(const SdiLink& link, const std::string& name, int set, int unit) {
  G.gRegSetName(set) = name;
  // The count, names and addresses come from set 0; only the data is read from the chip.
  const int count = std::clamp(G.gRegCnt(0), 0, kGsSetEntries);
  G.gRegCnt(set) = count;
  for (int i = 0; i < count; ++i) {
    G.gRegName(set, i) = std::string(G.gRegName(0, i));
    G.gRegAdd(set, i) = G.gRegAdd(0, i);
    G.gRegData(set, i) = GsSpiCmd(link, 1, 0, unit, G.gRegAdd(set, i), 0);
  }
}

void GsLdWordFile(const SdiLink& link, const std::string& path) {
  std::vector<std::string> lines;
  // A file that cannot be read is passed over without a message.
  if (!plat::ReadLines(path, lines)) return;
  for (const std::string& raw : lines) {
    const std::string line = LTrim(raw);
    // Only lines that start with "Word" (case-sensitive) are sent.
    if (line.rfind("Word", 0) != 0) continue;
    int pos = 1, found = 0;
    std::string name, address, data;
    // Name, address and data are taken in turn from the line, each call moving pos on.
    GetWord(line, pos, name, found);
    GetWord(line, pos, address, found);
    GetWord(line, pos, data, found);
    plat::Scr().Locate(kGsWordNameRow, kGsWordNameCol);
    plat::Scr().Print(name);
    // Each word is broadcast, with unit 0, to the register given.
    GsSpiCmd(link, 0, 1, 0, GsHexValue(address), GsHexValue(data));
  }
}

// The value is both stored in result and returned.
int Zulp_GS_SPI_Cmd(int Sx, int read, int broadcast, int unit, int reg, int data, int& result) {
  result = GsSpiCmd(ZulpLink(Sx), read, broadcast, unit, reg, data);
  return result;
}
void Zulp_GS_SetUnitAdd(int Sx) { GsSetUnitAdd(ZulpLink(Sx)); }
void Zulp_GS_WrRegSet(int Sx, int set, int unit) { GsWrRegSet(ZulpLink(Sx), set, unit); }
void Zulp_GS_RdRegSet(int Sx, const std::string& name, int set, int unit) { GsRdRegSet(ZulpLink(Sx), name, set, unit); }
void Zulp_GS_LdWordFile(int Sx, const std::string& path) { GsLdWordFile(ZulpLink(Sx), path); }

int Tulp_GS_SPI_Cmd(int read, int broadcast, int unit, int reg, int data, int& result) {
  result = GsSpiCmd(TulpLink(), read, broadcast, unit, reg, data);
  return result;
}
void Tulp_GS_SetUnitAdd() { GsSetUnitAdd(TulpLink()); }
void Tulp_GS_WrRegSet(int set, int unit) { GsWrRegSet(TulpLink(), set, unit); }
void Tulp_GS_RdRegSet(const std::string& name, int set, int unit) { GsRdRegSet(TulpLink(), name, set, unit); }
void Tulp_GS_LdWordFile(const std::string& path) { GsLdWordFile(TulpLink(), path); }
