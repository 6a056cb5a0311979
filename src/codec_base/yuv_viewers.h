// The viewers of a low-resolution picture fetched into the picture arrays
// (G.gLrPic0 to gLrPic2): each returns the key that made it leave, so that its caller
// can step to the next or previous picture buffer ("+", "-"), fetch again or stop (Esc).
#pragma once
#include <cstdint>
#include <string>

#include "base/barray.h"

// The whole picture in true colour in a graphics window; mode holds the caller's mode
// string on entry and the leaving key, upper-cased, on return.
void Display_MatYuv(BArr2<int16_t>& y, BArr2<int16_t>& u, BArr2<int16_t>& v, int& nLines, int& nPix,
                    std::string& title, std::string& mode);
// The Y, U and V samples of one picture line as waveforms; key receives the leaving key.
void Pict_View(int& linkFlag, BArr2<int16_t>& y, BArr2<int16_t>& u, BArr2<int16_t>& v, std::string& title,
               std::string& key);
// A stretch of one picture line magnified, the samples interpolated.
void Pict_ViewYuv(int& linkFlag, BArr2<int16_t>& y, BArr2<int16_t>& u, BArr2<int16_t>& v, int& spare,
                  std::string& title, std::string& key);
