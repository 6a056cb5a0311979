// Screen drawing of the console toolkit.
#pragma once

// Colour 7 on gBkColor, then clears the screen and homes the cursor.
void ClrScr();
