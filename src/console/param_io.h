// Shared plumbing of the two settings files: working inside the settings folder and
// replacing a file so that it is never left half-written.
#pragma once
#include <string>
#include <vector>

// Changes into a folder for the life of the object and back to the folder it found on
// leaving, whatever way the work ends. When the folder cannot be entered it shows
// "<who> - Path does not exist: <folder>" on the error line and Entered() is false.
class FolderVisit {
 public:
  FolderVisit(const std::string& who, const std::string& folder);
  ~FolderVisit();
  FolderVisit(const FolderVisit&) = delete;
  FolderVisit& operator=(const FolderVisit&) = delete;
  bool Entered() const { return entered_; }

 private:
  std::string back_;
  bool entered_ = false;
};

// Whether a file of this name counts as present (ordinary, read-only or archived);
// otherwise shows "<who> - File does not exist: <name>" and gives false.
bool ParamFilePresent(const std::string& who, const std::string& name);

// Replaces the file with the lines, each ended by CR LF. The text goes to "<name>.tmp"
// beside it, is flushed to the disk and then renamed over the old file, so that a crash
// or a full disk leaves either the old file or the new one, never a part. A failure
// shows "<who> - Write failed: <name>" or "<who> - Rename failed: <name>", leaves the
// old file as it was and gives false. A file the operator made read-only is not
// replaced.
bool ReplaceTextFile(const std::string& who, const std::string& name, const std::vector<std::string>& lines);

// Reads the lines of a file; a file that cannot be read shows
// "<who> - Read failed: <name>" and gives false.
bool ReadParamLines(const std::string& who, const std::string& name, std::vector<std::string>& lines);
