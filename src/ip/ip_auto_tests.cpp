/*
 * Runs two scripted playback-and-record checks on the codec modules. Each check reinitialises the
 * channels, loads picture files into picture memory and the shared tables, and derives the play
 * mode words. It then starts playback, waits for a key, records, and reinitialises again. The
 * tables live in one file-scope object that the state-reset hook empties and IpAutoTestTables
 * exposes.
 */
#include "ip/ip_auto_tests.h"

#include <string>

#include "access/channel_cmds.h"
#include "access/host_play_rec.h"
#include "buffers/f3m_file.h"
#include "codec/cod_def_regs.h"
#include "codec/rec_ply_mods.h"
#include "codec/rec_ply_starts.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "ip/settings.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

IpAutoTables gIpAutoTables;

void ResetIpAutoTables() { gIpAutoTables = IpAutoTables{}; }
Q3M_STATE_RESET(ResetIpAutoTables);

constexpr int kAutoSettleMs = 100;
constexpr int kAutoRecGapMs = 500;
constexpr int kAutoMarker = 1;
constexpr int kAutoRecFields = 3;
constexpr uint32_t kAutoPlayStep = 0x4000;

// A picture file into picture memory and a table; the loader advances its own copies.
void LoadAutoPicture(const char* file, uint32_t address, int entry, IpAutoTable& table) {
  // The copies keep the caller's address and entry unchanged, so a loop can derive each load from
  // one base.
  uint32_t at = address;
  int size = 0, first = entry;
  GetF3m_Sub(file, at, size, first, kAutoMarker, table);
}

// Playback from the channel tables on channel 0 of a module, one source module.
void AutoPlay(int module, int fields, int subMode, int word, uint32_t start, uint32_t step) {
  CodPlayEx2(module, 0, 1, module, fields, subMode, word, start, step, 0, 0, 0, 0, 0);
}

// Two recordings half a second apart.
void AutoRecTwice(int channel, int subMode, int word, uint32_t start) {
  for (int k = 0; k < 2; ++k) {
    if (k) plat::SleepFixed(kAutoRecGapMs);
    // Both recordings start at the same address; the second follows 500 ms after the first.
    CodRecEx2(channel, kAutoRecFields, subMode, word, start, 0x10000, 1, 0);
  }
}

void AutoSay(const char* text) { plat::Scr().PrintLine(text); }

}  // namespace

IpAutoTables& IpAutoTestTables() { return gIpAutoTables; }

void IpAutoTestA() {
  IpAutoTables& t = gIpAutoTables;
  Full_Reinit_Ch();
  CodPlayAllMod();
  plat::SleepFixed(kAutoSettleMs);
  AutoSay("Restore GenData:");
  LoadAutoPicture("D8-MIX.f3m", 0x40000, 0, t.a1);
  LoadAutoPicture("D8-PIC1.f3m", 0x80000, 0, t.a2);
  SetInterpMode(0);
  CodPlayAllMod();
  int subMode = 0, word = 0;
  // Fills subMode and word, which every play and record call below reuses.
  GenN3MOpMode(G.gNmmFwOpMode, 1, 1, subMode, word);
  for (int module : {0, 1}) {
    WrChTable(module, 0, 0, t.a1);
    AutoPlay(module, 1, subMode, word, 0x40000, kAutoPlayStep);
  }
  AutoSay("Play all");
  PressAnyKey();
  AutoRecTwice(1, subMode, word, 0x50000);
  AutoSay("Rec in module 1");
  PressAnyKey();
  // Module 0 is switched to the second table and the picture at 0x80000 for the last view.
  WrChTable(0, 0, 0, t.a2);
  AutoPlay(0, 1, subMode, word, 0x80000, kAutoPlayStep);
  PressAnyKey();
  Full_Reinit_Ch();
}

void IpAutoTestB() {
  IpAutoTables& t = gIpAutoTables;
  ClrScr();
  Full_Reinit_Ch();
  CodPlayAllMod();
  plat::SleepFixed(kAutoSettleMs);
  AutoSay("Restore GenData:");
  struct Load {
    const char* file;
    uint32_t address;
    int entry;
    IpAutoTable* table;
  };
  const Load loads[] = {{"D8-MIX.f3m", 0x40000, 0, &t.b1},
                        {"D8-CENY.f3m", 0x50000, 32, &t.b1},
                        {"D8-PIC1.f3m", 0x140000, 0, &t.b2},
                        {"D8-PIC2.f3m", 0x150000, 32, &t.b2}};
  for (const Load& l : loads)
    for (int i = 0; i < 4; ++i) LoadAutoPicture(l.file, l.address + 0x4000 * uint32_t(i), l.entry + 8 * i, *l.table);
  SetInterpMode(0);
  int subMode = 0, word = 0;
  GenN3MOpMode(G.gNmmFwOpMode, 1, 1, subMode, word);
  for (int module = G.gMod0; module <= G.gMod1; ++module) {
    WrChTable(module, 0, 0, t.b1);
    WrChTable(module, 1, 0, t.b2);
    // 0x40000 plus the step 0x100000 is 0x140000, the address of the first D8-PIC1 copy.
    AutoPlay(module, 8, subMode, word, 0x40000, 0x100000);
  }
  AutoSay("Play all");
  PressAnyKey();
  AutoRecTwice(3, subMode, word, 0x400000);
  AutoSay("Rec in module 1");
  PressAnyKey();
  Full_Reinit_Ch();
}
