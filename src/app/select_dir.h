// A full-screen chooser of one sub-folder of the current folder (the update menu picks
// the code sub-folder with it).
#pragma once
#include <string>

// Lists the sub-folders of the current folder and returns the chosen one's name,
// relative and without a path, or "" when the operator pressed Esc. Enter on "." or ".."
// only reads the list again, and so does the space bar; letters and digits typed within
// 1.2 s of each other search the list. err, when not empty, is shown once on row 24 in
// place of info and then emptied. The current folder is never changed; the list's first
// shown row and cursor (G.gDirSelTop, G.gDirSelRow) are kept for the whole run.
void SelectDir(const std::string& title, const std::string& info, std::string& err, std::string& result);
