// A temporary folder, current while it lives, removed with what was written into it:
// benchmarks that make files leave nothing behind in the folder they were run from.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class BenchFolder {
 public:
  BenchFolder() {
    char tmpl[] = "/tmp/q3m-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~BenchFolder() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

 private:
  std::string dir_;
  std::filesystem::path old_;
};
