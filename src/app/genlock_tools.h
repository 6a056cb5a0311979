// Small interactive tools of the codec base board around the genlock: the audio PLL
// phase adjustment, the line and offset selector of the phase generator, and the check
// of the vertical counter.
#pragma once

// " Adj Aud PLL Phase ..." on the current row: steps the phase of audio PLL channel CX
// (base-board register 8 of the selected module's board) with "+" and "-", "C" picks
// the next channel (0 to 5), "R" resets the phase; "Q" or Esc leaves.
void Tq27n_AdjAudPll();
// The phase generator set from a line and an offset (ticks of 135 MHz) of the detected
// standard, steered with keys held down: Left/Right step the offset, Up/Down the line,
// by 1, × 10 with left Shift, × 100 with Ctrl, × 10000 with Alt; a held direction
// repeats after 25 passes of 10 ms. Held "L" or "O" types the line or offset in, held
// Home returns to phase 0, held Esc leaves. Line and offset are kept between calls.
void Glk_SelLineOfs(int row);
// 20000 readings of the vertical counter back to back; every change that is not to the
// next line ("<line>:<field> <line>:<field>"), or to the next line in another field
// (with "!"), is reported, then a key is awaited.
void N4mGlk_ChkVcnt();

// The selector's line and offset back to 0 (program start).
void ResetGenlockToolsState();
