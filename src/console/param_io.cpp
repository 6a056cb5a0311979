#include "console/param_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "console/files.h"
#include "console/msgline.h"
#include "platform/paths.h"

FolderVisit::FolderVisit(const std::string& who, const std::string& folder) : back_(plat::CurDir()) {
  entered_ = plat::ChDir(folder);
  if (!entered_) ErrMsg(who + " - Path does not exist: " + folder);
}

FolderVisit::~FolderVisit() {
  if (entered_) plat::ChDir(back_);
}

bool ParamFilePresent(const std::string& who, const std::string& name) {
  if (FileExist(name) != 0) return true;
  ErrMsg(who + " - File does not exist: " + name);
  return false;
}

namespace {

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
void SyncFolderOf(const std::string& hostPath) {
  size_t cut = hostPath.find_last_of('/');
  std::string folder = cut == std::string::npos ? "." : (cut == 0 ? "/" : hostPath.substr(0, cut));
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool ReplaceTextFile(const std::string& who, const std::string& name, const std::vector<std::string>& lines) {
  const std::string target = plat::HostPath(name);
  const std::string temp = plat::HostPath(name + ".tmp");
  auto fail = [&](const char* what) {
    ErrMsg(who + " - " + what + ": " + name);
    return false;
  };

  struct stat old{};
  bool hadOld = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (hadOld && access(target.c_str(), W_OK) != 0) return fail("Write failed");

  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  // A file that already holds exactly this text is left as it is: the parameter file is
  // saved at every quit, mostly unchanged, and need not be written and synced again.
  if (hadOld && old.st_size == off_t(text.size())) {
    std::vector<uint8_t> now;
    if (plat::ReadHostFile(target, now) && std::equal(now.begin(), now.end(), text.begin(), text.end())) return true;
  }

  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail("Write failed");
  // The new file keeps the permissions the old one had.
  if (hadOld) fchmod(fd, old.st_mode & 07777);
  bool written = WriteAll(fd, text) && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (!written) {
    unlink(temp.c_str());
    return fail("Write failed");
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return fail("Rename failed");
  }
  SyncFolderOf(target);
  return true;
}

bool ReadParamLines(const std::string& who, const std::string& name, std::vector<std::string>& lines) {
  if (plat::ReadLines(name, lines)) return true;
  ErrMsg(who + " - Read failed: " + name);
  return false;
}
