// Screen pieces that the module PIC menus and monitors of the codec, host and storage
// boards share: key reading, the power toggle loop and the rows of the voltage monitors.
#pragma once
#include <array>
#include <string>

#include "pic/module_pic_link.h"
#include "platform/keys.h"

// The text at (row, col) in colour fg (the background stays).
void PicPrintAt(int row, int col, int fg, const std::string& text);

// The key as the menus compare it: a character upper-cased; an extended key unchanged,
// so that no scan code turns into another key.
plat::KeyCode PicMenuKey(const plat::KeyCode& key);

// Key "T": "Toggle ON/OFF" on a cleared screen, then the power steps of one PIC over and
// over: all off, 500 ms, PSU, PSU/DDR, PSU/DDR/HPS, all on, 500 ms, "."; a key (dropped)
// ends the loop after the whole cycle.
void PicToggleLoop(const ModPicLink& link, int powerBase);

// Clears the screen and draws the head of a voltage monitor: "Voltage monitoring:" with
// the keys at column 29, the rail names (row 4), the state flag names (row 10), the
// version labels (row 16) and the supply error labels (row 22).
void DrawPicMonitorHead(const std::string& keys, const std::string& railNames, const std::string& versionLabels);

// The seven rail readings at (row, col) as volts (reading x 5 / 1024, "0.000"), nine
// columns each. With check, each in the colour of its rail check (PicRailCheck, mode 1,
// the En0V95 flag given): 10 within, 12 outside; without, all in colour 14.
void ShowPicRails(int row, int col, const std::array<int, 7>& readings, bool check, int en0v95);

// The eight state flags from bit 7 down, "0" or "1" and eight blanks each, colour 14.
void ShowPicFlags(int row, int col, int flags);

// The supply error query (0x43 three times, one byte within 1000 ms) and its answer on
// row 24: Pon, TimoWD, ErrType and PSU_id, good values in colour 10, faults in 12.
void ShowPicErrStatus(const ModPicLink& link);
