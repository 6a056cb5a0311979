// Screen drawing of the console toolkit.
#pragma once
#include <string>

// Colour 7 on gBkColor, then clears the screen and homes the cursor.
void ClrScr();

// Opens the graphics console of mode gScreenMode (17: 640 x 400 pixels, 80 x 25 text
// cells of 8 x 16) with 8-bit colour and the program's palette for colours 1, 4, 7, 8,
// 10, 12, 14 and 15, shows the cursor, sets 80 x 25 text in colour 7 on gBkColor and
// clears it.
void ScreenInit();
// Opens the graphics screen of a mode number (19: 800 x 600 pixels) with the palette of
// ScreenInit and the text grid of its size in cells of 8 x 16 (100 x 37 for mode 19),
// colour 7 on gBkColor, cleared; two pages when pages is 2 (page 0 drawn on and shown).
// Callers go back to text with ScreenInit.
void ScreenOpenMode(int mode, int pages = 1);
// The toolkit's own start-up step: beep on, screen mode 17, background 0.
void ScreenDrawStartup();

// Print the text downwards (PrintV, character i at row + i - 1) or along the row
// (PrintH, at column + i - 1) in the given colours. Blanks are not printed, so the cells
// under them keep their content; cursor position and colours are left as they were.
// PrintH also hides the cursor. Characters that fall off the screen are dropped.
void PrintV(int row, int col, const std::string& text, int fg, int bg);
void PrintH(int row, int col, const std::string& text, int fg, int bg);
// The text at (row, col) in the given colours, which stay set afterwards.
void PrintAt(int row, int col, int fg, int bg, const std::string& text);
// The text at (row, col) in colour fg; the background, and the colour afterwards, stay
// as they were. The cursor ends behind the text.
void PrintAt(int row, int col, int fg, const std::string& text);

// Single-line box in code page 437 line characters, in the current colours. A top or
// bottom style of 1 draws corners; any other value joints (0xC3 ... 0xB4), so that boxes
// stack, the lower one's top edge joining the upper one's sides.
void DrawBox(int top, int left, int bottom, int right, int topStyle, int bottomStyle);
// Table frame of `columns` cells of `width` characters and `rows` rows at (top, left):
// a top line (style 1: corners, else a separator line), the vertical bars of each row
// (the cells keep what is on screen), and a bottom line (style 1: corners, else a
// separator line). It covers 1 + columns * (width + 1) columns and rows + 2 rows.
void DrawGrid(int top, int left, int columns, int width, int rows, int topStyle, int bottomStyle);
// As DrawGrid, but each row is printed whole, so the cells are blanked.
void DrawGrid2(int top, int left, int columns, int width, int rows, int topStyle, int bottomStyle);
