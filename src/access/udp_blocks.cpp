/*
 * Moves blocks between a caller's buffer and the peer, one datagram per chunk. Each public
 * function builds a Transfer from Typed, DdrWords or DdrBytes and hands it to ReadBlock or
 * WriteBlock. The Transfer's header callback writes a chunk's request fields into gUdpBuf, and its
 * next callback advances the address it holds by reference. ReadBlock and WriteBlock loop over the
 * chunks and convert each element with ToHost or ToWire; Usable or a clamped word count sets how
 * many bytes move.
 */
#include "access/udp_blocks.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "access/settings.h"
#include "access/udp_cmd.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr int kWordChunk = 1460;
// 1456 divides by 8 while 1460 does not, so chunks of the typed buffers end on whole elements of
// every width; 1460 serves only 4-byte and 1-byte elements.
constexpr int kTypedChunk = 1456;

// How one block moves: its chunk and element size, whether elements are turned between
// host order and big-endian, and the request of one chunk of len bytes (header filled
// in gUdpBuf; returns where the data stand in the request) and the address step after it.
struct Transfer {
  int chunk;
  int size;
  bool swap;
  std::function<int(int len)> header;
  std::function<void(int len)> next;
};

// Bytes of the caller's buffer to move: the count, cut to the buffer and to whole
// elements.
int Usable(int byteCount, size_t bufferBytes, int size) {
  // Example: byteCount 10, a 16-byte buffer and size 4 give 8; a negative count gives 0.
  int64_t n = std::clamp<int64_t>(byteCount, 0, int64_t(bufferBytes));
  return int(n - n % size);
}

void ToHost(uint8_t* dst, int at, int size, bool swap) {
  if (!swap || size == 1) {
    std::memcpy(dst, G.gUdpBuf.Data() + at, size_t(size));
    return;
  }
  // The reply field is read big-endian and stored through a native integer of the element's width,
  // which puts it in host order.
  const uint64_t v = UdpGetBe(at, size);
  if (size == 2) {
    const uint16_t x = uint16_t(v);
    std::memcpy(dst, &x, 2);
  } else if (size == 4) {
    const uint32_t x = uint32_t(v);
    std::memcpy(dst, &x, 4);
  } else {
    std::memcpy(dst, &v, 8);
  }
}

void ToWire(int at, const uint8_t* src, int size, bool swap) {
  if (!swap || size == 1) {
    std::memcpy(G.gUdpBuf.Data() + at, src, size_t(size));
    return;
  }
  uint64_t v = 0;
  if (size == 2) {
    uint16_t x;
    std::memcpy(&x, src, 2);
    v = x;
  } else if (size == 4) {
    uint32_t x;
    std::memcpy(&x, src, 4);
    v = x;
  } else {
    std::memcpy(&v, src, 8);
  }
  UdpPutBe(at, v, size);
}

int ReadBlock(const Transfer& t, uint8_t* dst, int n) {
  int last = 0;
  for (int o = 0; o < n; o += t.chunk) {
    const int len = std::min(t.chunk, n - o);
    // The reply carries the status and three more bytes before the data, so the limit is len + 4
    // and the data start at reply byte 4.
    const int requestLen = t.header(len);
    last = UdpSend(requestLen, len + 4, G.gUdpTimeoutMs);
    if (last > 0) {
      // A short reply fills only the whole elements it brought; the rest of this chunk's part of
      // the buffer keeps its old bytes.
      const int got = std::min(len, last - 4);
      for (int k = 0; k + t.size <= got; k += t.size) ToHost(dst + o + k, 4 + k, t.size, t.swap);
    }
    // The address moves on whether or not the chunk got a reply, so later chunks still land at
    // their own addresses.
    t.next(len);
  }
  // An empty block sends nothing and returns 0.
  return last > 0 ? 0 : last;
}

// checked: stop at the first chunk without a reply or with a bad status.
int WriteBlock(const Transfer& t, const uint8_t* src, int n, int replyLimit, bool checked) {
  int last = 0;
  for (int o = 0; o < n; o += t.chunk) {
    const int len = std::min(t.chunk, n - o);
    // header returns where the data start, so the request length is that offset plus the chunk.
    const int at = t.header(len);
    for (int k = 0; k < len; k += t.size) ToWire(at + k, src + o + k, t.size, t.swap);
    last = UdpSend(at + len, replyLimit, G.gUdpTimeoutMs);
    if (checked) {
      if (last <= 0) return -2;
      // Status byte 0 of the reply must be 0 for the next chunk to go.
      if (G.gUdpBuf(0) != 0) {
        plat::Scr().PrintLine("Error");
        return -1;
      }
    }
    t.next(len);
  }
  return last;
}

// Typed elements, commands 0x0002 and 0x0003.
Transfer Typed(uint16_t code, int width, bool fixed, uint32_t& address, int chunk) {
  const int size = 1 << width;
  return Transfer{chunk, size, true,
                  [=, &address](int len) {
                    UdpSetCode(code);
                    UdpPutBe(4, uint64_t(width), 1);
                    UdpPutBe(5, fixed ? 1 : 0, 1);
                    // Byte 6 carries the element count, not bytes: a 1456-byte chunk of 8-byte
                    // elements gives 182.
                    UdpPutBe(6, uint64_t(len / size), 2);
                    UdpPutBe(8, address, 4);
                    return 12;
                  },
                  [=, &address](int len) {
                    if (!fixed) address += uint32_t(len);
                  }};
}

// DDR words, commands 0x8002 and 0x8003: word address and byte count.
Transfer DdrWords(uint16_t code, uint32_t& wordAddress) {
  return Transfer{kWordChunk, 4, false,
                  [=, &wordAddress](int len) {
                    UdpSetCode(code);
                    UdpPutBe(4, wordAddress, 4);
                    UdpPutBe(8, uint64_t(len), 4);
                    return 12;
                  },
                  [&wordAddress](int len) { wordAddress += uint32_t(len / 4); }};
}

// DDR bytes with a target, command 0x0014.
Transfer DdrBytes(int direction, int target, uint64_t& address) {
  return Transfer{kWordChunk, 1, false,
                  [=, &address](int len) {
                    UdpSetCode(UdpCmd::DdrEx);
                    UdpPutBe(4, uint64_t(len), 2);
                    // Direction 0 reads and 1 writes, as URdDDREx and UWrDDREx pass them.
                    UdpPutBe(6, uint64_t(direction), 1);
                    UdpPutBe(7, uint8_t(target), 1);
                    UdpPutBe(8, address, 8);
                    return 16;
                  },
                  [&address](int len) { address += uint64_t(len); }};
}

template <class T>
uint8_t* Bytes(std::span<T> s) {
  return reinterpret_cast<uint8_t*>(s.data());
}
template <class T>
const uint8_t* Bytes(std::span<const T> s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

}  // namespace

int URdBuf32(uint32_t address, std::span<uint32_t> words, int byteCount) {
  return ReadBlock(Typed(UdpCmd::Read, 2, false, address, kWordChunk), Bytes(words),
                   Usable(byteCount, words.size_bytes(), 4));
}

int URdBuf(int mode, uint32_t address, std::span<uint8_t> bytes, int byteCount) {
  const int width = mode & 3;
  return ReadBlock(Typed(UdpCmd::Read, width, (mode & kUdpFixedAddress) != 0, address, kTypedChunk), bytes.data(),
                   Usable(byteCount, bytes.size(), 1 << width));
}

int UWrBuf32(uint32_t address, std::span<const uint32_t> words, int byteCount) {
  return WriteBlock(Typed(UdpCmd::Write, 2, false, address, kWordChunk), Bytes(words),
                    Usable(byteCount, words.size_bytes(), 4), 32, true);
}

int UWrBuf(int mode, uint32_t address, std::span<const uint8_t> bytes, int byteCount) {
  const int width = mode & 3;
  return WriteBlock(Typed(UdpCmd::Write, width, (mode & kUdpFixedAddress) != 0, address, kTypedChunk), bytes.data(),
                    Usable(byteCount, bytes.size(), 1 << width), 32, true);
}

int URdDDR(uint32_t wordAddress, std::span<uint32_t> words, int wordCount) {
  // Clamped to the span's words, then turned into bytes for ReadBlock.
  const int64_t bytes = std::clamp<int64_t>(wordCount, 0, int64_t(words.size())) * 4;
  return ReadBlock(DdrWords(UdpCmd::RdDdr, wordAddress), Bytes(words), int(bytes));
}

int UWrDDR(uint32_t wordAddress, std::span<const uint32_t> words, int wordCount) {
  const int64_t bytes = std::clamp<int64_t>(wordCount, 0, int64_t(words.size())) * 4;
  return WriteBlock(DdrWords(UdpCmd::WrDdr, wordAddress), Bytes(words), int(bytes), 32, true);
}

int URdDDREx(uint64_t address, std::span<uint8_t> bytes, int byteCount, int target) {
  return ReadBlock(DdrBytes(0, target, address), bytes.data(), Usable(byteCount, bytes.size(), 1));
}

int UWrDDREx(uint64_t address, std::span<const uint8_t> bytes, int byteCount, int target) {
  const int last =
      WriteBlock(DdrBytes(1, target, address), bytes.data(), Usable(byteCount, bytes.size(), 1), 64, false);
  return last > 0 ? 0 : last;
}

int URdDDREx_(uint64_t, std::span<uint8_t>, int, int) {
  ErrMsg("URdDDREx_ not available for Q4M_Udp");
  return -1;
}

int UWrDDREx_(uint64_t, std::span<const uint8_t>, int, int) {
  ErrMsg("UWrDDREx_ not available for Q4M_Udp");
  return -1;
}
