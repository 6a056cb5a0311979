// ID batch files: the production templates of the module ID EEPROMs, one text file per
// module kind in the program's folder ("Tq27qID.dat" host modules, "Tq27nID.dat" codec
// modules, "Tq27lID.dat" storage modules). A template is everything of the production
// record but the serial number, the MAC addresses and the checksum, which the burn adds.
//
// Lines, stripped of blanks first:
//   (empty), 'comment          ignored
//   #S<n>                      the default batch, taken when batch -1 is asked for
//   #B<n> <description>        opens the section of batch n (no blank before n)
//   #N<first>-<last>           serial-number range of the current section
//   #E                         ends the section: what follows applies to every batch
//   <hex address>: <data>      one image item, only inside the wanted batch's section or
//                              outside every section; addresses count up from 0 with no
//                              gap. Data: a number (one byte; "'" starts a comment), or
//                              *<n>"<text>": n bytes, the text and 0 bytes, at least one.
// Numbers: leading blanks, then a signed decimal number or "&H" and hexadecimal digits,
// up to the first character that does not fit ("0x01" reads 0); no digits give 0.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "fpga_module/id_eeprom.h"

// What reading a batch out of the lines of a file gave. The image itself is the caller's.
struct IdBatchRead {
  // One message, in file order: printed at the cursor as a line of its own, or (wait)
  // shown on the error row until a key.
  struct Note {
    bool wait = false;
    std::string text;
  };
  std::string description = "Undefined";
  int first = 0, last = 0;
  // 0 when the batch was not found or its bytes do not add up to the record's size.
  int ok = 1;
  std::vector<Note> notes;
};

// Reads the batch (-1: the file's default, which batch then names when the file has
// one) out of the lines into the image: only the entries the batch's lines describe are
// written. A line that cannot be read stops the reading, and so does data past offset
// 255; the final checks then report the short count or the missing batch.
void ParseIdBatch(std::span<const std::string> lines, EeprImage& image, int& batch, IdBatchRead& read);

// Makes the program's folder the current folder (it stays so), clears the screen, says
// "Load <file>" and reads the batch out of that file there (a missing file reads as an
// empty one). Its messages are printed below; when ok is 0 the program beeps and waits
// for a key.
void TQ27m_LoadIdBatch(const std::string& file, EeprImage& image, int& batch, std::string& description,
                       int& first, int& last, int& ok);
