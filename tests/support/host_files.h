// Whole files of the host file system, byte for byte, for tests that check what the
// program wrote or hand it a file of their own.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

// (Read through the stream buffer whole: a character iterator costs a call per byte in
// the unoptimised test build, seconds for a trace or a flash image.)
inline std::string ReadRaw(const std::string& host) {
  std::ifstream f(host, std::ios::binary);
  std::ostringstream text;
  if (f) text << f.rdbuf();
  return std::move(text).str();
}

inline void WriteRaw(const std::string& host, const std::string& text) {
  std::ofstream(host, std::ios::binary) << text;
}
