// Helpers of the code image tests: HEX records with their checksum, files in the test's
// folder, and a recorder of the error lines shown while a routine waited for a key.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host_files.h"
#include "install_presenter.h"
#include "platform/io.h"

namespace hextest {

// One Intel HEX record, upper-case, with the checksum that makes it good (or that plus
// sumError, to spoil it).
inline std::string Rec(int type, int address, const std::vector<int>& data, int sumError = 0) {
  char b[8];
  std::string line = ":";
  int sum = 0;
  auto put = [&](int byte) {
    std::snprintf(b, sizeof b, "%02X", byte & 0xFF);
    line += b;
    sum += byte;
  };
  put(int(data.size()));
  put(address >> 8);
  put(address);
  put(type);
  for (int d : data) put(d);
  put(-sum + sumError);
  return line;
}

inline const std::string kEnd = ":00000001FF";

// The full path of a program on PATH, "" when there is none.
inline std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// n bytes counting up from first.
inline std::vector<int> Bytes(int n, int first) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back((first + i) & 0xFF);
  return v;
}

// Writes the lines, each ended by CR LF, as a file of the current folder.
inline void WriteFile(const std::string& name, const std::vector<std::string>& lines) {
  std::ofstream f(name, std::ios::binary);
  for (const std::string& l : lines) f << l << "\r\n";
}

// Keeps the text of every error line (row 24, white on light red) that was on screen
// when the program looked for a key, without its leading blank and trailing padding.
class ErrorLines final : public plat::Presenter {
 public:
  static ErrorLines& Install() { return InstallPresenter<ErrorLines>(); }

  void Present(const plat::Screen& s) override {
    if (s.At(24, 2).fg != 15 || s.At(24, 2).bg != 12) return;
    std::string text = s.RowText(24).substr(2, 77);
    text.erase(text.find_last_not_of(' ') + 1);
    shown.push_back(text);
  }

  std::vector<std::string> shown;
};

}  // namespace hextest
