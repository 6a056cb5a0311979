// The two settings files that carry settings from one run to the next, the backup and
// presets of the codec parameters for the automatic codec tests, and the orderly exit.
//
// The parameter file (G.gParamFin, "Q3MParam.prm") holds 30 lines "key=value" ending in
// CR LF; the code sub-folder file (G.gQ3MCfgFin, "Q3MCfg.cfg") the line
// "@CODECSUBDIR:Sz:" + G.gCodeSubDir. Both live in the settings folder G.gParamPth.
//
// The file routines take the folder and a file name relative to it; the current folder
// is the same after every call as before it. Faults ("<routine> - Path does not exist: ",
// "... - File does not exist: " with the folder or name) go to the error line and wait
// for a key; they never end the program and never change a setting.
#pragma once
#include <string>

// Writes the parameter file. Mode 1 writes only over an existing file; any other mode
// creates or replaces it. The file is replaced as a whole or not at all.
void SaveParam(const std::string& folder, const std::string& fileName, int mode);
// Reads the parameter file into the settings: first the defaults of the settings that
// have one, then every line with a known key (in any letter case; the later of two lines
// for one setting wins), then the operating-mode variables are recomputed. A missing
// file changes nothing.
void GetParam(const std::string& folder, const std::string& fileName);

// The code sub-folder file; the mode as for SaveParam.
void SaveCodeSubDir(const std::string& folder, const std::string& fileName, int mode);
// Takes G.gCodeSubDir from the last "@CODECSUBDIR:" line (key in any letter case): the
// text after the tag field's ":", or the whole rest when there is none, without outer
// blanks. Without such a line G.gCodeSubDir is kept.
void GetCodeSubDir(const std::string& folder, const std::string& fileName);

// Around an automatic codec test: backup 1 saves the 21 codec parameters, preset 1 to 3
// sets one of the test presets, restore 1 puts the saved values back, in that order.
// Only the settings change; the caller recomputes the mode variables if it needs them.
void CodParam_Preset(int backup, int preset, int restore);

// Empties the codec parameter save area (program start and every test).
void ResetParamFileState();
