// The temperature logs of the codec modules (TQ27N) in production: the start-up history
// of every module, read once per program run into gTempHist0, gTempHist3S, gTempHist8S
// and gTempHist16S (and kept for the rest of the run), the calibration records burnt
// from it into the module ID EEPROMs (id_eeprom_records.h), and the screens and files
// that show them.
//
// Module patterns are 32-bit masks with bit m for codec module m. A codec module's
// selector is made from a base selector as (Sx AND 0xF2) with module field m: the UDP
// target and bit 1 of the path stay, so path 2 stays 2 and path 3 becomes 2, paths 0 and 1
// become 0.
//
// Files, in the program's folder: "Tamb.dat", the ambient temperature of the test room
// (one line, a decimal number of degrees C), and "TempLogInfo.dat", which every save
// extends by one line per present module; "TempHist.txt", the long-log listing, goes to
// the current folder.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Levels of the history wait: how many points each module must have recorded.
inline constexpr int kTempLevelTemp3S = 2, kTempLevelTemp8S = 3, kTempLevelAll = 4;

// Codec module m's selector made from a base selector.
inline int CodecModuleSx(int Sx, int m) { return (Sx & 0xF2) | m << 8; }
// Whether codec module m counts as present (0 to gModMax, its bit in gModAct).
bool CodecModulePresent(int m);

// Reads the history of every present codec module into the shared arrays. ErPat: the
// modules without a history; NotRdyPat: the others without the points the level needs
// (bit 0 of the history mask for level 1 up to bits 0-3 for level 4; above 4 none is
// ready, below 1 every one is).
void N4m_ReadTempHistAll(int Sx, int level, int32_t& ErPat, int32_t& NotRdyPat);
// Reads the histories until the level's points are there (at most 3 reads for level 2,
// 8 for level 3, 16 for the others, 1 s apart); a module without history or not ready at
// the end shows "N4m_WaitTempHistDat - ErPat=..." on the error line. Runs once per run:
// later calls print "Temp Acq already done", wait 500 ms and leave the patterns as they
// were, and the arrays keep the first codes.
void N4m_WaitTempHistDat(int Sx, int level, int32_t& ErPat, int32_t& NotRdyPat);

// The burn of every present module's primary temperature record from its history and the
// ambient temperature of "Tamb.dat" (or one typed); a sound record is only overwritten
// after a question.
void N4m_BurnTempHistEepr();
// Writes a dummy record (1 degree ambient and history codes) where a module's primary or
// secondary record is missing, after asking for each.
void N4m_BurnDummyTempHist();

// The dummy record (1 degree ambient, three codes of 1 degree) written and verified as
// record n of the module: 1 the primary (offset 256, version 0xDA01), 2 the secondary
// (280, 0xDA02).
void WriteDummyTempRecord(int Sx, int n, int64_t date);

// "Get N4M History Temperature data:": the histories of all eight modules at the level.
void N4m_ShowTempHistFpga(int Sx, int level);
// The primary (n = 1) or secondary (n = 2) temperature record of every module, one line
// each, light red for a record read with a fault.
void N4m_ShowTempLogEepr(int n);
// Appends the primary (n = 1) or else the secondary records of the present modules to
// "TempLogInfo.dat"; the program's folder stays the current folder.
void N4m_SaveTempLogInfo(int n);
// Writes "TempHist.txt" from the 2048 entries of every present module's long log
// (degrees, code and the code averaged over 21 entries), then shows it.
void N4m_SaveTempHist();

// The record line of a module's temperature record (serial number, read status, size,
// version, stamp, ambient, codes and degrees), with the calibration offset when
// withOffset; status is the record's read status.
std::string TempRecordLine(int Sx, int address, bool withOffset, int& status);

// "Tamb.dat": true with its first line read as a number (a line that is no number reads
// as 0), false when the program's folder holds no such file. The current folder is left
// as it was.
bool ReadTambFile(float& degrees);
// Replaces it with the one line of the value.
void SaveTambFile(float degrees);
// The value as the file holds it: the shortest form of at most 7 significant digits,
// without a trailing point ("23.45", "24").
std::string TambText(float degrees);
// A typed or read ambient temperature: the decimal number at the start of the text (0
// when there is none), kept within the range of a single-precision value.
float TambFromText(std::string_view text);
// The record's ambient field of a temperature: floor(256 x degrees), kept within the
// range of a 32-bit integer.
int TambField(float degrees);
