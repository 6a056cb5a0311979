// The register editor of the LMH chips (lmh_access.h): one register of one device at a
// time, read again after every change.
#pragma once

// Keys: F1-F4 the device; 0-9, A-F the step exponent (step 2^n); F5, F6, F7 page 0, 4, 5
// (register 0xFF); Up/Down the register -/+ 1, PgUp/PgDn -/+ 5, Home/End 0/255; Left
// writes the last value read - step when it is at least the step, Right value + step when
// that is at most 0xFF; Enter types a value (hexadecimal) to write, "N" a register; a
// blank draws the screen again; Esc or "Q" leaves. L, S and V are listed but do nothing.
// device starts at 1 and keeps the last one chosen.
void Tulp_LmhEditReg(int& device);
