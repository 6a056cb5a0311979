// The host board's picture memory (HBUF) tested from the PC with seeded pseudo-random
// patterns through the module memory moves: the whole first 256 KB, then the last 512
// bytes below 256 KB boundaries (doubling, fast; every one, slow) up to the top of the
// memory, and at the end the first 256 KB again, which shows high writes that aliased
// onto low memory.
#pragma once

// Memory size in MB; stepMode 0 fast, 1 slow. A key during the boundary fill abandons
// the test. Failures wait for a key.
void Q4m_HbufSoftTest(int Sx, int MB, int stepMode);
