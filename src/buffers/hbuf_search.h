// The searches of the picture memory viewer: page after page from an address, without
// an end, until a key.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class HbufSearchKind {
  k16,  // a 16-bit value at any byte position, also across two words
  k32,  // one 32-bit word
  k64,  // two consecutive words within one page
};

struct HbufPattern {
  HbufSearchKind kind = HbufSearchKind::k32;
  // k16: the pattern as typed (upper-cased); a word hits when it equals four
  // characters at an odd position of the text "<last two hexadecimal digits of the
  // previous word><the word's eight digits>", two blanks standing before the first word
  // of the search. Only a text of four hexadecimal digits can match a word in memory.
  std::string text;
  int32_t first = 0, second = 0;  // k32: first; k64: first, then second
};

// The word indexes of one page's hits. carry is the 16-bit search's two characters
// before the page's first word ("  " at the search's start); it is left as the page's
// last two digits.
void HbufPageHits(const HbufPattern& p, std::span<const int32_t> words, std::string& carry, std::vector<int>& hits);

// Reads page after page from the address and prints each hit at the cursor: the burst
// address of its word (address + word / 32) as eight hexadecimal digits, a blank and the
// word's index in its burst as two, then the next print zone. After each page the
// keyboard is read once: a key (consumed) ends the search with address on the page just
// searched; otherwise the address moves on to the next page.
void HbufSearch(const HbufPattern& p, int32_t& address);
