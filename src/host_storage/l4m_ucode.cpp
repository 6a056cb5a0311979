// The disk-test microcode of the storage board: its version check and download.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "access/udp_access.h"
#include "access/udp_ucode.h"
#include "access/udp_update.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "host_storage/host_files.h"
#include "host_storage/l4m_board.h"
#include "platform/io.h"

namespace {

constexpr const char* kUcodeFile = "RSas2Microcode";
constexpr std::string_view kOldUcodeHead = "L4M -";
constexpr std::string_view kFlagsTag = "Flags : ";
// The old format's code: the characters at positions 7 and 8.
constexpr size_t kOldCodeAt = 6, kOldCodeLen = 2;
constexpr size_t kFlagsLen = 8;
// Old-format codes from this value on mean the disk-test microcode is not running.
constexpr uint32_t kUcodeNotLoaded = 0x80;
constexpr int kUcodeStartMs = 3000;
constexpr int kUcodeWaitTries = 10;
constexpr const char* kBadVersionText = "L4M_DwlCode - BrdX Invalid uC Version format!";

// The hexadecimal field of len characters at at; none when the text ends before the
// field does or the field is blank.
std::optional<uint32_t> UcodeHexField(const std::string& version, size_t at, size_t len) {
  if (version.size() < at + len) return std::nullopt;
  const std::string field = LTrim(version.substr(at, len));
  if (field.empty()) return std::nullopt;
  return uint32_t(Hex2Int(field));
}

void UcodeNote(int bg, const std::string& text, int ms) {
  plat::KeyCode key;
  MsgLineWait(24, bg, 15, text, key, ms);
}

// Sends the microcode, gives it time to start and waits for the board to come back with
// the disk-test version; any other version it comes back with is shown.
int DownloadUcode() {
  UDwlUcode(ProgramFile(kUcodeFile));
  plat::SleepFixed(kUcodeStartMs);
  std::string version;
  int ok = 0;
  UWaitVersion(version, kUcodeWaitTries, ok);
  if (ok == 0) return 0;  // the wait said why
  if (L4mReadUcodeVersion(version) == L4mUcodeVersion::kTestCodeRuns) return 1;
  UcodeNote(12, kBadVersionText, 1000);
  return 0;
}

}  // namespace

L4mUcodeVersion L4mReadUcodeVersion(const std::string& version) {
  if (version.starts_with(kOldUcodeHead)) {
    if (const auto code = UcodeHexField(version, kOldCodeAt, kOldCodeLen))
      return *code >= kUcodeNotLoaded ? L4mUcodeVersion::kOldNoTestCode : L4mUcodeVersion::kTestCodeRuns;
  }
  if (version.find("TQ27L") == std::string::npos) return L4mUcodeVersion::kInvalid;
  const size_t at = version.find(kFlagsTag);
  if (at == std::string::npos) return L4mUcodeVersion::kNewNoFlags;
  const auto flags = UcodeHexField(version, at + kFlagsTag.size(), kFlagsLen);
  if (!flags) return L4mUcodeVersion::kNewNoFlags;
  return (*flags & 1) != 0 ? L4mUcodeVersion::kNewLoadable : L4mUcodeVersion::kNewLoaded;
}

void L4M_DwlCode(int Sx, int& ok) {
  (void)Sx;  // the commands go to the current UDP target, the storage board
  ok = 0;
  std::string version;
  UGetVersion(version, 0);
  const L4mUcodeVersion kind = L4mReadUcodeVersion(version);
  switch (kind) {
    case L4mUcodeVersion::kOldNoTestCode:
      UcodeNote(2, "Old uC Version Format", 400);
      ok = DownloadUcode();
      return;
    case L4mUcodeVersion::kTestCodeRuns:
      UcodeNote(2, "L4M_DwlCode - HDD Test Code already present", 1000);
      ok = 1;
      return;
    case L4mUcodeVersion::kInvalid:
      UcodeNote(12, kBadVersionText, 1000);
      return;
    default:
      break;
  }
  UcodeNote(2, "New uC Version Format", 400);
  if (kind == L4mUcodeVersion::kNewLoadable) ok = DownloadUcode();
  else if (kind == L4mUcodeVersion::kNewLoaded) ErrMsg("L4M_DwlCode - TQ27L Invalid uC already downloaded!");
  else ErrMsg("L4M_DwlCode - TQ27L Invalid uC Version format!");
}
