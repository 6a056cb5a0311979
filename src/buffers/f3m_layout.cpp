/*
 * Chooses a picture dump's block count and slot order from the dual-channel and slow-decode
 * settings and the operating mode. The writer and reader entry points each check the mode against
 * their own accepted set and report an unknown one. Both then build the layout with one shared
 * helper, in which only the old layout can be linked.
 */
#include "buffers/f3m_layout.h"

#include <initializer_list>

#include "buffers/settings.h"
#include "console/msgline.h"

namespace {

bool Among(int mode, std::initializer_list<int> modes) {
  for (int m : modes)
    if (m == mode) return true;
  return false;
}

void Unknown(const char* routine) { ErrMsg(std::string(routine) + " - Unknown gNmmFwOpMode"); }

F3mLayout Layout(bool linked) {
  F3mLayout l;
  l.dual = G.gQ3mTDCh != 0;
  l.slow = G.gSlowDecMode != 0;
  l.linked = !l.dual && linked;
  // If both linked and slow are set, four blocks go to slots 0, 2, 1, 3. If only one is set, two
  // blocks go to slots 0 and 1. If neither is set, the default is one block in slot 0.
  if (l.linked && l.slow) {
    l.blocks = 4, l.slots = {0, 2, 1, 3};
  } else if (l.linked || l.slow) {
    l.blocks = 2, l.slots = {0, 1, 0, 0};
  }
  return l;
}

}  // namespace

F3mLayout F3mWriterLayout() {
  const int mode = G.gNmmFwOpMode;
  if (G.gQ3mTDCh != 0) {
    if (!Among(mode, {0, 2, 4, 5, 8})) Unknown("SaveF3m");
    return Layout(false);
  }
  if (!Among(mode, {0, 1, 4})) Unknown("SaveF3m");
  return Layout(mode == 1);
}

F3mLayout F3mReaderLayout() {
  const int mode = G.gNmmFwOpMode;
  if (G.gQ3mTDCh != 0) {
    if (!Among(mode, {0, 2, 4, 5, 7, 8})) Unknown("GetF3m_TDCh");
    return Layout(false);
  }
  if (!Among(mode, {0, 1, 3, 4, 8})) Unknown("GetF3m_Old");
  return Layout(mode == 1 || mode == 3);
}
