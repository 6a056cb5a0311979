// The disk-test microcode of the storage board: its version check and download.
#include <string>

#include "access/udp_access.h"
#include "access/udp_ucode.h"
#include "access/udp_update.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "host_storage/host_files.h"
#include "host_storage/l4m_board.h"
#include "platform/io.h"

namespace {

constexpr const char* kUcodeFile = "RSas2Microcode";
constexpr const char* kOldUcodeHead = "L4M -";
constexpr const char* kFlagsTag = "Flags : ";
// Old-format codes from this value on mean the disk-test microcode is not running.
constexpr int kUcodeNotLoaded = 0x80;
constexpr int kUcodeStartMs = 3000;
constexpr int kUcodeWaitTries = 10;

bool OldUcodeFormat(const std::string& version) { return version.rfind(kOldUcodeHead, 0) == 0; }

// The two hexadecimal characters at positions 7 and 8 of an old-format version.
int OldUcodeCode(const std::string& version) { return Hex2Int(version.substr(6, 2)); }

void UcodeNote(int bg, const std::string& text, int ms) {
  plat::KeyCode key;
  MsgLineWait(24, bg, 15, text, key, ms);
}

// Sends the microcode, gives it time to start and waits for the board to come back with
// the disk-test version.
int DownloadUcode() {
  UDwlUcode(ProgramFile(kUcodeFile));
  plat::SleepFixed(kUcodeStartMs);
  std::string version;
  int ok = 0;
  UWaitVersion(version, kUcodeWaitTries, ok);
  if (ok == 0) return 0;
  return OldUcodeFormat(version) && OldUcodeCode(version) < kUcodeNotLoaded ? 1 : 0;
}

}  // namespace

void L4M_DwlCode(int Sx, int& ok) {
  (void)Sx;  // the commands go to the current UDP target, the storage board
  ok = 0;
  std::string version;
  UGetVersion(version, 0);
  if (OldUcodeFormat(version)) {
    if (OldUcodeCode(version) >= kUcodeNotLoaded) {
      UcodeNote(2, "Old uC Version Format", 400);
      ok = DownloadUcode();
    } else {
      UcodeNote(2, "L4M_DwlCode - HDD Test Code already present", 1000);
      ok = 1;
    }
    return;
  }
  if (version.find("TQ27L") != std::string::npos) {
    UcodeNote(2, "New uC Version Format", 400);
    const size_t at = version.find(kFlagsTag);
    if (at == std::string::npos) {
      ErrMsg("L4M_DwlCode - TQ27L Invalid uC Version format!");
    } else if (Hex2Int(version.substr(at + std::string(kFlagsTag).size(), 8)) & 1) {
      ok = DownloadUcode();
    } else {
      ErrMsg("L4M_DwlCode - TQ27L Invalid uC already downloaded!");
    }
    return;
  }
  UcodeNote(12, "L4M_DwlCode - BrdX Invalid uC Version format!", 1000);
}
