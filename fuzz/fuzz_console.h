// What every fuzz target stands on: the program's console without a terminal (the
// headless screen, a virtual clock, so that waits cost nothing, and an operator who
// presses a key whenever the program waits for one), an end of the program that comes
// back as an exception, no local programs started, and a folder of its own for the
// files that a target writes and the program then reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Sets up the above once (later calls do nothing) and returns the target's folder,
// which is the current folder (and drive C:) from then on.
const std::string& Console();

// Text the operator types at the next key reads, then Enter.
void Type(std::string_view text);

// Replaces a file of the target's folder with the bytes.
void WriteFile(const std::string& name, const uint8_t* data, size_t size);

// Installs a fresh simulated unit of the default scenario, its window mapped.
void InstallUnit();

// Reads the input from its front: a byte (0 when the input ran out).
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // The rest of the input.
  const uint8_t* Rest() const { return data_ + at_; }
  size_t Left() const { return size_ - at_; }
  std::string_view RestText() const { return {reinterpret_cast<const char*>(Rest()), Left()}; }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

}  // namespace fuzz
