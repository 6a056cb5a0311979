// The full-screen file and folder selector every load and save screen asks the operator
// through, and the full-screen editor of a text list.
//
// The selector works in the process's current folder and changes it as the operator
// walks: on return the current folder is the one chosen and the name is relative to it.
// Its list positions, the last extension and the way long names are shortened are kept
// for the whole run, so a selector opened again on the same extension comes back where
// the operator left it.
#pragma once
#include <string>

#include "base/barray.h"
#include "platform/keys.h"

// Modes: 1 allows creating a name (Ins) and asks before an existing file is returned;
// 0 and -1 return at once and allow choosing all files (Ctrl-A); -1 only colours the
// title differently.
//
// err, when not empty, is shown once on row 24 in place of info and then emptied. ext
// is given without the dot ("*" for all files). key may hold "+" or "-" on entry for the
// quick step to the next or previous file without showing the screen (modes below 1);
// on return it holds the key that ended the choice, upper-cased: Enter, Ins, Ctrl-A,
// Esc (empty result) or any key the selector does not use, which returns the file under
// the cursor for the caller to act on. A clear flag of 1 clears the screen first and is
// set back to 0.
void FileSel(const std::string& title, const std::string& info, std::string& err,
             const std::string& ext, std::string& result, int mode, plat::KeyCode& key, int& clr);
// The same for callers that pass a fixed error text or clear flag.
void FileSel(const std::string& title, const std::string& info, const std::string& err,
             const std::string& ext, std::string& result, int mode, plat::KeyCode& key,
             const int& clr);
// Folder selection: the outcome is the current folder and the key.
void DirSel(const std::string& title, const std::string& info, std::string& err,
            const std::string& ext, int mode, plat::KeyCode& key, int& clr);
// The selector itself; fileMode 1 chooses a file, 0 a folder.
void FileDirSel(const std::string& title, const std::string& info, std::string& err,
                const std::string& ext, std::string& result, int mode, plat::KeyCode& key,
                int& clr, int fileMode);

// Full-screen editor of the entries 1 to count of a list, kept sorted: moving, typing to
// search, and with editFlag 1 inserting (Ins) and deleting (Del) lines. Enter leaves
// with the cursor on the chosen entry, Esc with the cursor as it was; Ctrl-X ends the
// program.
void EditTxtList(const std::string& title, BArr<std::string>& list, int& count, int& cursor,
                 int editFlag);

// Forgets the positions, the last extension and the shortening choice (program start).
void ResetFileSelState();
