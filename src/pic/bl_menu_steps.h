// The steps the bootloader menus of both serial layers share (Tulp_BL_Menu on G.gTulpCh,
// Zulp_BL_Menu by selector): the HEX file they work with and its loading, the verify,
// flash and bad-code screens, the file selector, the single-page keys and the boot
// status. Each menu hands in what differs: its name for the messages, the layer's
// routines, how it shows addresses and counts.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "pic/sdi_link.h"

// The folder and HEX file of a bootloader menu.
struct BlCodeFile {
  std::string folder, file;
};

// The folder made current; a folder that is not there is named ("<menu> - Path not
// found: " + folder) and false returned.
bool BlToCodeFolder(const char* menu, const BlCodeFile& code);
// The folder made current and the file loaded (byte-wide when ByteWide is not 0). A
// folder that is not there is named and nothing is loaded, rather than a file of the
// same name taken from wherever the program stands. True only when the image loaded
// whole (GetHexCode names its faults).
bool BlLoadCode(const char* menu, const BlCodeFile& code, int ByteWide);

// Clears the screen: "Read HexCode", the load, "Start Verify", then verify() for the
// number of differing words (not run, and -1, when the image did not load whole), two
// empty lines and "Number of error: " with the count as countText writes it; waits for a
// key.
void BlVerifyScreen(const char* menu, const BlCodeFile& code, int ByteWide, const std::function<int()>& verify,
                    std::string (*countText)(int32_t));

// Clears the screen: "Flash New Code" (or "Flash Bad Code" with bad), the load and, only
// when the image loaded whole, program() (after the bad-code pattern is put into every
// page with bad).
void BlFlashScreen(const char* menu, const BlCodeFile& code, int ByteWide, bool bad,
                   const std::function<void()>& program);

// The development folder of the PIC builds, which F2 of the file selector reaches.
inline constexpr char kBlDevPicFolder[] = "M:\\FOLBERN OWB UC\\N4M\\PIC";

// The file selector on the code folder, titled title, with the help line of the F1 (the
// program's "PIC" folder) and F2 (f2Folder) keys and the "hex" filter, until Esc, or
// Enter (with a name: the folder and file become the chosen ones); F1, F2 and other keys
// open it again. The current folder stays where the selector left it.
void BlChooseCode(const std::string& title, const std::string& f2Folder, BlCodeFile& code);

// One of the single-page keys: "Erase @0x" or "Write @0x" and the address as shown,
// op(), then a pause of one second.
void BlPageKey(bool write, const std::string& shownAddress, const std::function<void()>& op);

// ESC "S" to the bootloader (the receive FIFO checked first), one byte awaited (time-out
// value 200, with messages), "Boot Status: " and the byte in 2 hex digits printed at the
// cursor; waits for a key.
void BlBootStatus(const SdiLink& link);
