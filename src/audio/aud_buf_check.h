// Reading a channel's audio back from the host buffer (HBUF): its records of one or more
// fields, unpacked into one table of samples, with the field headers checked.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The samples of one read: entries 1 to 5000 (entry 0 is not used), each 0 to 0xFFFFFF
// (bit 23 the sign); the fields follow each other without gaps.
inline constexpr int kAudSplEntries = 5000;
using AudSplTable = std::array<int32_t, kAudSplEntries + 1>;

// Reads fields records of the channel record at address (field f at address + f x
// 8192), after the genlock's count 1. With a wanted field of 4 or less the first record
// is read again until its sequence number is the wanted one: after 21 compared reads the
// error text is "Err4" and count at least 1. seq: the first field's sequence number;
// count: the samples of all fields. Error text, "" when all is well, the last fault
// found: a field count other than 960 at 50 Hz ("Err1"), otherwise 800 in field 4
// ("Err2") or 801 in fields 0 to 3 ("Err3"), and a sequence number that does not follow
// the one before ("Err5"); faults of the later fields name the field in hexadecimal
// ("Err1 2"). Nothing is stored past entry 5000: a read whose headers add up to more
// stops there with count 5000.
void ChkAudBufData(int address, int fields, int wanted, AudSplTable& table, int& seq, int& count,
                   std::string& errorText);

// An entry as a signed sample.
constexpr int32_t AudSplSigned(int32_t entry) { return entry > 0x7FFFFF ? entry - 0x1000000 : entry; }
