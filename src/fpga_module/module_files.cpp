#include "fpga_module/module_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/codec_mbx_files.h"
#include "access/udp_update.h"
#include "base/numtext.h"
#include "console/files.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/settings.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr char kRbfExt[] = ".rbf.gz";
constexpr char kPackageExt[] = ".tar.gz";
constexpr int kHeaderHalf = VFileHdr::kSize / 2;
constexpr int64_t kProgressStep = 65536;
constexpr int kScriptBaseMs = 20000;
constexpr int kRbfBlockMs = 2000;
constexpr int kRbfEndMs = 10000;
constexpr int kElapsedPauseMs = 1500;
constexpr int kGzTrailer = 8;

void FilesSay(const std::string& line) { plat::Scr().PrintLine(line); }

// The name without every trailing repetition of the extension.
std::string StripAll(std::string name, const std::string& ext) {
  while (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
    name.resize(name.size() - ext.size());
  return name;
}

int64_t FileLength(std::FILE* f) {
  const long at = std::ftell(f);
  if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(f);
  std::fseek(f, at, SEEK_SET);
  return std::max<int64_t>(end, 0);
}

// Opens a file of the current folder for reading; on failure " Cannot open file " and
// the error number (never 0).
std::FILE* OpenFile(const std::string& name, int& error) {
  errno = 0;
  std::FILE* f = std::fopen(plat::HostPath(name).c_str(), "rb");
  error = f ? 0 : (errno != 0 ? errno : ENOENT);
  if (!f) FilesSay(" Cannot open file " + name);
  return f;
}

// Whether a name fits a header field with its ending zero; otherwise the error line
// names the file.
bool FitsField(const std::string& routine, const std::string& name, const std::string& file) {
  if (name.size() < size_t(VFileHdr::kNameBytes)) return true;
  ErrMsg(routine + " - Name too long: " + file);
  return false;
}

// The gzip trailer of an open file (its last 8 bytes: CRC-32 and size, little-endian),
// zeros when the file is shorter; the file is left at its start.
void ReadTrailer(std::FILE* f, uint32_t& crc, uint32_t& size) {
  uint8_t t[kGzTrailer] = {};
  if (FileLength(f) < kGzTrailer || std::fseek(f, -kGzTrailer, SEEK_END) != 0 ||
      std::fread(t, 1, kGzTrailer, f) != size_t(kGzTrailer))
    std::memset(t, 0, sizeof t);
  std::rewind(f);
  crc = uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24;
  size = uint32_t(t[4]) | uint32_t(t[5]) << 8 | uint32_t(t[6]) << 16 | uint32_t(t[7]) << 24;
}

// Whether a name can go to the module's Linux as a path or a script at all: not empty,
// no "..", no control character (NUL and line ends among them), and a "/" only in a
// path. Anything else is quoted for its shell (ShellWordOf); otherwise the error line
// names it.
bool SafeName(const std::string& routine, const std::string& name, bool path) {
  bool ok = !name.empty() && name.find("..") == std::string::npos;
  for (char c : name) ok = ok && uint8_t(c) >= 0x20 && c != 0x7F && (path || c != '/');
  if (ok) return true;
  ErrMsg(routine + " - Invalid name: " + name);
  return false;
}

// The name as one word of the module's shell: as it is when it holds only letters,
// digits, ".", "_", "-", "+" and "/"; otherwise in single quotes, each quote in it
// written as '\'' (close, an escaped quote, open again).
std::string ShellWordOf(const std::string& name) {
  const bool plain = BoardNameOk(name, true);
  if (plain) return name;
  std::string word = "'";
  for (char c : name) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// The two halves of the header, mode 1 at offset 0 and mode 0 at offset 512.
bool SendHeader(const VFileHdr& hdr) {
  const std::array<uint8_t, VFileHdr::kSize> bytes = hdr.Bytes();
  for (int half = 0; half < 2; ++half) {
    VMbxWrBuf(kHeaderHalf, 0, std::span<const uint8_t>(bytes.data() + half * kHeaderHalf, kHeaderHalf));
    VFileCtl(half == 0 ? 1 : 0, kHeaderHalf, 0, uint32_t(half * kHeaderHalf));
    if (!VSndCmd(VCmd::File, 0)) return false;
  }
  return true;
}

// Header, file and script request of an open file; "Error" on a failure.
int SendWithHeader(std::FILE* f, const VFileHdr& hdr, int reboot) {
  const int result = SendHeader(hdr) ? ReqScriptRun(f, reboot) : kXferNotAcked;
  if (result != 0) ErrMsg("Error");
  return result;
}

}  // namespace

std::array<uint8_t, VFileHdr::kSize> VFileHdr::Bytes() const {
  std::array<uint8_t, kSize> b{};
  b[0] = 1;
  b[2] = uint8_t(kSize & 0xFF);
  b[3] = uint8_t(kSize >> 8);
  for (int i = 0; i < 4; ++i) b[size_t(4 + i)] = uint8_t(command >> (8 * i));
  std::memcpy(b.data() + kPathAt, path.data(), std::min(path.size(), size_t(kNameBytes - 1)));
  std::memcpy(b.data() + kScriptAt, script.data(), std::min(script.size(), size_t(kNameBytes - 1)));
  return b;
}

std::string UpdScriptName(const std::string& package) {
  std::string base = StripAll(package, kPackageExt);
  const size_t cut = base.rfind('_');
  if (cut != std::string::npos) base.resize(cut);
  return base + ".sh";
}

std::string RbfID_name(const std::string& file, uint32_t crc, uint32_t size) {
  const std::string folder = plat::CurDir();
  const size_t slash = folder.rfind('\\');
  const std::string word = slash == std::string::npos ? folder : folder.substr(slash + 1);
  return word + "^" + StripAll(file, kRbfExt) + "^" + Hex(crc, 8) + Hex(size, 8);
}

std::string RbfID_name(const std::string& file) {
  uint32_t crc = 0, size = 0;
  if (std::FILE* f = std::fopen(plat::HostPath(file).c_str(), "rb")) {
    ReadTrailer(f, crc, size);
    std::fclose(f);
  }
  return RbfID_name(file, crc, size);
}

int SndFileBlk(std::FILE* file, uint32_t base, int config) {
  plat::Screen& s = plat::Scr();
  const int row = s.CsrLin();
  std::unique_ptr<uint8_t[]> stage(new (std::nothrow) uint8_t[kSndFileStage]);
  if (!stage) return kXferNoBuffer;

  const long at = std::ftell(file);
  const int64_t total = FileLength(file) - std::max<long>(at, 0);
  int64_t sent = 0, progress = 0;
  auto show = [&] {
    s.Locate(row, 1);
    s.Print(" " + std::to_string(sent) + " bytes");
  };
  int result = 0;
  while (sent < total && result == 0) {
    const size_t want = size_t(std::min<int64_t>(total - sent, kSndFileStage));
    const size_t got = std::fread(stage.get(), 1, want, file);
    if (got == 0) break;  // the file ended before its length (changed under us)
    for (size_t o = 0; o < got; o += kSndFileBlock) {
      const int n = int(std::min<size_t>(got - o, kSndFileBlock));
      const std::span<const uint8_t> block(stage.get() + o, size_t(n));
      const uint32_t offset = base + uint32_t(sent);
      bool acked = false;
      if (config == 0) {
        VMbxWrBuf(n, 0, block);
        VFileCtl(0, n, 0, offset);
        acked = VSndCmd(VCmd::File, 0);
      } else {
        const uint32_t sum = VMbxWr(n, kVRbfDataOffset, block);
        VRbfCtl(0, n, 0, offset, sum);
        acked = VSndCmd(VCmd::RbfSlots, kRbfBlockMs);
      }
      if (!acked) {
        result = kXferNotAcked;
        break;
      }
      sent += n;
      progress += n;
      if (progress > kProgressStep) {
        show();
        progress = 0;
      }
    }
  }
  show();
  s.NewLine();
  return result;
}

int ScriptRunTimeoutMs(int64_t size) { return int(kScriptBaseMs + size * 1000 / (int64_t(1) << 20)); }

int ReqScriptRun(std::FILE* file, int reboot) {
  const int64_t size = FileLength(file);
  if (const int r = SndFileBlk(file, VFileHdr::kSize, 0); r != 0) return r;
  plat::Scr().Print(" Request script execution...");
  if (!VRunScript("", ScriptRunTimeoutMs(size))) {
    plat::Scr().NewLine();
    return kXferNotAcked;
  }
  FilesSay(" Success");
  if (reboot == 1) {
    FilesSay(" Request Reboot");
    if (!VReboot()) return kXferNotAcked;
  }
  return 0;
}

int LdUpdScript(const std::string& name, int reboot) {
  ClrScr();
  VFileHdr hdr;
  hdr.command = VFileHdr::kPackage;
  const std::string script = UpdScriptName(name);
  FilesSay("Script name: " + script);
  FilesSay("Using  file: " + name);
  FilesSay("");
  if (!SafeName("LdUpdScript", name, false)) return kXferNameRefused;
  hdr.path = ShellWordOf("/tmp/" + name);
  hdr.script = ShellWordOf(script);
  if (!FitsField("LdUpdScript", hdr.path, name) || !FitsField("LdUpdScript", hdr.script, name))
    return kXferNameRefused;
  int result = 0;
  std::FILE* f = OpenFile(name, result);
  if (!f) return result;
  result = SendWithHeader(f, hdr, reboot);
  if (result == 0) FilesSay(" Success");
  std::fclose(f);
  return result;
}

int UpdFile(const std::string& source, const std::string& target, uint32_t command) {
  ClrScr();
  FilesSay("Updating file " + source + " to " + target);
  if (!SafeName("UpdFile", target, true) || !FitsField("UpdFile", ShellWordOf(target), source))
    return kXferNameRefused;
  int result = 0;
  std::FILE* f = OpenFile(source, result);
  if (!f) return result;
  VFileHdr hdr;
  hdr.command = command;
  hdr.path = ShellWordOf(target);
  result = SendWithHeader(f, hdr, 0);
  std::fclose(f);
  return result;
}

int TfFpgaRbf(const std::string& name) {
  int result = 0;
  std::FILE* f = OpenFile(name, result);
  if (!f) return result;
  uint32_t crc = 0, size = 0;
  ReadTrailer(f, crc, size);
  const std::string id = RbfID_name(name, crc, size) + kRbfExt;
  FilesSay(" " + id.substr(0, kRbfNameField));
  if (id.size() > size_t(kRbfNameField)) {
    // Cut, it would be stored under a name that no query finds, or that of another file.
    ErrMsg("TfFpgaRbf - Id name too long: " + name);
    std::fclose(f);
    return kXferNameRefused;
  }

  std::array<uint8_t, kRbfNameField> field{};
  std::copy(id.begin(), id.end(), field.begin());
  VMbxWr(kRbfNameField, kVRbfNameOffset, field);
  VRbfCtl(kVRbfStart, 0, 0, 0, 0);
  result = VSndCmd(VCmd::RbfSlots, 0) ? SndFileBlk(f, 0, 1) : kXferNotAcked;
  if (result == 0) {
    VRbfCtl(kVRbfEnd, 0, 0, 0, 0);
    if (!VSndCmd(VCmd::RbfSlots, kRbfEndMs)) result = kXferNotAcked;
  }
  if (result == 0) FilesSay(" Tf Success");
  else ErrMsg("Error");
  std::fclose(f);
  return result;
}

void ShowTimeElapsed(double start) {
  FilesSay(" Time Elapsed: " + StrReal(float(plat::Timer() - start), 2, 2, "0"));
  plat::SleepFixed(kElapsedPauseMs);
}

void UpdateDefault(const std::string& name) {
  const int selection = G.nMod;
  VSelMod(kVSelAll);
  if (FileExist(name) != 0) {
    const double start = plat::Timer();
    LdUpdScript(name, 1);
    ShowTimeElapsed(start);
  } else {
    ErrMsg("UpdateDefault Error - File not found:" + name);
  }
  VSelMod(selection);
}
