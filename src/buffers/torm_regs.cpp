// The TORM control block access of the MVP window, the burst dump and log capture of its
// memory, and the live dump of its registers.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "access/quit_prg.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/settings.h"
#include "buffers/torm_mvp.h"
#include "console/keycodes.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// Each burst is read as 66 words, which is 132 bytes. The first 4 bytes are the two dropped halves
// and are left out. The remaining 128 bytes are written as 4 lines of 32 bytes.
constexpr int kTormBurstReads = 66;
constexpr int kTormDroppedBytes = 4;
constexpr int kTormLineBytes = 32;
constexpr int kTormLinesPerBurst = 4;
// Two control block registers used by the log capture. The command register receives 0x1F once.
// The trigger register receives each of the step values.
constexpr int kTormCmdReg = 0x40010, kTormTrigReg = 0x40110;
// The first step dumps 4 bursts (512 bytes) starting at 0x40000, which covers every register in
// kTormRegs. Each trigger step dumps 2048 bursts (256 KiB) starting at 0.
constexpr int kTormStep1Bursts = 4, kTormStepBursts = 2048;
constexpr uint32_t kTormStepValues[] = {0xB0200000u, 0xB0240000u, 0xB0280000u, 0xB02C0000u};
constexpr int kTormDumpWait = 15;
// The register dump waits once before its first read and again before the read at index 9. This
// splits the 16 reads into 9 and then 7.
constexpr int kTormFirstGroup = 9;

struct TormReg {
  const char* name;
  int address;
};
constexpr TormReg kTormRegs[] = {
    {"gVpCMSTAT", 0x40000},   {"gVpTCMDRT", 0x40010},    {"gVpERST", 0x40018},     {"gVpESTAT", 0x40040},
    {"gVpTINTSH", 0x40044},   {"gVpTBMEMN", 0x40048},    {"gVpCODECMODE", 0x4004C}, {"gVpTACKSH", 0x40054},
    {"gVpESEL", 0x40060},     {"gVpEMSK", 0x40068},      {"gVpEMSG", 0x40070},     {"gVpEWEDMSG2", 0x40084},
    {"gVpEWEDMSG3", 0x40088}, {"gVpEWEDSEL", 0x40094},   {"gVpTACK", 0x400C0},     {"gVpTINTSHMSK", 0x4013C},
};

// Window registers are addressed as offsets from the module's MVP base.
uint32_t MvpReg(int offset) { return uint32_t(G.gN3mAMvp + offset); }

int Rd16(int offset, int module) {
  int low = 0, high = 0;
  RdCod16(MvpReg(offset), low, high, module);
  // Only the low byte of each returned value is kept. The two bytes are joined into one 16-bit
  // word, with high as bits 15-8.
  return (high & 0xFF) << 8 | (low & 0xFF);
}

void WriteLine(std::FILE* file, const std::string& line) {
  // CRLF line ends are written explicitly because the file is opened in binary mode.
  const std::string out = line + "\r\n";
  std::fwrite(out.data(), 1, out.size(), file);
}

void TormPrint(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

}  // namespace

void TormSetAddr(int& page, int& address, int& burst, int& module) {
  // Example: channel 0 is page 1, and with the burst flag it becomes page 5. Address 0x40010 then
  // gives M + 8 = 0x0504 and M + 9 = 0x0010.
  const int p = page + (burst == 1 ? 4 : 0);
  WrCod16W(MvpReg(kMvpAddrHigh), (p & 0xFF) << 8 | (address >> 16 & 0xFF), module);
  WrCod16W(MvpReg(kMvpAddrLow), address & 0xFFFF, module);
}

void TormRd32(int& page, int& address, int& value, int& module) {
  int burst = 0;
  TormSetAddr(page, address, burst, module);
  // These two reads of the data register are discarded before the word is read from M + 11.
  Rd16(kMvpData, module);
  Rd16(kMvpData, module);
  const uint32_t high = uint32_t(Rd16(kMvpReadData, module));
  const uint32_t low = uint32_t(Rd16(kMvpReadData, module));
  // Example: high 0xB020 and low 0x0000 give 0xB0200000, which is stored as a negative int.
  value = int32_t(high << 16 | low);
}

void TormWr32(int& page, int& address, int& value, int& module) {
  int burst = 0;
  TormSetAddr(page, address, burst, module);
  // The shift is done on the unsigned value so the sign bit of a negative value does not fill bits
  // 31-16.
  WrCod16W(MvpReg(kMvpData), int(uint32_t(value) >> 16), module);
  WrCod16W(MvpReg(kMvpData), value & 0xFFFF, module);
}

void MvpDdrRdStart(int& unitAddress, int& module) {
  // The first control read is discarded. Of the second read, only bit 2 is written back. Writing 4
  // and then 5 after the address sets bit 0, which starts the read.
  Rd16(kMvpDdrCtl, module);
  const int ctl = Rd16(kMvpDdrCtl, module);
  WrCod16W(MvpReg(kMvpDdrCtl), ctl & 4, module);
  WrCod16W(MvpReg(kMvpDdrCtl), 4, module);
  // Example: the last screen's unit 0x3FFFFC gives high 0x003F and low 0xFFFC.
  WrCod16W(MvpReg(kMvpDdrHigh), int(uint32_t(unitAddress) >> 16), module);
  WrCod16W(MvpReg(kMvpDdrLow), unitAddress & 0xFFFF, module);
  WrCod16W(MvpReg(kMvpDdrCtl), 5, module);
  int status = Rd16(kMvpDdrCtl, module);
  // The first status read plus up to 101 more reads look for bit 0. The start returns whether or
  // not the bit was seen.
  for (int polls = 0; (status & 1) == 0 && polls < 101; ++polls) status = Rd16(kMvpDdrCtl, module);
  Rd16(kMvpDdrData, module);
}

void TormBurstDump(int& page, int& address, int& count, int& module, std::FILE*& file) {
  std::string heading;
  // The heading labels the eight 4-byte groups of a line with offsets 00 to 1C.
  for (int off = 0; off < kTormLineBytes; off += 4) heading += "      " + HexByte(off) + " ";
  WriteLine(file, heading);
  for (int b = 0; b < count; ++b) {
    int burst = 1;
    TormSetAddr(page, address, burst, module);
    uint8_t bytes[kTormBurstReads * 2];
    for (int r = 0; r < kTormBurstReads; ++r) {
      const int v = Rd16(kMvpData, module);
      bytes[2 * r] = uint8_t(v >> 8);
      bytes[2 * r + 1] = uint8_t(v);
    }
    for (int line = 0; line < kTormLinesPerBurst; ++line) {
      std::string text = Hex(uint32_t(address), 5);
      // p skips the 4 dropped bytes, so line n starts at byte 4 + 32n of the burst.
      const uint8_t* p = bytes + kTormDroppedBytes + line * kTormLineBytes;
      for (int g = 0; g < 8; ++g) {
        text += " ";
        for (int k = 0; k < 4; ++k) text += HexByte(p[4 * g + k]);
      }
      WriteLine(file, text);
      // The address is passed by reference, so the caller finds it past the last byte dumped. Each
      // burst starts 128 bytes after the previous one.
      address += kTormLineBytes;
    }
    if (plat::Inkey() == KeyF10) {
      // What was written stays readable when the program ends here.
      std::fclose(file);
      // Clearing the caller's pointer through the reference means the closed file is not left
      // reachable.
      file = nullptr;
      QuitPrg();
    }
  }
}

void TormLogMenu(int& channel, int& module) {
  plat::Screen& s = plat::Scr();
  // Page channel + 1 selects this channel's control block for both the write and the dumps.
  int page = channel + 1;
  const std::string name = "LogMvp_M" + Hex(uint32_t(module)) + "_C" + Hex(uint32_t(channel)) + ".txt";
  // The file name is placed under HostPath. Mode "wb" replaces any earlier capture.
  std::FILE* file = std::fopen(plat::HostPath(name).c_str(), "wb");
  if (!file) {
    s.PrintLine("TormLogMenu - Cannot create file: " + name);
    return;
  }
  const std::string header = "Torm LOG  -  nModule:" + Hex(uint32_t(module)) + "  nChannel:" + Hex(uint32_t(channel));
  s.PrintLine(header);
  WriteLine(file, header);
  WriteLine(file, "");
  // Step 1 writes 0x1F to the command register, then dumps the register area.
  int reg = kTormCmdReg, value = 0x1F, address = 0x40000, count = kTormStep1Bursts;
  TormWr32(page, reg, value, module);
  TormBurstDump(page, address, count, module, file);
  for (const uint32_t v : kTormStepValues) {
    const std::string text = "Wr @ 0x" + Hex(uint32_t(kTormTrigReg)) + ", 0x" + Hex(v, 8);
    s.PrintLine(text);
    WriteLine(file, "");
    WriteLine(file, text);
    reg = kTormTrigReg;
    value = int32_t(v);
    TormWr32(page, reg, value, module);
    // The address goes back to 0 because the previous dump has moved it on.
    address = 0;
    count = kTormStepBursts;
    TormBurstDump(page, address, count, module, file);
  }
  std::fclose(file);
}

void TormCtlRegDump(int& channel, std::string& title, int& module) {
  plat::Screen& s = plat::Scr();
  // While live is 1, every pass of the loop rereads and redraws all registers, with or without a
  // key.
  int live = 1;
  s.Cls();
  s.Print(title);
  plat::KeyCode key;
  for (;;) {
    bool redraw = true;
    const std::string k = UCase(key);
    if (k == KeyEsc) return;
    if (k == "M") {
      // The module number wraps from G.gMod1 back to G.gMod0.
      if (++module > G.gMod1) module = G.gMod0;
    } else if (k == "C") {
      // Only channels 0 and 1 are offered, so C toggles between them.
      channel = channel == 0 ? 1 : 0;
    } else if (k == "L") {
      live ^= 1;
    } else if (k != " ") {
      redraw = false;
    }
    if (redraw || live == 1) {
      TormPrint(1, 1, "Dump TORM Control Register   " + title);
      TormPrint(1, 55, "Loop=" + std::to_string(live) + "  nMod=" + Hex(uint32_t(module)) + "  nCh=" +
                           Hex(uint32_t(channel)));
      TormPrint(2, 1, "---------------------------");
      int page = channel + 1;
      // All values are read first and printed afterwards, so each group of reads follows its wait
      // without screen output in between.
      int values[std::size(kTormRegs)] = {};
      Glk_WaitVcntAny(kTormDumpWait);
      for (size_t r = 0; r < std::size(kTormRegs); ++r) {
        if (r == kTormFirstGroup) Glk_WaitVcntAny(kTormDumpWait);
        int address = kTormRegs[r].address;
        TormRd32(page, address, values[r], module);
      }
      Rd16(kMvpIrq, module);
      // After one discarded read, channel 1 takes bits 15-8 of the IRQ register and channel 0
      // takes bits 7-0.
      const int irq = Rd16(kMvpIrq, module) >> (channel == 1 ? 8 : 0) & 0xFF;
      for (size_t r = 0; r < std::size(kTormRegs); ++r) {
        std::string label = std::string(kTormRegs[r].name) + ":";
        label.resize(14, ' ');
        TormPrint(3 + int(r), 1, label + Hex(uint32_t(values[r]), 8));
      }
      // The shown levels are inverted: a bit of 0 is printed as level 1.
      TormPrint(19, 1, "PSHIRQ Level: " + std::to_string((irq & 1) ^ 1));
      TormPrint(20, 1, "PEHIRQ Level: " + std::to_string((irq >> 1 & 1) ^ 1));
      TormPrint(22, 1, "<ESC> <L> <M> <C>");
    }
    // Without the live flag nothing is drawn before the next key: wait for it asleep.
    if (live == 0) plat::WaitForKey();
    key = plat::Inkey();
  }
}
