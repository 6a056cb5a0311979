/*
 * Finds a value in picture memory page by page. HbufSearch reads each page into the shared read
 * buffer, and HbufPageHits returns the indexes of the matching words, which are printed as burst
 * address and word index. The 16-bit search works on the hexadecimal text of each word. It carries
 * the previous word's last two digits from word to word and from page to page, so a value that
 * straddles two words is found as well.
 */
#include "buffers/hbuf_search.h"

#include <cstring>

#include "access/host_buffer.h"
#include "base/numtext.h"
#include "buffers/hbuf_view.h"
#include "buffers/settings.h"
#include "platform/io.h"

namespace {

// 128 words of a page over its 4 bursts.
constexpr int kWordsPerBurst = 32;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The 16-bit search's window of a word: the two characters before it and its eight
// hexadecimal digits.
bool Hit16(const std::string& pattern, const char* carry, uint32_t word) {
  char text[10] = {carry[0], carry[1]};
  for (int k = 0; k < 8; ++k) text[2 + k] = kHexDigits[word >> (28 - 4 * k) & 15];
  for (int at = 0; at <= 6; at += 2)
    if (std::memcmp(text + at, pattern.data(), 4) == 0) return true;
  return false;
}

}  // namespace

void HbufPageHits(const HbufPattern& p, std::span<const int32_t> words, std::string& carry,
                  std::vector<int>& hits) {
  hits.clear();
  const int n = int(words.size());
  switch (p.kind) {
    case HbufSearchKind::k16: {
      // Any carry of another length restarts as two blanks, the state at the start of a search.
      if (carry.size() != 2) carry = "  ";
      for (int i = 0; i < n; ++i) {
        const uint32_t w = uint32_t(words[size_t(i)]);
        if (p.text.size() == 4 && Hit16(p.text, carry.data(), w)) hits.push_back(i);
        // The carry moves on even when the pattern is not four characters, so the next page still
        // starts from the right digits.
        carry[0] = kHexDigits[w >> 4 & 15];
        carry[1] = kHexDigits[w & 15];
      }
      break;
    }
    case HbufSearchKind::k32:
      for (int i = 0; i < n; ++i)
        if (words[size_t(i)] == p.first) hits.push_back(i);
      break;
    case HbufSearchKind::k64:
      // Both words must lie in one page, so the page's last word cannot start a hit.
      for (int i = 0; i + 1 < n; ++i)
        if (words[size_t(i)] == p.first && words[size_t(i) + 1] == p.second) hits.push_back(i);
      break;
  }
}

void HbufSearch(const HbufPattern& p, int32_t& address) {
  plat::Screen& s = plat::Scr();
  std::span<int32_t> page(G.gHbufRdBuf.Data(), kHbufPageWords);
  std::string carry = "  ";
  std::vector<int> hits;
  for (;;) {
    RdHbuf(uint32_t(address), kHbufPageBursts, page);
    HbufPageHits(p, page, carry, hits);
    for (int i : hits) {
      // Example: hit index 70 prints address + 2, a blank and 06.
      s.Print(Hex(uint32_t(address) + uint32_t(i / kWordsPerBurst), 8) + " " + Hex(uint32_t(i % kWordsPerBurst), 2));
      s.NextZone();
    }
    // The key check follows the page's hits, so address still names the page just searched when
    // the search ends.
    if (!plat::Inkey().empty()) return;
    // Unsigned addition wraps past the highest address instead of overflowing.
    address = int32_t(uint32_t(address) + kHbufPageBursts);
  }
}
