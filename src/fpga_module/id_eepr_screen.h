// What the two module ID EEPROM screens share: the batch in use, the record line, the
// serial-number prompt and burn, the destructive EEPROM test and the confirmations.
#pragma once
#include <string>

#include "fpga_module/id_eeprom.h"

// The record header the record lines stand under.
inline constexpr const char* kIdRecordHeader =
    "Product Name    ID  SN    PCB  Bat  Feat       Comp       Mac0 Add";

// The production batch a screen burns from, loaded from its batch file.
struct IdBatchInUse {
  explicit IdBatchInUse(const char* batchFile) : file(batchFile) {}
  std::string file;
  EeprImage image{};
  int batch = -1;  // -1: the file's default
  std::string description;
  int first = 0, last = 0;
  // " first - last  (count)"
  std::string range;
};

// Loads the batch (TQ27m_LoadIdBatch) and builds the range text; with report, a batch
// that cannot be used shows "Invalid <file> file" until a key.
void LoadBatchInUse(IdBatchInUse& b, bool report);
// Key P: "Select Batch Number", then that batch is loaded.
void AskBatchInUse(IdBatchInUse& b);

// The module's record line at (row, col): in colour 10 the name, else in colour 12 the
// fault, fitted to 15 characters; then the info line and the first MAC address. Gives
// the record's serial number; returns whether the record is sound.
bool ShowIdRecordLine(int Sx, int row, int col, int& serial);
// Whether the module's record is sound.
bool IdRecordSound(int Sx);

// Prints what + " - Select Serial Number: " (or, for the first of a run of modules,
// " - Select Starting Serial Number: ") and reads a decimal number, rounded.
int AskIdSerial(const std::string& what, bool starting = false);
// Burns the batch into the module with the serial number when it lies in the batch's
// range (verifyOnly 1: only compares the record with it); else shows "<serial> is a
// invalid serial number for production batch <batch>" and returns false.
bool BurnBatchSerial(int Sx, IdBatchInUse& b, int serial, int verifyOnly = 0);

// The confirmation: the question in colour 12 at the cursor, then the answer in colour
// 7; true only for "Y" exactly. With beep the warning beep sounds before the answer.
bool IdConfirm(const std::string& question, bool beep);
// The first lines of the EEPROM test's screen, after its confirmation: false when
// refused.
bool StartIdEepromTest();
// Random fill, verify and clear of offsets 512 to 8191 of the module's ID EEPROM, with
// the result printed at the cursor (okText for a sound area, clearText after the clear,
// both in the result's colour). Returns whether the check failed.
bool TestIdEepromArea(int Sx, const std::string& okText, const std::string& clearText);
