// The steps the reset menu's soak tests share.
#pragma once
#include <cstdint>
#include <string>

#include "platform/keys.h"

// Selects the codec boards for a test and puts the selection back on every way out.
struct CodecBoardsSelected {
  CodecBoardsSelected();
  ~CodecBoardsSelected();
  CodecBoardsSelected(const CodecBoardsSelected&) = delete;
  CodecBoardsSelected& operator=(const CodecBoardsSelected&) = delete;
};

// A cleared screen with the test's title and an empty line.
void StartScreen(const char* title);
// A label followed by a number as the tests print it ("Nit: 3").
void PrintNumbered(const std::string& label, int n);
// An empty line, then "Nit:" and the pass number.
void PassHeader(int pass);
// The information text of module 0, which every pass compares with.
std::string ModuleReference();
// The versions of the modules' firmware, read so that the modules answer again; the
// results are not looked at.
void ReadModuleVersions();
// Release of the unit reset, the genlock check and the detection.
void RestartBlock(int pass);
// The genlock check and the detection, each announced with the pass number.
void CheckAndDetect(int pass);
// When the present modules are not those of the start: both masks, "WaitKey" and a key
// (given back; else key is left alone). Returns whether it stopped.
bool ModuleCheck(int savedMask, plat::KeyCode& key);
// Whether a key is waiting; it is taken (and given back).
bool KeyTaken(plat::KeyCode& key);
bool KeyTaken();
// The keys of one pass of a soak test, from its start: Q or Esc ends the test also when
// a routine of the pass took it for itself (its error line, say).
class PassKeys {
 public:
  PassKeys();
  // Takes the key waiting, if any; whether Q or Esc came during the pass.
  bool Stop() const;

 private:
  uint64_t mark_;
};
