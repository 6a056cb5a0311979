// Whole files of the host file system, byte for byte, for tests that check what the
// program wrote or hand it a file of their own.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadRaw(const std::string& host) {
  std::ifstream f(host, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void WriteRaw(const std::string& host, const std::string& text) {
  std::ofstream(host, std::ios::binary) << text;
}
