// The GS register sets: 64 sets in the settings (G.gRegSetName, G.gRegCnt, and by set
// and entry G.gRegName, G.gRegAdd, G.gRegData; set 0 is the reference list of a
// component), and the text files they are loaded from, saved to and shown.
//
// A register-set file: leading blanks and empty lines are ignored; "#name" names the
// set; a line starting with "<" is one entry holding, in this order, the keys REG NAME=,
// ADDR= and DATA= (in any case), each followed by its value between double quotes: the
// name as written, the address and the data in hexadecimal without prefix. Other lines
// are ignored. A name starting with "_" has 0x7300 ORed into its address (such
// registers lie at or above 0x80).
// Written as "#name", one line per entry
//   "    <REG name="<name>" addr="<ADDR>" data="<DATA>" />"
// (upper-case hexadecimal without leading zeros) and two lines of one blank.
#pragma once
#include <string>
#include <string_view>

inline constexpr int kGsSets = 64, kGsSetEntries = 256;
inline constexpr int kGsUnderscoreBits = 0x7300;

// The hexadecimal digits at the start of the text (after blanks) as a 32-bit value,
// wrapping; none gives 0.
int GsHexValue(std::string_view text);

// Loads the file into the set: entries from index 0, the count set to the entries
// stored; the name changes only on a "#" line. More than 256 entries keep the first 256
// and show "Sub Tulp_GS_LdRegVal - gRegAdd Dim error " and the entries of the file. A
// missing file shows the path and " - File not found!" and leaves the set as it was.
void Tulp_GS_LdRegVal(const std::string& path, int set);
// Writes the set as a register-set file (made or replaced); a file that cannot be
// written shows "GS_SvRegVal - File cannot be written: " and the path.
void GS_SvRegVal(const std::string& path, int set);
// Shows the set in the text viewer under "GS_DisRegVal": its name, "   Nbr of data:"
// and the count, a blank line, then per entry the address and the data in 4 hexadecimal
// digits and the name (at most 125 entries).
void GS_DisRegVal(int set);
