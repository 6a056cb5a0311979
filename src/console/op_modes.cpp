#include "console/op_modes.h"

#include <span>
#include <string>

#include "console/msgline.h"
#include "console/settings.h"
#include "platform/keys.h"

namespace {

struct FwOpModeEntry {
  int mode;
  const char* name;  // 12 characters, the mode number between two marks first
  int chPerMod;
  int nbrDpr;
};

const FwOpModeEntry kN4mModes[] = {
    {0, "(0) 1CH-Full", 1, 1},
    {2, "(2) 2CH-Full", 2, 2},
    {7, "(7) 4CH-Full", 4, 4},
};

// Generation 3 in true dual channel.
const FwOpModeEntry kN3mModesTDCh[] = {
    {0, "(0) 1CH-Dufr", 1, 1},
    {2, "(2) 2CH-Full", 2, 2},
    {4, "(4)   1CH-PP", 1, 1},
    {5, "(5)   4CH-HD", 4, 2},
    {8, "(8)  1CH-Enh", 1, 1},
};

// Generation 3 without true dual channel; "!" marks the modes it cannot really run.
const FwOpModeEntry kN3mModes[] = {
    {0, "(0) 1CH-Dufr", 1, 1},
    {1, "(1)  2CH-Lnk", 2, 1},
    {2, "!2! 2CH-Full", 2, 2},
    {3, "!3! 2CH-Lnk+", 1, 1},
    {4, "(4)   1CH-PP", 1, 1},
    {5, "!5!   4CH-HD", 4, 2},
    {8, "!8!  1CH-Enh", 1, 1},
};

// Sets name, channels and DPRAMs from the table row of the current mode; an unknown
// mode gets the fallback and the error line.
void ApplyModeTable(std::span<const FwOpModeEntry> table, const char* complaint) {
  for (const FwOpModeEntry& e : table) {
    if (e.mode != G.gNmmFwOpMode) continue;
    G.gNmmFwOpMode_Name = e.name;
    G.gNmmChPerMod = e.chPerMod;
    G.gNmmNbrDpr = e.nbrDpr;
    return;
  }
  static const char kHex[] = "0123456789ABCDEF";
  G.gNmmFwOpMode_Name = std::string("(") + kHex[unsigned(G.gNmmFwOpMode) & 0xF] + ")   ??????";
  G.gNmmChPerMod = 1;
  G.gNmmNbrDpr = 1;
  Beep2();
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, complaint, key, 1000);
}

}  // namespace

void SetVar_NmmFwOpMode() {
  if (G.gEnN4M != 0) {
    SetVar_N4mFwOpMode();
  } else {
    FixN3mFwOpMode();
    SetVar_N3mFwOpMode();
  }
}

void SetVar_N4mFwOpMode() {
  G.gQ3mTDCh = 1;
  ApplyModeTable(kN4mModes, "SetVar_N4mFwOpMode: invalid N4mFwOpMode");
  G.gNmmChPerModPly = G.gNmmChPerMod;
}

void FixN3mFwOpMode() {
  if (G.gQ3mTDCh == 1 && (G.gNmmFwOpMode == 1 || G.gNmmFwOpMode == 3)) G.gNmmFwOpMode = 2;
  if (G.gHdMd == 0 || G.gRevV != 201) {
    G.gXDCamEnable = 0;
    G.gSelMvpOut = 0;
  }
}

void SetVar_N3mFwOpMode() {
  if (G.gQ3mTDCh != 0) ApplyModeTable(kN3mModesTDCh, "SetVar_N3mFwOpMode: invalid N3mFwOpMode");
  else ApplyModeTable(kN3mModes, "SetVar_N3mFwOpMode: invalid N3mFwOpMode");
  // Mode 5 carries four channels but plays two.
  G.gNmmChPerModPly = G.gNmmFwOpMode == 5 ? 2 : G.gNmmChPerMod;
}
