// Keys as numbers, for the screens that look at raw memory: the character code of an
// ordinary key, or 256 plus the scan code of an extended key; -1 when none waits.
#pragma once
#include "platform/keys.h"

constexpr int kNumKeyNone = -1;
constexpr int kNumKeyExt = 256;  // added to the scan code of an extended key
constexpr int kNumKeyF1 = kNumKeyExt + 0x3B;
constexpr int kNumKeyHome = kNumKeyExt + 0x47;
constexpr int kNumKeyUp = kNumKeyExt + 0x48;
constexpr int kNumKeyPgUp = kNumKeyExt + 0x49;
constexpr int kNumKeyLeft = kNumKeyExt + 0x4B;
constexpr int kNumKeyRight = kNumKeyExt + 0x4D;
constexpr int kNumKeyEnd = kNumKeyExt + 0x4F;
constexpr int kNumKeyDown = kNumKeyExt + 0x50;
constexpr int kNumKeyPgDn = kNumKeyExt + 0x51;
constexpr int kNumKeyCtrlPgDn = kNumKeyExt + 0x76;
constexpr int kNumKeyCtrlPgUp = kNumKeyExt + 0x84;
constexpr int kNumKeyEsc = 27;

// The numeric code of a key text ("" gives -1).
int NumKeyCode(const plat::KeyCode& key);

// Reads the key buffer once.
int KeyPoll();
// Reads the key buffer every millisecond until a key comes.
int KeyWait();
// As KeyWait, the key text upper-cased before it is turned into a number.
int KeyWaitUcase();
// "Any key to continue" at the cursor, then KeyWait.
int AnyKeyWait();
