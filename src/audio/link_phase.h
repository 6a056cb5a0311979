// The link between the codec boards and the audio board: the timing screen over the
// level meters, and the loop test of the output switch table's DPRAM area.
#pragma once

// "J3M MDR timing": each pass toggles audio register 45, reads the six link phases
// (registers 48 to 53) and shows them, averages them over 20 passes (folded around the
// first reading of each average into one phase period: 12 in link mode above 1, else
// 24) and, with auto on, sets the input phase Phi (register 43) from the average; shows
// the generation-3 codec modules' measured phases (register 0x1462 after a write of
// 0x1466; 0 on generation 4), then refreshes the level meters. Keys: Left, Right and
// blank step and reset the audio board's PLL (register 42; the steps count only after a
// reset), K and L its output phase Pho (register 44, 0 to 7), O and P the input phase
// (0 to 35, auto off), A auto; Up, Down and R step and reset the codec modules' PLL
// (0x1463), - and + their output phase (0x1465, 0 to 15), written only on generation 3.
// Q or Esc returns with the meter screen still open; the caller switches back to text.
// checkMode and playGroups go to the meters. Passes follow one another without a
// pause; a key is taken after each.
void AdjJ3mN3mPllPhase(int& checkMode, int& playGroups);
inline constexpr int kLinkAveragePasses = 20;

// "Loop Write/Read in J3M Dpr SWO area": writes byte i AND 0xFF to audio register 400 +
// i for i = 0 to 695, reads each back from DPRAM byte 1424 + i through the window and
// lists every mismatch ("AAAA: EE-RR"), then the iteration's line "Nit: n Ner: e Tner:
// t" (t the iterations with a mismatch). Esc ends it; another key pauses.
void LoopJ3mDprSwo();
