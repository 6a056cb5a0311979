// IP configuration files (extension "cfi"): readable text that sets up the IP streaming
// of the codec modules, decoded into the command table, one row per section, each row
// already the byte command the modules take.
//
// The file: line 1 exactly "#N4MIPCONFIG"; a line starting with "'" is a comment; on the
// other lines commas, tabs and blanks separate tokens. A token "#NAME" opens a section
// (cfi_tables.h), any other is NAME=VALUE and fills the section's row. Section and
// parameter names are compared in upper case. Every physical line counts in the line
// numbers of the messages, each shown on the error line (waiting for a key).
//
// A row of the table: column -1 the module range (first module in bits 3-0, last in bits
// 7-4), 0 the opcode, 1 the last byte L of the command, 2 the subcode, 3 to L the
// payload (byte 3 is 1 in "#AUDOUT" and "#AUDIN", every other byte starts at 0).
#pragma once
#include <cstdint>
#include <string>

#include "base/barray.h"

inline constexpr int kCfiRows = 1023;
inline constexpr int kCfiLastColumn = 63;

// The command table: rows 1 to 1023, columns -1 to 63, zero at program start and kept for
// the whole run.
BArr2<int32_t>& CfiCmd();

// Decodes the file of the folder into rows 1 to count of the table. A folder that does
// not exist ("Cfi_DecFile - Path does not exist: ") or a missing file ("Cfi_DecFile -
// File does not exist: ") leaves count as it was; a first line other than the header
// ("Cfi_DecFile - #N4MIPCONFIG header not found") gives count 0. The 1024th section ends
// the decoding at 1023 rows ("Cfi_DecFile - Too many Cmd (1023) - Lin=<line>"). The
// current folder is the caller's again on every way out.
void Cfi_DecFile(const std::string& folder, const std::string& file, BArr2<int32_t>& table, int& count);

// Every comma and tab of the line becomes a blank.
void Cfi_CleanLine(std::string& line);
// Takes the first token (up to the first blank) off the line, with the blanks after it.
// A token with "=" gives the name before the first "=" and the value after it; otherwise
// name and value are empty. An empty line gives all three empty.
void Cfi_SplitParam(std::string& line, std::string& token, std::string& name, std::string& value);
// Stores the value text by kind at the byte of the row (the range cell for the module
// kinds); a bad value is shown ("Cfi error: Lin=<line> <name> Bad Value (<value>)") and
// leaves the row as it was, except for the module range, which is written all the same
// (a bad digit as it reads, a bad designator as 0).
void Cfi_SetParam(const std::string& value, int kind, int row, int byte, BArr2<int32_t>& table,
                  const std::string& name, int line);
// A number of the parameters that take one: "B", "H" or "D" first (either case) for
// binary, hexadecimal or decimal, "0X" or "&H" for hexadecimal, "&B" for binary, else
// decimal with an optional sign; "_", blanks and dots after the first character are
// dropped; reading stops at the first character that is no digit of the base (no
// digits: 0); a one-character text is that digit. value keeps the low 64 bits; ok is 1
// when the number lies in -2147483648 to 4294967295, else 0.
void Cfi_ValNum(const std::string& text, int64_t& value, int& ok);
// One module designator: "1" to "8" or "A" to "H" (either case) are modules 0 to 7, ok
// 1; anything else gives module 0 and ok 0.
void Cfi_ValMod(const std::string& text, int& module, int& ok);
