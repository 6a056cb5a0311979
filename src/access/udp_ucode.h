// The microcode download to the storage board's Linux (UDP command 0x8004): the file is
// stored there as "/tmp" + "L4MUcode" and run.
#pragma once
#include <string>

// Start packet, data packets of at most 1400 bytes (each waits for its reply), then the
// execute request. The execute request's reply length on success; -1 for an empty file
// or a reply with a bad status ("Err detected"), the failing packet's result when it
// got no reply (0) or the host service failed (negative), or the file system's error
// number when the file does not open ("Cannot open file ").
int UDwlUcode(const std::string& file);
