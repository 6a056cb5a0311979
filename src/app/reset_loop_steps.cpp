/*
 * Gathers the steps the reset-menu soak tests share: screen headers, the restart sequence (unit
 * reset released, caches cleared, genlock check, detection, firmware versions read), a check of
 * the present modules against a saved mask, and key polling. CodecBoardsSelected calls VSelCod(1)
 * when built and VSelCod(0) when destroyed, so a test that declares one first gets VSelCod(0) on
 * every return. PassKeys marks plat::KeysTaken() when built, and Stop scans every key taken since
 * that mark.
 */
#include "app/reset_loop_steps.h"

#include "access/codec_mbx.h"
#include "access/codec_mbx_files.h"
#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "app/settings.h"
#include "app/n4m_modules.h"
#include "app/unit_reset.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

CodecBoardsSelected::CodecBoardsSelected() { VSelCod(1); }
CodecBoardsSelected::~CodecBoardsSelected() { VSelCod(0); }

void StartScreen(const char* title) {
  ClrScr();
  plat::Scr().PrintLine(title);
  plat::Scr().PrintLine("");
}

void PrintNumbered(const std::string& label, int n) { plat::Scr().PrintLine(label + StrS(n)); }

void PassHeader(int pass) {
  plat::Scr().PrintLine("");
  PrintNumbered("Nit:", pass);
}

std::string ModuleReference() {
  VSelMod(0);
  return VRdInfo();
}

void ReadModuleVersions() {
  std::string version, status;
  int notReady = 0;
  Tq27n_RdPicVer(version, status, notReady);
}

void CheckAndDetect(int pass) {
  PrintNumbered("ChkGlk - Nit:", pass);
  ChkGlk(1, 6);
  PrintNumbered("GetConf - Nit:", pass);
  GetConf(1, 0);
}

void RestartBlock(int pass) {
  SetUnitReset(kUnitResetOff);
  ClearNmmCaches();
  CheckAndDetect(pass);
  ReadModuleVersions();
}

bool ModuleCheck(int savedMask, plat::KeyCode& key) {
  // Equal masks return at once, with key untouched and nothing printed.
  if (G.gModAct == savedMask) return false;
  plat::Screen& s = plat::Scr();
  s.PrintLine("ModAct: " + Bin8(G.gModAct).substr(2) + "  " + Bin8(savedMask).substr(2));
  s.PrintLine("");
  s.PrintLine("WaitKey");
  WaitKey(key);
  return true;
}

bool KeyTaken(plat::KeyCode& key) {
  key = plat::Inkey();
  return !key.empty();
}

bool KeyTaken() {
  plat::KeyCode key;
  return KeyTaken(key);
}

PassKeys::PassKeys() : mark_(plat::KeysTaken()) {}

bool PassKeys::Stop() const {
  // Takes any key still waiting so that it too is among the keys taken since mark_.
  KeyTaken();
  for (const plat::KeyCode& key : plat::KeysTakenSince(mark_))
    if (UCase(key) == "Q" || key == KeyEsc) return true;
  return false;
}
