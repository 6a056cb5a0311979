/*
 * Provides small console helpers: number texts, a sliding-window average kept in a ring buffer,
 * 32-bit byte masks, text of a range of G.gBitArray, a hexadecimal dump written to a file and
 * shown, and the fatal-error stop.
 */
#include "console/dump_helpers.h"

#include <cstdio>
#include <new>
#include <vector>

#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "console/settings.h"
#include "console/text_viewer.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/program_end.h"

std::string Str0x(int32_t value) {
  char b[16];
  // The cast makes negative values print in full, so -1 gives "0xFFFFFFFF".
  std::snprintf(b, sizeof b, "0x%X", static_cast<uint32_t>(value));
  return b;
}

std::string Hex8Dot(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  char b[16];
  std::snprintf(b, sizeof b, "%04X.%04X", v >> 16, v & 0xFFFFu);
  return b;
}

int Avg_Init(uint32_t n, AvgWin& rec) {
  rec.n = n;
  rec.count = 0;
  rec.sum = 0;
  rec.idx = 0;
  // max and min start at the extremes so that the first sample sets both.
  rec.max = INT32_MIN;
  rec.min = INT32_MAX;
  // The old buffer is released before n is checked, so a failed Init leaves no ring and Avg_Add
  // then does nothing.
  rec.ring.reset();
  // A window of no samples would have no slot for the first sample.
  if (n == 0) return -1;
  rec.ring.reset(new (std::nothrow) int32_t[n]);
  return rec.ring ? 0 : -1;
}

void Avg_Add(AvgWin& rec, int32_t sample) {
  if (!rec.ring || rec.n == 0) return;  // not prepared, or freed
  // When the window is full, the oldest sample sits in slot idx, the slot about to be overwritten,
  // so it leaves the sum first.
  if (rec.count >= rec.n) {
    rec.sum -= rec.ring[rec.idx];
    --rec.count;
  }
  rec.sum += sample;
  rec.ring[rec.idx] = sample;
  rec.idx = (rec.idx + 1) % rec.n;
  ++rec.count;
  if (sample > rec.max) rec.max = sample;
  if (sample < rec.min) rec.min = sample;
  // The mean rounded to the nearest integer, halves to the even neighbour.
  const int64_t c = rec.count;
  // For example, sum -5 over 2 gives q -2 and r -1, which becomes q -3 and r 1. Then 2r equals c
  // and q is odd, so the mean is -2.
  int64_t q = rec.sum / c, r = rec.sum % c;
  if (r < 0) {  // floor division
    --q;
    r += c;
  }
  if (2 * r > c || (2 * r == c && (q & 1))) ++q;
  rec.mean = static_cast<int32_t>(q);
}

void Avg_Free(AvgWin& rec) { rec.ring.reset(); }

void BitMask32(int32_t& result, int n, int polarity) {
  // A negative n names no byte (n / 8 rounded down is below 0): nothing is written.
  if (n < 0) return;
  // b is bit n within its byte. With odd polarity, that byte becomes every bit but n and the other
  // bytes become all ones. For example, n 9 gives 0x00000200 with even polarity and 0xFFFFFDFF
  // with odd polarity.
  uint32_t b = 1u << (n & 7), f = 0;
  if (polarity & 1) {
    b ^= 0xFFu;
    f = 0xFFu;
  }
  const int k = n / 8;
  if (k <= 3) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= (i == k ? b : f) << (8 * i);
    result = static_cast<int32_t>(v);
  } else if (k == 4) {
    // For n 32 to 39, every byte takes f; for n 33 to 39 this is then overwritten below. For n 40
    // and above, nothing is written here.
    result = static_cast<int32_t>(f * 0x01010101u);
  }
  if (n > 32) result = polarity;
}

namespace {
std::string ZeroPad(uint64_t v, size_t digits) {
  std::string s = std::to_string(v);
  if (s.size() < digits) s.insert(0, digits - s.size(), '0');
  return s;
}

[[noreturn]] void DecOverflow() {
  plat::Scr().PrintLine("OVF dec");
  plat::EndProgram(0);
}
}  // namespace

std::string BitsToText(int first, int last, std::string_view format) {
  const std::string f = UCase(format);
  // An empty range gives no digits in any format.
  if (last < first) return " ";
  auto bit = [&](int i) -> uint64_t { return G.gBitArray(i) & 1; };
  std::string out;
  if (f == "B") {
    for (int i = last; i >= first; --i) out += bit(i) ? '1' : '0';
  } else if (f == "H") {
    static const char kHex[] = "0123456789ABCDEF";
    // The digit count is the bit count divided by 4, rounded up: bits 0 to 4 give 2 digits. Each
    // new nibble is put in front, and bits past last read as 0.
    const int digits = (last - first + 4) / 4;
    for (int d = 0; d < digits; ++d) {
      unsigned v = 0;
      for (int j = 0; j < 4; ++j) {
        int i = first + 4 * d + j;
        if (i <= last && bit(i)) v |= 1u << j;
      }
      out.insert(out.begin(), kHex[v]);
    }
  } else if (f == "D") {
    const int n = last - first + 1;
    if (n > 30) DecOverflow();
    uint64_t v = 0;
    for (int i = first; i <= last; ++i) v |= bit(i) << (i - first);
    // The width is the digit count of 2 to the power n: 4 bits pad to 2 digits, so 5 gives "05".
    out = ZeroPad(v, std::to_string(uint64_t(1) << n).size());
  } else if (f == "S") {
    // The last bit is the sign, and the negative text is span minus the lower bits. For example,
    // bits 3..0 = 1101 give u 5 and span 8, so the text is "-3 ".
    const int m = last - first;
    if (m > 30) DecOverflow();
    uint64_t u = 0;
    for (int i = first; i < last; ++i) u |= bit(i) << (i - first);
    const uint64_t span = uint64_t(1) << m;
    const size_t digits = std::to_string(span).size();
    out = bit(last) ? "-" + ZeroPad(span - u, digits) : "+" + ZeroPad(u, digits);
  }
  return out + " ";
}

void FatalError(const std::string& text) {
  plat::Scr().Print("Fatal Error: " + text);
  Beep2();
  PressAnyKey();
  plat::EndProgramFailed("Fatal Error: " + text);
}

void DumpArray(const BArr<uint8_t>& buf, int first, int last) {
  // Only bytes the buffer holds are written.
  if (first < buf.Lo()) first = buf.Lo();
  if (last > buf.Hi()) last = buf.Hi();
  std::vector<std::string> lines;
  std::string line;
  char b[8];
  for (int i = first; i <= last; ++i) {
    if ((i - first) % 16 == 0) {
      // The address label keeps only the low 16 bits of the index.
      std::snprintf(b, sizeof b, "%04X  ", static_cast<unsigned>(i) & 0xFFFFu);
      line = b;
    }
    std::snprintf(b, sizeof b, "%02X ", buf(i));
    line += b;
    // A line is pushed after every 16 bytes, and clear resets the moved-from string; a partial
    // last line is pushed after the loop.
    if ((i - first) % 16 == 15) lines.push_back(std::move(line)), line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  // When first is past last after the clamping, the file is written with no lines.
  plat::WriteLines("DumpArray.txt", lines);
  ViewTxtFile("DumpArray.txt");
}
