/*
 * Feeds terminal byte strings to KeyDecoder and checks the keys it yields. Feed takes bytes with a
 * millisecond timestamp, and a later Flush releases a lone Esc or drops an unfinished sequence
 * once kEscTimeoutMs has passed since the last byte. Next hands out queued keys until it returns
 * an empty KeyCode. Plain characters come back as one-character codes and other keys as ExtKey
 * values. IsHeld reports a scan code as held for kHeldMs after its last press.
 */
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::ExtKey;
using plat::KeyCode;
using plat::KeyDecoder;
using Keys = std::vector<KeyCode>;

// A plain key is a KeyCode of one character, e.g. Ch(13) for Enter.
KeyCode Ch(int c) { return KeyCode(1, char(c)); }

Keys Drain(KeyDecoder& d) {
  Keys out;
  // Next returns an empty KeyCode once the queue is empty, which ends the loop.
  for (KeyCode k = d.Next(); !k.empty(); k = d.Next()) out.push_back(k);
  return out;
}

// All bytes in one read, then long enough without input for a lone Esc to count.
Keys DecodeWhole(const std::string& bytes) {
  KeyDecoder d;
  d.Feed(bytes, 0);
  // Flushing at 1000, after feeding at 0, also drops any unfinished sequence left at the end.
  d.Flush(1000);
  return Drain(d);
}

// The same bytes arriving one at a time, 1 ms apart: a sequence split over reads must
// decode as the whole one.
Keys DecodeByteByByte(const std::string& bytes) {
  KeyDecoder d;
  int64_t t = 0;
  // Each byte gets a time one ms later than the one before, so t ends one past the last byte's
  // time.
  for (char c : bytes) d.Feed(std::string(1, c), t++);
  d.Flush(t + 1000);
  return Drain(d);
}

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

// Each case gives the keys both decodings must produce. An empty list means every byte is dropped.
// The interrupted case shows a new Esc abandoning the partial sequence, which leaves only the
// later Up.
const Case kCases[] = {
    // Function keys: xterm SS3 and CSI forms, rxvt/VT220 numbers, the Linux console.
    {"F1 xterm", "\x1bOP", {ExtKey(0x3B)}},
    {"F1 rxvt", "\x1b[11~", {ExtKey(0x3B)}},
    {"F1 Linux console", "\x1b[[A", {ExtKey(0x3B)}},
    {"F5 Linux console", "\x1b[[E", {ExtKey(0x3F)}},
    {"F5", "\x1b[15~", {ExtKey(0x3F)}},
    {"F10", "\x1b[21~", {ExtKey(0x44)}},
    {"F11", "\x1b[23~", {ExtKey(0x85)}},
    {"F12", "\x1b[24~", {ExtKey(0x86)}},
    {"Shift-F1 xterm", "\x1b[1;2P", {ExtKey(0x54)}},
    {"Shift-F1 old xterm SS3", "\x1bO2P", {ExtKey(0x54)}},
    {"Shift-F1 as F13", "\x1b[25~", {ExtKey(0x54)}},
    {"Shift-F4 as F16", "\x1b[29~", {ExtKey(0x57)}},
    {"Shift-F5", "\x1b[15;2~", {ExtKey(0x58)}},
    {"Shift-F8 as F20", "\x1b[34~", {ExtKey(0x5B)}},
    {"Shift-F11", "\x1b[23;2~", {ExtKey(0x87)}},
    {"Shift-F11 rxvt", "\x1b[23$", {ExtKey(0x87)}},
    {"Ctrl-F1", "\x1b[1;5P", {ExtKey(0x5E)}},
    {"Ctrl-F1 rxvt", "\x1b[11^", {ExtKey(0x5E)}},
    {"Ctrl-F10", "\x1b[21;5~", {ExtKey(0x67)}},
    {"Ctrl-F12", "\x1b[24;5~", {ExtKey(0x8A)}},
    {"Alt-F1", "\x1b[1;3P", {ExtKey(0x68)}},
    {"Alt-F1 rxvt", "\x1b\x1b[11~", {ExtKey(0x68)}},
    {"Alt-F12", "\x1b[24;3~", {ExtKey(0x8C)}},
    {"Ctrl-Alt-F1: Alt wins as on the PC", "\x1b[1;7P", {ExtKey(0x68)}},
    // Cursor block: normal and application cursor modes, Linux/screen/tmux and rxvt numbers.
    {"Up", "\x1b[A", {ExtKey(0x48)}},
    {"Up application mode", "\x1bOA", {ExtKey(0x48)}},
    {"Left", "\x1b[D", {ExtKey(0x4B)}},
    {"Shift-Up has no code of its own", "\x1b[1;2A", {ExtKey(0x48)}},
    {"Ctrl-Up", "\x1b[1;5A", {ExtKey(0x8D)}},
    {"Ctrl-Up rxvt", "\x1bOa", {ExtKey(0x8D)}},
    {"Ctrl-Down", "\x1b[1;5B", {ExtKey(0x91)}},
    {"Ctrl-Left", "\x1b[1;5D", {ExtKey(0x73)}},
    {"Ctrl-Right", "\x1b[1;5C", {ExtKey(0x74)}},
    {"Home xterm", "\x1b[H", {ExtKey(0x47)}},
    {"Home Linux, screen, tmux", "\x1b[1~", {ExtKey(0x47)}},
    {"Home application mode", "\x1bOH", {ExtKey(0x47)}},
    {"Home rxvt", "\x1b[7~", {ExtKey(0x47)}},
    {"End xterm", "\x1b[F", {ExtKey(0x4F)}},
    {"End Linux, screen, tmux", "\x1b[4~", {ExtKey(0x4F)}},
    {"End rxvt", "\x1b[8~", {ExtKey(0x4F)}},
    {"Ctrl-Home", "\x1b[1;5H", {ExtKey(0x77)}},
    {"Ctrl-Home rxvt", "\x1b[7^", {ExtKey(0x77)}},
    {"Ctrl-End", "\x1b[1;5F", {ExtKey(0x75)}},
    {"PgUp", "\x1b[5~", {ExtKey(0x49)}},
    {"PgDn", "\x1b[6~", {ExtKey(0x51)}},
    {"Ctrl-PgUp", "\x1b[5;5~", {ExtKey(0x84)}},
    {"Ctrl-PgDn", "\x1b[6;5~", {ExtKey(0x76)}},
    {"Ctrl-PgDn rxvt", "\x1b[6^", {ExtKey(0x76)}},
    {"Ins", "\x1b[2~", {ExtKey(0x52)}},
    {"Del", "\x1b[3~", {ExtKey(0x53)}},
    {"Ctrl-Ins", "\x1b[2;5~", {ExtKey(0x92)}},
    {"Ctrl-Del", "\x1b[3;5~", {ExtKey(0x93)}},
    {"Shift-Tab", "\x1b[Z", {ExtKey(0x0F)}},
    {"Shift-Tab Linux console", "\x1b\t", {ExtKey(0x0F)}},
    // Alt with letters and digits.
    {"Alt-G", "\x1bg", {ExtKey(0x22)}},
    {"Alt-Shift-G", "\x1bG", {ExtKey(0x22)}},
    {"Alt-Shift-O alone", "\x1bO", {ExtKey(0x18)}},
    {"Alt-1", "\x1b" "1", {ExtKey(0x78)}},
    {"Alt-0", "\x1b" "0", {ExtKey(0x81)}},
    // Characters.
    {"Ctrl-R", "\x12", {Ch(18)}},
    {"Enter", "\r", {Ch(13)}},
    {"line feed is Enter", "\n", {Ch(13)}},
    {"keypad Enter", "\x1bOM", {Ch(13)}},
    {"Backspace DEL", "\x7f", {Ch(8)}},
    {"Backspace BS", "\b", {Ch(8)}},
    {"Tab", "\t", {Ch(9)}},
    {"lone Esc", "\x1b", {Ch(27)}},
    {"Esc twice", "\x1b\x1b", {Ch(27), Ch(27)}},
    {"Esc then a key Alt does not take", "\x1b ", {Ch(27), Ch(' ')}},
    {"e acute", "\xc3\xa9", {Ch(0x82)}},
    {"u umlaut", "\xc3\xbc", {Ch(0x81)}},
    {"Greek beta as the code page's sharp s", "\xce\xb2", {Ch(0xE1)}},
    {"pasted box drawing", "\xe2\x94\x80", {Ch(0xC4)}},
    // Typed ahead: keys stay in order.
    {"a, Up, b", "a\x1b[Ab", {Ch('a'), ExtKey(0x48), Ch('b')}},
    {"Ctrl-PgDn, x, F1", "\x1b[6;5~x\x1bOP", {ExtKey(0x76), Ch('x'), ExtKey(0x3B)}},
    // Dropped whole: nothing the program knows, and no stray letters.
    {"bracketed paste mark", "\x1b[200~", {}},
    {"terminal answer", "\x1b[?1;2c", {}},
    {"focus report", "\x1b[I", {}},
    {"unknown SS3", "\x1bOz", {}},
    {"unknown Linux console key", "\x1b[[Z", {}},
    {"modifyOtherKeys form", "\x1b[27;5;9~", {}},
    {"over-long parameters", "\x1b[" + std::string(40, '1') + "~x", {Ch('x')}},
    {"interrupted sequence", "\x1b[1;5\x1b[A", {ExtKey(0x48)}},
    {"no code page glyph (euro)", "\xe2\x82\xac", {}},
    {"no code page glyph (emoji)", "\xf0\x9f\x98\x80", {}},
    {"over-long UTF-8", "\xe0\x83\xa9", {}},
    {"stray continuation byte", "\xa9z", {Ch('z')}},
    {"Ctrl-Space", std::string(1, '\0'), {}},
};

TEST(KeyDecoder, DecodesTerminalBytes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeWhole(c.bytes), c.keys);
    EXPECT_EQ(DecodeByteByByte(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, LoneEscWaitsForItsTimeout) {
  KeyDecoder d;
  d.Feed("\x1b", 100);
  EXPECT_FALSE(d.Pending());
  // The Esc came at 100, so at 110 the decoder reports 10 ms less than the full timeout still to
  // wait.
  EXPECT_EQ(d.FlushDueInMs(110), KeyDecoder::kEscTimeoutMs - 10);
  d.Flush(100 + KeyDecoder::kEscTimeoutMs - 1);
  EXPECT_FALSE(d.Pending());
  d.Flush(100 + KeyDecoder::kEscTimeoutMs);
  EXPECT_EQ(Drain(d), Keys{Ch(27)});
  // -1 means nothing is waiting for a timeout any more.
  EXPECT_EQ(d.FlushDueInMs(200), -1);
}

TEST(KeyDecoder, SequenceSplitWithinTheTimeoutStaysOneKey) {
  KeyDecoder d;
  d.Feed("\x1b[1;", 0);
  // 30 ms after the first bytes is still within the timeout, so the partial sequence is kept.
  d.Flush(30);
  d.Feed("5A", 30);
  d.Flush(60);  // timed from the last byte, not the first
  d.Feed("\x1b", 65);
  // The 35 ms between Esc and the rest of Ctrl-PgDn is also inside the timeout, giving Ctrl-Up
  // then Ctrl-PgDn.
  d.Feed("[6;5~", 100);
  EXPECT_EQ(Drain(d), (Keys{ExtKey(0x8D), ExtKey(0x76)}));
}

TEST(KeyDecoder, EscFollowedLateIsEscEvenWithoutFlush) {
  KeyDecoder d;
  d.Feed("\x1b", 0);
  // Feed itself sees that the 500 ms gap exceeds the timeout, so the Esc is released alone instead
  // of joining g as Alt-G.
  d.Feed("g", 500);
  EXPECT_EQ(Drain(d), (Keys{Ch(27), Ch('g')}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAtTheTimeout) {
  KeyDecoder d;
  d.Feed("\x1b[1;5", 0);
  d.Flush(1000);
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(d.FlushDueInMs(1000), -1);
  // After the drop the decoder starts clean: a complete Down decodes normally.
  d.Feed("\x1b[B", 1001);
  EXPECT_EQ(Drain(d), Keys{ExtKey(0x50)});
}

TEST(KeyDecoder, KeyCountsAsHeldWhileItRepeats) {
  KeyDecoder d;
  for (int t = 0; t <= 400; t += 40) d.Feed("\x1b[A", t);
  Drain(d);  // reading the keys does not release them
  // The last press came at 400, so Up stays held up to and including 400 plus kHeldMs and is
  // released one ms later.
  EXPECT_TRUE(d.IsHeld(0x48, 400 + KeyDecoder::kHeldMs));
  EXPECT_FALSE(d.IsHeld(0x48, 401 + KeyDecoder::kHeldMs));
  EXPECT_FALSE(d.IsHeld(0x50, 400));
}

TEST(KeyDecoder, HeldKeyIsKnownByItsPhysicalAndItsExtendedCode) {
  struct HeldCase {
    const char* what;
    std::string bytes;
    std::vector<int> held;
  };
  const HeldCase cases[] = {
      {"Ctrl-Up", "\x1b[1;5A", {0x48, 0x8D}},
      {"F11", "\x1b[23~", {0x57, 0x85}},
      {"letter", "g", {0x22}},
      {"Alt-letter", "\x1bg", {0x22}},
      {"Ctrl-letter", "\x12", {0x13}},
      {"Esc after its timeout", "\x1b", {0x01}},
      {"Enter", "\r", {0x1C}},
      {"shifted digit", "!", {0x02}},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder d;
    // Feeding at 1000 and flushing one timeout later lets the lone Esc case become a key.
    d.Feed(c.bytes, 1000);
    d.Flush(1000 + KeyDecoder::kEscTimeoutMs);
    for (int scan : c.held) EXPECT_TRUE(d.IsHeld(scan, 1000 + KeyDecoder::kEscTimeoutMs)) << scan;
    int others = 0;
    // Counting every scan code shows the listed ones are the only codes held, e.g. Ctrl-Up holds
    // Up's 0x48 and its extended 0x8D, and Ctrl-R holds R's 0x13.
    for (int scan = 0; scan < 256; ++scan) others += d.IsHeld(scan, 1050);
    EXPECT_EQ(others, int(c.held.size()));
  }
}

TEST(KeyDecoder, NothingIsHeldBeforeAnyKey) {
  KeyDecoder d;
  for (int scan = 0; scan < 256; ++scan) EXPECT_FALSE(d.IsHeld(scan, 0));
  // Codes outside 0..255 are also reported as not held.
  EXPECT_FALSE(d.IsHeld(-1, 0));
  EXPECT_FALSE(d.IsHeld(256, 0));
}

}  // namespace
