#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace plat {

namespace {

std::map<char, std::string>& Drives() {
  static std::map<char, std::string> drives;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    drives['C'] = "/";
    for (char l = 'A'; l <= 'Z'; ++l) {
      std::string var = std::string("Q3M_DRIVE_") + l;
      if (const char* v = std::getenv(var.c_str()); v && *v) drives[l] = v;
    }
  }
  return drives;
}

// The program folder set by a test, "" when it follows the rules of ExePath.
std::string& ExeFolder() {
  static std::string folder;
  return folder;
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::string StripSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool IsDir(const std::string& host) {
  struct stat st{};
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& host) {
  struct stat st{};
  return lstat(host.c_str(), &st) == 0;
}

// Finds a name in a host folder without regard to case; "" when none.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return "";
  std::string found;
  while (dirent* e = readdir(d)) {
    if (SameNoCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

void SetDriveRoot(char letter, const std::string& hostFolder) {
  Drives()[Upper(letter)] = StripSlash(hostFolder);
}

void ResetDriveRoots() {
  Drives().clear();
  Drives()['C'] = "/";
  for (char l = 'A'; l <= 'Z'; ++l) {
    std::string var = std::string("Q3M_DRIVE_") + l;
    if (const char* v = std::getenv(var.c_str()); v && *v) Drives()[l] = StripSlash(v);
  }
}

std::string DriveLetters() {
  std::string s;
  for (auto& [l, root] : Drives()) s.push_back(l);
  return s;
}

std::string DriveRoot(char letter) {
  auto it = Drives().find(Upper(letter));
  return it == Drives().end() ? "" : it->second;
}

namespace {

// The host folder of the program file.
const std::string& ProgramFileFolder() {
  static const std::string folder = [] {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string("/");
    const std::string exe(buf, static_cast<size_t>(n));
    const std::string dir = exe.substr(0, exe.find_last_of('/'));
    return dir.empty() ? std::string("/") : dir;
  }();
  return folder;
}

// A rooted host path with its "." and ".." parts taken away (".." at the root stays
// there) and single slashes.
std::string Lexical(const std::string& slashed) {
  std::vector<std::string> parts;
  for (size_t from = 0; from <= slashed.size();) {
    const size_t to = std::min(slashed.find('/', from), slashed.size());
    std::string part = slashed.substr(from, to - from);
    from = to + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

bool InFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  if (folder == "/") return true;
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

// Whether a rooted host path lies in the program's own folders: the program folder a
// test set and the folder of the program file. Outside every drive these are named by
// host paths (WinPath gives them so), which must keep naming them from any folder.
bool InProgramFolders(const std::string& slashed) {
  const std::string path = Lexical(slashed);
  return InFolder(path, ExeFolder()) || InFolder(path, ProgramFileFolder());
}

// Whether a name has a ".." part.
bool ClimbsUp(const std::string& slashed) {
  for (size_t from = 0; from <= slashed.size();) {
    const size_t to = std::min(slashed.find('/', from), slashed.size());
    if (slashed.compare(from, to - from, "..") == 0) return true;
    from = to + 1;
  }
  return false;
}

}  // namespace

namespace {

// hostRooted: a name from outside the program, whose rooted and climbing forms are the
// host's own.
std::string ResolvedPath(std::string_view name, bool hostRooted) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  const bool drive = s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
  // A relative name that climbs is taken from the current folder in the program's form,
  // so that its ".." stop at the root of the drive the current folder lies on, as they
  // do on a drive: no name typed in reaches outside the folder a drive is mapped to.
  if (!hostRooted && !drive && (s.empty() || s[0] != '/') && ClimbsUp(s)) {
    const std::string cur = CurDir();
    if (!cur.empty()) return HostPath(cur + "\\" + std::string(name));
  }
  // A rooted name lies at the root of the drive the current folder is on, as on a drive,
  // so that no name typed in reaches outside the folder its drive is mapped to. Only
  // from a folder outside every drive (where nothing but the program's own folders lie)
  // is it the host's, and the program's own folders keep their host names.
  if (!hostRooted && !drive && !s.empty() && s[0] == '/' && !InProgramFolders(s)) {
    const std::string cur = CurDir();
    if (cur.size() >= 2 && cur[1] == ':') return HostPath(cur.substr(0, 2) + std::string(name));
  }
  std::string out;  // the host path resolved so far; empty means the current folder
  if (drive) {
    out = DriveRoot(s[0]);
    // An unmapped drive names nothing that can exist or be created.
    if (out.empty()) out = std::string("/dev/null/") + Upper(s[0]) + ":";
    s = s.substr(2);
  } else if (!s.empty() && s[0] == '/') {
    out = "/";
  }
  auto join = [](const std::string& a, const std::string& b) {
    return a.empty() ? b : (a.back() == '/' ? a + b : a + "/" + b);
  };
  // Each part as it stands or, where no such name exists, the name of another case in
  // its folder. A path that exists as it stands (the usual case) is one look-up. ".."
  // takes back the part before it and, at the root (of the drive, or of the host), stays
  // there.
  auto walk = [&](bool match) {
    struct Step {
      size_t length;
      bool resolving;
    };
    std::vector<Step> steps;  // where the path stood before each part taken
    std::string path = out;
    bool resolving = match;
    for (size_t from = 0; from < s.size();) {
      const size_t to = std::min(s.find('/', from), s.size());
      std::string part = s.substr(from, to - from);
      from = to + 1;
      if (part.empty()) continue;
      if (part == ".." && !steps.empty()) {
        path.resize(steps.back().length);
        resolving = steps.back().resolving;
        steps.pop_back();
        continue;
      }
      if (part == ".." && !out.empty()) continue;  // the root's parent is the root
      if (part != "." && part != "..") steps.push_back({path.size(), resolving});
      if (resolving && part != "." && part != ".." && !Exists(join(path, part))) {
        std::string found = MatchInFolder(path.empty() ? "." : path, part);
        if (found.empty()) resolving = false;  // what follows cannot exist either
        else part = found;
      }
      path = join(path, part);
    }
    return path.empty() ? std::string(".") : path;
  };
  std::string asItStands = walk(false);
  return Exists(asItStands) ? asItStands : walk(true);
}

}  // namespace

std::string HostPath(std::string_view name) { return ResolvedPath(name, false); }

std::string ArgumentPath(std::string_view name) { return ResolvedPath(name, true); }

std::string WinPath(std::string_view hostPath) {
  std::string p(hostPath);
  if (p.empty() || p[0] != '/') {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) p = std::string(buf) + "/" + p;
  }
  p = StripSlash(p);
  char best = 0;
  size_t bestLen = 0;
  for (auto& [l, root] : Drives()) {
    bool under = root == "/" ? p[0] == '/'
                             : (p.compare(0, root.size(), root) == 0 &&
                                (p.size() == root.size() || p[root.size()] == '/'));
    size_t len = root == "/" ? 0 : root.size();
    if (under && (best == 0 || len > bestLen)) {
      best = l;
      bestLen = len;
    }
  }
  std::string rest = best ? p.substr(bestLen) : p;
  if (rest.empty()) rest = "/";
  std::replace(rest.begin(), rest.end(), '/', '\\');
  return best ? std::string(1, best) + ":" + rest : rest;
}

std::string CurDir() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return "";
  return WinPath(buf);
}

bool ChDir(std::string_view folder) { return chdir(HostPath(folder).c_str()) == 0; }

std::string ExePath() {
  if (!ExeFolder().empty()) return WinPath(ExeFolder());
  const std::string driveC = DriveRoot('C');
  if (!driveC.empty() && driveC != "/") return WinPath(driveC);
  return WinPath(ProgramFileFolder());
}

std::string OwnFilesPath() { return WinPath(ExeFolder().empty() ? ProgramFileFolder() : ExeFolder()); }

void SetExePath(const std::string& hostFolder) { ExeFolder() = StripSlash(hostFolder); }

bool FileExists(std::string_view name) {
  struct stat st{};
  return stat(HostPath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirExists(std::string_view name) { return IsDir(HostPath(name)); }

bool MkDir(std::string_view name) { return mkdir(HostPath(name).c_str(), 0777) == 0; }

bool RmDir(std::string_view name) { return rmdir(HostPath(name).c_str()) == 0; }

bool Kill(std::string_view name) {
  std::string host = HostPath(name);
  return !IsDir(host) && unlink(host.c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  return rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

int64_t FileLen(std::string_view name) {
  struct stat st{};
  if (stat(HostPath(name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

std::vector<DirEntry> ListDir(std::string_view folder) {
  std::vector<DirEntry> out;
  std::string host = HostPath(folder.empty() ? std::string_view(".") : folder);
  DIR* d = opendir(host.c_str());
  if (!d) return out;
  bool atRoot = false;
  {
    char real[PATH_MAX];
    std::string r = realpath(host.c_str(), real) ? std::string(real) : host;
    if (r == "/") atRoot = true;
    for (auto& [l, root] : Drives()) {
      char rr[PATH_MAX];
      if (realpath(root.c_str(), rr) && r == rr) atRoot = true;
    }
  }
  std::vector<DirEntry> rest;
  DirEntry dot, dotdot;
  bool haveDot = false, haveDotDot = false;
  while (dirent* e = readdir(d)) {
    DirEntry en;
    en.name = e->d_name;
    std::string full = host + "/" + en.name;
    struct stat st{};
    if (stat(full.c_str(), &st) != 0) {
      en.system = true;  // a dangling link
    } else {
      en.folder = S_ISDIR(st.st_mode);
      en.system = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
      en.archive = S_ISREG(st.st_mode);
      en.size = en.folder ? 0 : static_cast<int64_t>(st.st_size);
      en.mtime = static_cast<int64_t>(st.st_mtime);
      en.readOnly = access(full.c_str(), W_OK) != 0;
    }
    if (en.name == ".") {
      dot = en, haveDot = true;
    } else if (en.name == "..") {
      dotdot = en, haveDotDot = true;
    } else {
      en.hidden = en.name[0] == '.';
      rest.push_back(std::move(en));
    }
  }
  closedir(d);
  if (!atRoot) {
    if (haveDot) out.push_back(dot);
    if (haveDotDot) out.push_back(dotdot);
  }
  for (auto& e : rest) out.push_back(std::move(e));
  return out;
}

bool MatchWild(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative match with back-tracking to the last star.
  size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool ReadBytes(std::string_view name, std::vector<uint8_t>& bytes) { return ReadHostFile(HostPath(name), bytes); }

bool ReadHostFile(const std::string& hostPath, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  if (ok && st.st_size > 0) bytes.reserve(size_t(st.st_size));
  uint8_t chunk[8192];
  while (ok) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  close(fd);
  if (!ok) bytes.clear();
  return ok;
}

bool ReadLines(std::string_view name, std::vector<std::string>& lines) {
  lines.clear();
  std::vector<uint8_t> bytes;
  if (!ReadBytes(name, bytes)) return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (size_t from = 0; from < text.size();) {
    const size_t end = std::min(text.find('\n', from), text.size());
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    from = end + 1;
  }
  return true;
}

bool WriteLines(std::string_view name, const std::vector<std::string>& lines, bool crlf) {
  std::ofstream out(HostPath(name), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const char* end = crlf ? "\r\n" : "\n";
  for (const auto& l : lines) out << l << end;
  out.flush();
  return static_cast<bool>(out);
}

bool AppendLines(std::string_view name, const std::vector<std::string>& lines, bool crlf) {
  std::ofstream out(HostPath(name), std::ios::binary | std::ios::app);
  if (!out) return false;
  const char* end = crlf ? "\r\n" : "\n";
  for (const auto& l : lines) out << l << end;
  out.flush();
  return static_cast<bool>(out);
}

bool WriteBytes(std::string_view name, std::span<const uint8_t> bytes) {
  std::ofstream out(HostPath(name), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace plat
