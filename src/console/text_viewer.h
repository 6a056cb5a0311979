// The full-screen text viewer every log, dump, help text and variable list is shown in:
// 23 lines of 76 columns, scrolled with the arrow and paging keys, left with Esc.
#pragma once
#include <string>

#include "base/barray.h"

// Shows lines 1 to count of the array. A count of 0 returns at once; a negative count or
// one above the array's upper bound is reported on row 24 and nothing is shown. Returns
// on Esc with the viewer's screen left in place.
void ViewTxtArray(const std::string& title, const BArr<std::string>& txt, int count);
// Shows a text file (its first 10000 lines, trailing blanks removed) under the title
// "File: " and the name; a missing file shows nothing.
void ViewTxtFile(const std::string& name);
// A help file that comes with the program, shown as ViewTxtFile shows it: found beside
// the program file (plat::OwnFilesPath), the current folder left as it was.
void ViewHelpFile(const std::string& name);
