// Small editors that step a number with the cursor keys or take a typed one. Each shows
// the value as decimal ("d") and hexadecimal ("h") digits and hands the key back.
#pragma once
#include "platform/keys.h"

// Shows value at (row, col), waits for one key and applies it: "+"/"-" by 1, Up/Down by
// 10, PgUp/PgDn by 100, "h" and "d" read a new hexadecimal or decimal value. "q", "Q"
// and Esc return at once with key "Q". The value is held within min and max and shown
// again.
void EditVal(int& value, int min, int max, int row, int col, plat::KeyCode& key);
// As EditVal with wider fields and PgUp/PgDn moving by step; Home sets 0.
void EditValStep(int& value, int min, int max, int step, int row, int col, plat::KeyCode& key);
// Shows both values (the second a row below) and reads the key buffer once: "+"/"-" step
// the first value, Up/Down the second; the changed flags say which one moved.
void StepTwoVals(int row, int col, int& first, int& second, int& firstChanged, int& secondChanged,
                 plat::KeyCode& key);
