// Host-DPRAM dump lines and the full-screen DPRAM viewer.
#pragma once
#include <string>

// One line of the 16 DPRAM bytes from the offset at the cursor: offset, hexadecimal
// bytes and characters; the line is ended.
void DprDumpLine(int offset);
// count lines for offset, offset + 16, ...
void DprDump(int offset, int count);
// Full-screen DPRAM viewer: Home, End, Up, Down, PgUp, PgDn move the offset (kept within
// 0 to 0x7F00), "Q" or Esc leave. The offset keeps its last value.
void DprDumpView(const std::string& title, int& offset);
