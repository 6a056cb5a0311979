// The picture memory viewer: the host board's picture memory (HBUF) 512 bytes at a time,
// as 128 32-bit words (the byte of the lowest address the most significant), walked in
// fixed steps of bursts (128 bytes), with a page clear, searches, text and raw saves and
// a raw load. Menus of several subsystems open it.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/keys.h"

// Bursts of one page of the viewer, and its words.
inline constexpr int kHbufPageBursts = 4;
inline constexpr int kHbufPageWords = 128;
inline constexpr int kHbufPageBytes = 512;

// Shows the page at the burst address under the title and handles its keys until one it
// does not handle (Q, Esc, Ctrl-PgDn, Ctrl-PgUp among them). On return address holds the
// page the viewer ended on and key that key, upper-cased (extended keys as upper-cased
// two-character codes: Ctrl-PgDn comes back as KeyCtrlPgDnU). The address is a signed
// 32-bit value; only PgUp and "-" stop it at 0, every other step wraps.
void DumpHbuf(const std::string& title, int32_t& address, plat::KeyCode& key);

// A raw picture memory file: a whole number of pages, each 512 bytes in address order.
bool HbufFileLengthOk(int64_t length);
// One page of such a file as the words of a picture memory write: the first byte of each
// group of four the most significant.
void HbufPageWords(std::span<const uint8_t, kHbufPageBytes> bytes, std::span<int32_t, kHbufPageWords> words);
