// Whole procedures on a board's Linux UDP command service: waiting until its Linux has
// come up, and sending it a file (command 0x000F), above all an update package whose
// script the board then runs, optionally followed by a reboot.
//
// A transferred file is headed by the update descriptor, and its own data stand from
// byte 1024 of the remote file. Data go in packets of at most 1408 bytes; packet k (from
// 0 over the whole file) waits for the peer's acknowledgement when k is a multiple of
// 20 and on the last packet, the others go without one when the peer allows it (flag
// bit 0). A checked packet, the header packet or the run request that gets no reply is
// a failure ("Err detected - No reply", -2), like one that comes back with a bad status.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// The update descriptor: 820 bytes, little-endian, sent as the first 1024 bytes of the
// remote file (the rest zero).
struct UdpUpdDesc {
  static constexpr int kSize = 820;
  static constexpr int kHeader = 1024;
  static constexpr int kPathAt = 308;
  static constexpr int kScriptAt = 564;
  static constexpr int kNameBytes = 256;  // a name and its ending NUL

  uint32_t kind = 0;   // 12: an update package with its script; a single file: the caller's
  std::string path;    // remote path, at most 255 characters
  std::string script;  // script name, at most 255 characters; empty for a single file

  // The 820 bytes: 1, 0, the data offset 1024 (16 bits), the kind, 0, zeros, the two
  // names NUL-terminated. out must hold kSize bytes.
  void Put(std::span<uint8_t> out) const;
};

// A name that goes to a board's Linux: letters, digits, ".", "_", "-", "+" (and "/" in
// a path), no "..", 1 to 255 characters. Nothing in it can reach another folder or a
// shell.
bool BoardNameOk(const std::string& name, bool path);

// Waits until the peer's version text holds "Kernel": up to attempts + 1 rounds of a
// flush of the host's UDP service, a version request and a 1000 ms pause, with the
// progress on row 24. ok = 1 only when "Kernel" came; 0 after "Udp Cmd Error - iRes=",
// "Wait Version Timeout!" or a key pressed during a round. text keeps the last version
// text read. With gUdp_PC = 1 the peer is not behind the host board: nothing is sent.
void UWaitVersion(std::string& text, int attempts, int& ok);

// Sends the open file after its header (offsets from 1024), then asks the board to run
// the update script and, with reboot != 0, to reboot. 0 on success ("Success" printed);
// -1 for a bad status or a block that could not be allocated, -2 when a checked packet
// got no reply, or the host service's negative code.
int USendFileData(std::FILE* file, int reboot);

// An update package from the current folder: remote path "/tmp/" + name, script name
// the part of the name before its first "_" (else the name without ".tar.gz") + ".sh".
// Names that hold anything but letters, digits, ".", "_", "-" and "+", that hold "..",
// or that make a remote name longer than 255 characters are refused with
// "ULoadUpdScript - Invalid name: <name>" and -1, nothing sent. 0, the failure code, or
// the file system's error number when the file does not open ("Cannot open file ").
int ULoadUpdScript(const std::string& name, int reboot);

// One file to a remote path (kind as given, no script, no reboot). The remote path may
// name folders with "/", but is refused like a package name otherwise
// ("UUpdateFile - Invalid name: <path>").
int UUpdateFile(const std::string& local, const std::string& remote, int ignored, int kind);

// The file as it is, without a descriptor, every packet acknowledged, then the run
// request; the run request's reply length, or the failure code.
int UUpdateBoard(const std::string& name);

// Sub-command 10: the board reboots. The result of Udp_SndCmd.
int UReboot();
