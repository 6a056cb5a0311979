// The dump screen of a transceiver data base (gx_link_db.h).
#include <array>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/gx_db.h"
#include "fpga_module/id_eeprom.h"
#include "platform/io.h"
#include "transceiver/gx_link_db.h"
#include "transceiver/settings.h"

namespace {

constexpr int kDumpTitle = 15, kDumpValue = 10, kDumpPlain = 7, kDumpKeys = 14;
constexpr int kViewGp = 0, kViewFpma = 3, kViewModule = 4;
constexpr std::array<KeyConst, 8> kModuleKeys = {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8};

struct DumpDb {
  BArr3<int32_t>& gp;
  BArr3<int32_t>& fdfe;
  BArr3<int32_t>& tulp;
  BArr3<int32_t>& fpma;
};

void DumpPart(int Sx, int part, int module, int lane, DumpDb& db, std::string& titles, std::string& text) {
  switch (part) {
    case kViewGp: TQ27m_GXC_Gp_Str(LinkModSx(Sx, module), module, lane, db.gp, titles, text); break;
    case 1: GxDbFdfeStr(module, lane, db.fdfe, titles, text); break;
    case 2: GxDbTulpStr(module, lane, db.tulp, titles, text); break;
    default: GxDbFpmaStr(module, lane, db.fpma, titles, text); break;
  }
}

// One lane line at row: module and lane in white, the text in green.
void DumpLane(int row, int module, int lane, const std::string& text) {
  const std::string label = Hex(uint32_t(module + 1)) + " / " + StrZ(lane, 2) + "   ";
  PrintAt(row, 1, kDumpTitle, label);
  PrintAt(row, 1 + int(label.size()), kDumpValue, text);
}

void DumpSerial(int Sx, int module) {
  std::string sn = "?????";
  if (module >= 0 && module < kGxModules && (G.gModAct >> module & 1)) {
    int serial = 0, ok = 0;
    std::string name, info, mac, fault;
    TQ27m_ChkEeprInfo(LinkModSx(Sx, module), serial, name, info, mac, fault, ok);
    sn = ok == 1 ? StrZ(serial, 5) : "EEEEE";
  }
  PrintAt(1, 63, kDumpTitle, "SN:");
  PrintAt(1, 67, kDumpValue, sn);
}

// All four parts of one module from row 3.
void DumpModule(int Sx, int module, DumpDb& db) {
  DumpSerial(Sx, module);
  int row = 3;
  for (int part = kViewGp; part <= kViewFpma; ++part) {
    for (int lane : kLinkLanes) {
      std::string titles, text;
      DumpPart(Sx, part, module, lane, db, titles, text);
      if (lane == kLinkLanes[0]) {
        PrintAt(row, 1, kDumpPlain, "Mod/LCh  " + titles);
        row += 2;
      }
      DumpLane(row++, module, lane, text);
    }
    ++row;
  }
}

// One part of every present module from row 3: lane 17 of each, then lane 19 of each.
void DumpPartAll(int Sx, int part, DumpDb& db) {
  int row = 3;
  bool head = true;
  for (int lane : kLinkLanes) {
    for (int m = 0; m <= LinkLastModule(); ++m) {
      if (!(G.gModAct >> m & 1)) continue;
      std::string titles, text;
      DumpPart(Sx, part, m, lane, db, titles, text);
      if (head) PrintAt(row++, 1, kDumpPlain, "Mod/LCh  " + titles);
      head = false;
      DumpLane(row++, m, lane, text);
    }
    ++row;
  }
}

}  // namespace

void TQ27m_GxDbDump(int Sx, int& module, int& view, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB,
                    BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB) {
  DumpDb db{GpDB, FdfeDB, TulpDB, FpmaDB};
  for (;;) {
    ClrScr();
    PrintAt(1, 1, kDumpTitle, "GxDB Dump for N4M LCH17 & LCH19");
    if (view == kViewModule)
      DumpModule(Sx, module, db);
    else
      DumpPartAll(Sx, view, db);
    PrintH(24, 1, "<G>      <D>        <S>        <P>        <F1>...<F8>    ", kDumpKeys, 0);
    PrintH(24, 1, "   GpDB     FdfeDB     TulpDB     FpmaDB             nMod", kDumpTitle, 0);
    plat::Scr().SetColor(kDumpPlain, 0);
    const plat::KeyCode key = UCase(WaitKey());
    if (key == "Q" || key == KeyEsc) return;
    if (key == "G") view = kViewGp;
    if (key == "D") view = 1;
    if (key == "S") view = 2;
    if (key == "P") view = kViewFpma;
    for (int m = 0; m < int(kModuleKeys.size()); ++m) {
      if (key != kModuleKeys[size_t(m)] || !(G.gModAct >> m & 1)) continue;
      module = m;
      view = kViewModule;
    }
  }
}
