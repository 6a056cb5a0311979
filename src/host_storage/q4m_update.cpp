/*
 * Sends update packages to the gen-4 host board through the host mailbox, and runs the update
 * menu. Q4mUpdRbf builds the download descriptor, then pushes a 1024-byte header and the file as
 * one stream through SendBlock. Each block is copied into the mailbox at byte 16 before its
 * download command is given. Finally the host is asked to run the script Q4mScriptName derives.
 * The L key removes the version file first, so that path runs removal, upload, script and reboot
 * in that order.
 */
#include "host_storage/q4m_update.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "access/host_service.h"
#include "access/udp_update.h"
#include "base/numtext.h"
#include "base/text.h"
#include "base/text_split.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/host_files.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kUpdateBlock = 512;
constexpr int64_t kChunk = 65536;
constexpr uint32_t kBlockAt = 16;  // mailbox byte where a download block goes
constexpr int kScriptBaseMs = 20000;
// Compared against the upper-cased name, so ".tar.gz" matches too.
constexpr std::string_view kPackageEnd = ".TAR.GZ";

void SayUpdate(const std::string& line) { plat::Scr().PrintLine(line); }

// Sends count bytes of the buffer from start as one download block at a stream offset.
void SendBlock(std::span<const uint8_t> buffer, int start, int count, int first, uint32_t offset) {
  // The data is copied in first so the download command finds it in place; first is 1 only for the
  // stream's first block.
  CopyToDpr(count, int(kBlockAt), buffer, start);
  HostDwlCmd(first, count, 0, offset);
}

// The version file of the host application goes with the root file system writable for
// a moment; rm is the command that removes it ("rm" or "rm -f").
void KillVersionFile(const std::string& rm) {
  // rm needs the root file system writable; it is remounted read-only again whatever rm did.
  HostShellCmd("mount -o remount,rw /");
  HostShellCmd(rm + " /home/root/info/package-version.txt");
  HostShellCmd("mount -o remount,ro /");
}

}  // namespace

std::string Q4mScriptName(const std::string& package) {
  std::string base = package;
  const size_t cut = package.find('_');
  // Without a "_" only the ending is cut: "Base.TAR.GZ" gives "Base.sh", and an empty name gives
  // ".sh".
  if (cut != std::string::npos) {
    base = package.substr(0, cut);
  } else {
    while (UCase(base).ends_with(kPackageEnd)) base.resize(base.size() - kPackageEnd.size());
    while (!base.empty() && base.back() == '_') base.pop_back();
  }
  return base + ".sh";
}

void Q4mUpdRbf(const std::string& file, int reboot) {
  plat::Screen& s = plat::Scr();
  SayUpdate("Update Q4M RBF: " + file);
  SayUpdate("");
  std::string folder, name;
  SplitPath(file, folder, name);
  // A name that still holds '/' keeps only its last part, so the host path is "/tmp/" plus a bare
  // file name.
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  UdpUpdDesc desc;
  desc.kind = 12;
  desc.path = "/tmp/" + name;
  desc.script = Q4mScriptName(name);
  // A path or script name over 255 bytes is refused like a bad name, before any file is opened.
  if (!BoardNameOk(name, false) || desc.path.size() > 255 || desc.script.size() > 255) {
    ErrMsg("Q4mUpdRbf - Invalid name: " + file);
    return;
  }
  SayUpdate("Script name " + desc.script + " using file " + file);
  SayUpdate("");

  const std::string path = ProgramFile(file);
  const int64_t size = plat::FileLen(path);
  // The file is opened only if it exists. A negative length also counts as failure and closes any
  // handle already opened.
  std::FILE* f = plat::FileExists(path) ? std::fopen(plat::HostPath(path).c_str(), "rb") : nullptr;
  if (!f || size < 0) {
    if (f) std::fclose(f);
    SayUpdate("Cannot open file " + file);
    return;
  }

  std::array<uint8_t, UdpUpdDesc::kHeader> header{};
  // Only the descriptor's kSize bytes are filled and the rest of the header stays zero. It goes as
  // two 512-byte blocks at offsets 0 and 512, the first flagged as the stream's start.
  desc.Put(std::span<uint8_t>(header.data(), UdpUpdDesc::kSize));
  SendBlock(header, 0, kUpdateBlock, 1, 0);
  SendBlock(header, kUpdateBlock, kUpdateBlock, 0, kUpdateBlock);

  s.Print("Load Data: ");
  const int row = s.CsrLin(), col = s.Pos();
  auto progress = [&](int64_t sent) {
    s.Locate(row, col);
    s.Print(StrS(int32_t(sent)) + " bytes");
  };
  // The buffer holds at most 64 KiB; an empty file gives an empty buffer and no data blocks.
  std::vector<uint8_t> chunk(size_t(std::min(size, kChunk)));
  int64_t sent = 0;
  while (sent < size) {
    const size_t want = size_t(std::min(size - sent, kChunk));
    const size_t got = std::fread(chunk.data(), 1, want, f);
    if (got == 0) break;  // the file got shorter while it was sent
    progress(sent);
    // A 1000-byte file goes as a 512-byte block at stream offset 1024 and a 488-byte one at 1536.
    // sent counts file bytes only, so the offset adds the header size.
    for (size_t o = 0; o < got; o += kUpdateBlock) {
      const int n = int(std::min(got - o, size_t(kUpdateBlock)));
      SendBlock(chunk, int(o), n, 0, uint32_t(UdpUpdDesc::kHeader + sent));
      sent += n;
    }
  }
  std::fclose(f);
  progress(sent);
  s.NewLine();
  SayUpdate("");
  SayUpdate("Request script execution...");
  // A 10 MiB package gives 10485760 / 1024 = 10240, so 30240 ms.
  HostDwlEnd(int(size / 1024) + kScriptBaseMs);
  // With reboot 0 the host is left running after the script.
  if (reboot != 0) HostDwlCheck();
}

namespace {

constexpr MenuRow kQ4mUpdateRows[] = {
    {0, 1, "Update Menu Q4m"},
    {0, 1, "----------------"},
    {4, 1, " <L> Load Update Script (UpdateFlash)", " <L>"},
    {0, 1, " <C> Linux Command", " <C>"},
    {0, 1, " <K> Kill Tarnivox version", " <K>"},
    {0, 1, " <R> Reboot", " <R>"},
    {0, 1, " <Q>", " <Q>"},
};

// A package chosen in the selector goes up after the version file is removed, and the
// host reboots; the time it took stays 1.5 s.
void LoadUpdatePackage() {
  std::string chosen;
  plat::KeyCode ended;
  FileSel("Update Script Selection", "", "", "tar.gz", chosen, 0, ended, 1);
  // Only a name confirmed with Enter goes on; anything else returns without touching the host.
  if (chosen.empty() || ended != KeyEnter) return;
  plat::Screen& s = plat::Scr();
  const double t0 = plat::Timer();
  s.Cls();
  SayUpdate("Kill package-version.txt file on SD Card");
  SayUpdate("");
  KillVersionFile("rm -f");
  // The chosen name is taken from the current folder, and reboot 1 restarts the host after the
  // script.
  Q4mUpdRbf(plat::CurDir() + "\\" + chosen, 1);
  // Seconds since t0 with two decimals, then 1.5 s before returning.
  s.Print(" Time Elapsed: " + StrReal(float(plat::Timer() - t0), 2, 2, "0"));
  plat::SleepFixed(1500);
}

void LinuxCommand() {
  const std::string line = plat::Input("Linux Cmd");
  if (!line.empty()) HostShellCmd(line);
}

void KillVersion() {
  plat::Scr().Cls();
  // Plain rm here, where the load path uses rm -f.
  KillVersionFile("rm");
  plat::SleepFixed(1000);
}

constexpr MenuKey<> kQ4mUpdateKeys[] = {
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{"l", "L"}, MENU_CALL(LoadUpdatePackage)},
    {{"c", "C"}, MENU_CALL(LinuxCommand)},
    {{"k", "K"}, MENU_CALL(KillVersion)},
    {{"r", "R"}, MENU_CALL(HostDwlCheck)},
};

// Cleared in colour 7 on the background in use; each key's output starts on row 21.
constexpr Menu<> kQ4mUpdateMenu{
    .rows = kQ4mUpdateRows,
    .keys = kQ4mUpdateKeys,
    .clear = MenuClear::kNone,
    .head =
        [](auto&) {
          // Colour 7 is set before Cls so the screen is cleared in it; the kit itself clears
          // nothing (kNone).
          plat::Scr().SetFg(7);
          plat::Scr().Cls();
        },
    .cursorRow = 25,
    .keyBg = -1,
    .afterKey = [](auto&) { plat::Scr().Locate(21, 1); },
};

}  // namespace

void ShowQ4mUpdateMenu() { RunMenu(kQ4mUpdateMenu); }

std::span<const MenuKey<>> Q4mUpdateMenuKeys() { return kQ4mUpdateKeys; }
