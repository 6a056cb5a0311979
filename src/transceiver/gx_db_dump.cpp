// The dump screen of a transceiver data base (gx_link_db.h).
#include <array>
#include <string>

#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/screen_draw.h"
#include "fpga_module/gx_db.h"
#include "fpga_module/id_eeprom.h"
#include "platform/io.h"
#include "transceiver/gx_link_db.h"
#include "transceiver/settings.h"

namespace {

// Colours: white for titles and labels, green for values, grey for the column head line.
constexpr int kDumpTitle = 15, kDumpValue = 10, kDumpPlain = 7;
// Views 0 to 3 each show one data base part for all modules; view 4 shows every part of one
// module.
constexpr int kViewGp = 0, kViewFpma = 3, kViewModule = 4;
// The F-key at position n of this array selects module n, so F1 selects module 0.
constexpr std::array<KeyConst, 8> kModuleKeys = {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8};

// Holds references to the caller's four parts; the dump reads through them.
struct DumpDb {
  BArr3<int32_t>& gp;
  BArr3<int32_t>& fdfe;
  BArr3<int32_t>& tulp;
  BArr3<int32_t>& fpma;
};

// Part 0 also gets the module's own selector; part 3, or any other number, shows FpmaDB.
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
  // The label is the module number counted from 1 and the lane in two places, for example "3 / 17
  // " for module 2, lane 17.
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
  // Rows from 3 on: each part gets a head line, a blank row, its two lane lines and a gap. So GpDB
  // fills rows 3 to 6, FdfeDB 8 to 11, TulpDB 13 to 16 and FpmaDB 18 to 21, leaving key row 24
  // clear.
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
  // Only one head line is drawn, taken from the first module shown; with 8 modules, lane 17's
  // lines fill rows 4 to 11 and lane 19's fill rows 13 to 20.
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

// module and view refer to the caller's variables, so the operator's last choice carries over to
// the next call.
struct GxDumpState {
  int Sx;
  int& module;
  int& view;
  DumpDb db;
};

void DumpView(GxDumpState& st, int view) { st.view = view; }

// F1 to F8: the module of that number when it is present, all its parts.
void DumpModuleKey(GxDumpState& st) {
  // Every F-key entry leads here, and the loop finds which key it was; the key of an absent module
  // changes nothing.
  for (int m = 0; m < int(kModuleKeys.size()); ++m) {
    if (MenuKeyPressed() != kModuleKeys[size_t(m)] || !(G.gModAct >> m & 1)) continue;
    st.module = m;
    st.view = kViewModule;
  }
}

// View 4 draws the chosen module; any other view draws the part of that number across all modules.
void DumpData(GxDumpState& st) {
  if (st.view == kViewModule)
    DumpModule(st.Sx, st.module, st.db);
  else
    DumpPartAll(st.Sx, st.view, st.db);
}

// The keys on row 24 in the key colours over their parts' names in white.
constexpr MenuRow kGxDumpRows[] = {
    {1, 1, "GxDB Dump for N4M LCH17 & LCH19", "", kDumpTitle},
    {24, 1, "   GpDB     FdfeDB     TulpDB     FpmaDB             nMod",
     "<G>      <D>        <S>        <P>        <F1>...<F8>    ", kDumpTitle},
};

// Each letter key works in both cases; Q, q and Esc leave the screen.
constexpr MenuKey<GxDumpState> kGxDumpKeys[] = {
    {{"g", "G"}, MENU_CALL(DumpView, st, kViewGp)},
    {{"d", "D"}, MENU_CALL(DumpView, st, 1)},
    {{"s", "S"}, MENU_CALL(DumpView, st, 2)},
    {{"p", "P"}, MENU_CALL(DumpView, st, kViewFpma)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(DumpModuleKey, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<GxDumpState> kGxDumpMenu{.rows = kGxDumpRows, .keys = kGxDumpKeys, .tail = DumpData};

}  // namespace

void TQ27m_GxDbDump(int Sx, int& module, int& view, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB,
                    BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB) {
  // Binds the caller's module, view and four parts into the menu state for the length of the
  // screen.
  GxDumpState st{Sx, module, view, {GpDB, FdfeDB, TulpDB, FpmaDB}};
  RunMenu(kGxDumpMenu, st);
}
