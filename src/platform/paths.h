// Files and folders. The program names files the way its operators know them:
// "C:\Q3MConfig", backslashes, ".\" sub-folders, drive letters. This is the one place
// where such names are mapped onto Linux:
//  - a drive letter X: stands for a host folder, by default C: for "/" and no other;
//    Q3M_DRIVE_<letter> in the environment (or SetDriveRoot) maps any letter;
//  - backslashes and slashes both separate folders; a name starting with one lies at
//    the root of the current folder's drive, and ".." at the root of a drive stays at
//    that root, as on the original platform, so no name reaches outside the folder its
//    drive is mapped to (from a folder outside every drive, such names are the host's;
//    the program's own folders, which may lie outside every drive, keep their host
//    names from any folder);
//  - a name is looked up without regard to letter case, as on the original platform,
//    so a file written as "LOG.TXT" is found again as "log.txt".
// The program works with the Windows-shaped form throughout (CurDir and ExePath give
// it); only the functions here turn it into host paths.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

void SetDriveRoot(char letter, const std::string& hostFolder);
// Forgets every mapping but the defaults (and the environment's).
void ResetDriveRoots();
// The letters mapped, in order.
std::string DriveLetters();
// The host folder of a drive letter, "" when unmapped.
std::string DriveRoot(char letter);

// The host path of a program name: drive mapped, separators turned, each ".." taking
// back the part before it (a relative name with ".." counts from the current folder, on
// its drive), each existing component matched without regard to case. Parts that do not
// exist keep their spelling.
std::string HostPath(std::string_view name);
// The host path of a name given to the program from outside, on its command line or in
// a scenario file: drive letters, backslashes and case as HostPath, but a name starting
// with "/" or "\" and the ".." of a relative name are the host's own, as the shell that
// started the program meant them.
std::string ArgumentPath(std::string_view name);
// The program's form of a host path: drive letter and backslashes.
std::string WinPath(std::string_view hostPath);

// Current folder, in the program's form.
std::string CurDir();
bool ChDir(std::string_view folder);
// The program folder, in the program's form: where the program keeps and looks for the
// operator's files (the code sub-folder, batch files, firmware folders, dumps, logs). It
// is the folder of the program file, unless drive C: is mapped to a folder of its own
// (Q3M_DRIVE_C): then it is the root of that drive, so that a desk's files and the logs
// written "in the program folder" stay on the desk's drive and not among built files.
std::string ExePath();
// The folder of the program file itself, in the program's form: where the build puts the
// files that come with the program (the display fonts, the help files).
std::string OwnFilesPath();
// Tests name the program folder, which then holds the program's own files too; "" goes
// back to the folders above.
void SetExePath(const std::string& hostFolder);

bool FileExists(std::string_view name);  // an ordinary file (not a folder)
bool DirExists(std::string_view name);
bool MkDir(std::string_view name);
bool RmDir(std::string_view name);
bool Kill(std::string_view name);  // deletes a file
bool RenameFile(std::string_view from, std::string_view to);
int64_t FileLen(std::string_view name);  // -1 when missing

struct DirEntry {
  std::string name;
  bool folder = false;
  bool hidden = false;    // a leading dot
  bool system = false;    // not a regular file or folder: devices, sockets, pipes
  bool readOnly = false;  // no write permission for us
  bool archive = false;   // an ordinary file
  int64_t size = 0;
  int64_t mtime = 0;  // seconds since 1970
};

// The entries of a folder, "." and ".." first (except at a drive's root), then the
// others in the host's order. A missing folder gives none.
std::vector<DirEntry> ListDir(std::string_view folder);

// Wildcard match with "*" and "?", without regard to case; "*.*" matches every name.
bool MatchWild(std::string_view name, std::string_view pattern);

// Whole text files, as lines without their ends (CR LF or LF); false when unreadable.
bool ReadLines(std::string_view name, std::vector<std::string>& lines);
// Writes lines each ended by CR LF (crlf) or LF; false when the file cannot be written.
bool WriteLines(std::string_view name, const std::vector<std::string>& lines, bool crlf = true);
// Adds lines at the end of a text file (made when missing), each ended as for WriteLines;
// what the file held stays. False when it cannot be written.
bool AppendLines(std::string_view name, const std::vector<std::string>& lines, bool crlf = true);
// Whole binary files; false when unreadable or when the file cannot be written.
bool ReadBytes(std::string_view name, std::vector<uint8_t>& bytes);
bool WriteBytes(std::string_view name, std::span<const uint8_t> bytes);
// A whole file named by its host path, as it stands (no drive letters, no case matching).
bool ReadHostFile(const std::string& hostPath, std::vector<uint8_t>& bytes);

}  // namespace plat
