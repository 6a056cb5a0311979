// Files onto the codec modules' own Linux systems through the codec-board mailbox:
// update packages (".tar.gz", unpacked and run by a ".sh" script on the module), single
// files copied to a path, and compressed FPGA configurations (".rbf.gz") that a module
// keeps on its memory card under their id name.
//
// Every routine works on the module selection the caller made with VSelMod (one
// module, all present ones or a mask), with the codec boards selected (VSelCod 1);
// each request is acknowledged by every selected module before the next one goes.
// File names are names in the current folder. A name that goes to the module's Linux as
// a path or a script is one word of its shell: as it is when it holds only letters,
// digits, ".", "_", "-", "+" (and "/" in a path), else in single quotes with each quote
// in it written as '\'' ("upd (1).tar.gz" goes as '/tmp/upd (1).tar.gz'). A name with
// "..", a control character (NUL among them) or a "/" where no path is meant, or one
// whose word does not fit its header field, is refused before anything is sent.
//
// A transfer stops at the first request that a module did not acknowledge (the mailbox
// layer has shown which): no script is run, no reboot or end request follows, and the
// routine shows "Error" on the error line and returns kXferNotAcked.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

// The 1024-byte header that heads the file of a plain transfer (command 34): 1, 0, its
// size 1024 (16 bits), the command word (32 bits), zeros, the target path at 308 and the
// script name at 564, each zero-terminated in 256 bytes; all little-endian.
struct VFileHdr {
  static constexpr int kSize = 1024;
  static constexpr int kPathAt = 308;
  static constexpr int kScriptAt = 564;
  static constexpr int kNameBytes = 256;  // a name and its ending zero
  static constexpr uint32_t kPackage = 12;
  static constexpr uint32_t kSingleFile = 5;

  uint32_t command = 0;
  std::string path;
  std::string script;  // empty for a single file

  // The bytes; names longer than 255 bytes are cut (the callers refuse them first).
  std::array<uint8_t, kSize> Bytes() const;
};

// Results besides 0 and a file's open error (errno).
inline constexpr int kXferNoBuffer = -1;   // the staging buffer could not be had
inline constexpr int kXferNotAcked = -2;   // a module did not acknowledge a request
inline constexpr int kXferNameRefused = -3;  // a name refused for its field; nothing sent

// The staging buffer of the block sender and the largest block of one request.
inline constexpr int kSndFileStage = 2097152;
inline constexpr int kSndFileBlock = 512;
// The longest configuration name (with ".rbf.gz") the start request carries.
inline constexpr int kRbfNameField = 64;

// The script of an update package: the name without its trailing ".tar.gz" (each
// repetition), cut before its last "_" when it has one, + ".sh" (upd_n4m_2020_05.tar.gz
// gives upd_n4m_2020.sh).
std::string UpdScriptName(const std::string& package);

// The id name of a compressed FPGA configuration: the last component of the current
// folder, "^", the file name without its trailing ".rbf.gz" (each repetition), "^", then
// the CRC-32 and the size of the gzip trailer (its last 8 bytes, two little-endian words)
// as 8 upper-case hexadecimal digits each: "Sz^N4M_E^1A2B3C4D00F0A000". The module keeps
// the file as the id + ".rbf.gz". A file shorter than 8 bytes or unreadable counts as a
// trailer of zeros.
std::string RbfID_name(const std::string& file);
std::string RbfID_name(const std::string& file, uint32_t crc, uint32_t size);

// Sends the open file from its position to its end in blocks of at most 512 bytes, read
// in 2 MB pieces: config 0 as file data (command 34) at stream offsets base + position,
// config 1 as configuration blocks (command 39, each with its byte sum). The row the
// cursor stood on shows the count sent every 64 KB and at the end (" 66048 bytes").
// 0, kXferNoBuffer (nothing sent, no message) or kXferNotAcked.
int SndFileBlk(std::FILE* file, uint32_t base, int config);
// The wait for the script: 20 s and 1 s per MiB of the file (whole milliseconds).
int ScriptRunTimeoutMs(int64_t size);
// After a header: the whole open file (positioned at its start) from stream offset 1024,
// the script request (20 s + 1 s per MiB of the file), " Success", and with reboot 1 the
// module's reboot. 0, or the failure of the transfer, the script request or the reboot.
int ReqScriptRun(std::FILE* file, int reboot);
// An update package to "/tmp/" + name with its script (command word 12); the result is
// shown as " Success" or "Error". The file's open error, kXferNameRefused or
// ReqScriptRun's result.
int LdUpdScript(const std::string& name, int reboot);
// One file to the target path under the command word (no script, no reboot); "Error" on
// a failure. Results as LdUpdScript.
int UpdFile(const std::string& source, const std::string& target, uint32_t command);
// A compressed FPGA configuration under its id name (start, blocks, end); " Tf Success"
// once the module has closed it, else "Error". The file's open error, kXferNameRefused,
// or the block sender's or the end request's failure.
int TfFpgaRbf(const std::string& name);
// " Time Elapsed: " and the seconds since start (two digits, two decimals, zero fill),
// then a pause of 1.5 s.
void ShowTimeElapsed(double start);
// LdUpdScript with reboot to every present module and the time it took; a missing file
// is reported. The module selection is put back.
void UpdateDefault(const std::string& name);
