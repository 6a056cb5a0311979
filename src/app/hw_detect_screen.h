// The "Hardware detect:" screen of hardware detection.
#pragma once
#include <string>

// What detection found that lives only for one run.
struct HwDetectTexts {
  std::string hostInfo;   // host board identification
  std::string ucVersion;  // host microcontroller version
  std::string l4mPicVersion;
  int l4mPicStatus = 0;
};

// Clears the screen and shows the codec boards (N4m_DisBrdInfo, or the older board rows
// without N4M boards), the active range and channels, the ZOVE revision, whether the host
// board booted and its microcontroller version, the host and storage board lines. Then
// display 1 waits for a key; any other value pauses 2 s and waits for a key only when
// one was pressed meanwhile. The screen is cleared at the end.
void ShowHwDetect(const HwDetectTexts& texts, int display);
