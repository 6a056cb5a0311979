// "Test DMA ", the menu of the host board's picture memory (HBUF) and of the codec
// channels that play from it: grab, save and restore of compressed pictures, the D8-MIX
// input check, fills, verify, clear and dump of picture memory, transfer loops, the
// memory module tests and the codec tools. TestDma itself is declared with the other
// tests of the main menu (buffers/buffer_tests.h).
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "console/menu_kit.h"

struct TestDmaState {
  int firstMod = 0, lastMod = 0;  // the restore keys' module range
  int firstCh = 0, lastCh = 0;    // and channel range
  int highCh = 0;                 // the highest channel a module plays
  int parity = -1;                // field parity: -1, 0, 1
  int freeze = 2;                 // freeze mode: 0, 1, 2
  int d8First = 0, d8Last = 0;    // the D8-MIX check's modules
  int interp = 8;                 // interpolator mode
  int simmsMb = 0;                // memory module size, MB
  std::string stdLetter;          // of the named pictures: "<c><letter>-MIX.f3m"
  // The last grab.
  uint32_t grabBase = 0;
  int grabCh = 0, grabMod = 0, grabLc = 0;
  std::string status;             // shown at row 6, column 30
  int fillOffset = 0;             // of the last fill of mode 0, in bursts
  std::string fileName;           // as the last file selector left it
};

// The menu's key table, for its tests.
std::span<const MenuKey<TestDmaState>> TestDmaKeys();
// The state the menu starts with, from the settings.
TestDmaState TestDmaStart();

// The range keys of the restore keys (the menu's m, M, c, C and the file selector's F1
// to F3 and their shifted forms).
void TdNextModOrChan(TestDmaState& st);  // raw "m", F3
void TdAllModules(TestDmaState& st);     // raw "M"
void TdNextChan(TestDmaState& st);       // raw "c"
void TdAllChans(TestDmaState& st);       // raw "C", Shift-F2
void TdNextModule(TestDmaState& st);     // F1
void TdNextChanWrap(TestDmaState& st);   // F2
// Raw "o": the restore selector; its F1 to F6 and shifted F1 to F3 set the ranges, the
// freeze mode, the sync mode and the field parity, Enter or Insert restores, Esc leaves.
void TdRestoreSelector(TestDmaState& st);
// A range as the menu shows it, 1-based hexadecimal: "3  " or "1-8".
std::string TdRangeText(int first, int last);

// The picture memory keys (test_dma_mem.cpp).
void TdLoopWriteOnes(TestDmaState& st);  // F5
void TdLoopCpuToHbuf(TestDmaState& st);  // W
void TdLoopHbufToCpu(TestDmaState& st);  // R
void TdClearHbuf(TestDmaState& st);      // E
void TdFillHbuf(TestDmaState& st);       // F
void TdVerifyFill1(TestDmaState& st);    // V
void TdTestSimms(TestDmaState& st);      // T
void TdLaneDebug(TestDmaState& st);      // U
// The 32 words of burst b of fill mode 1 (and of its verify).
void TdFill1Words(uint32_t burst, std::span<int32_t, 32> words);
// Fills bursts 0 to 0x7FFF in a mode (0, 1, 2, 6, 7, 8, 9), showing progress; a key
// ends it. Mode 0 writes at the offset, mode 2 at st.fillOffset.
void TdFill(TestDmaState& st, int mode, int offset);
// Verifies bursts 0 to 0x7FFF against fill mode 1, writing the faults to "ChkFil1.txt".
void TdVerify();
