// The program's whole state back to its start values: every registered reset (the
// settings first), then the hooks by which a lower layer reaches up, which the
// composition root installs. Runs at the start of the program and of every test that
// stands on the whole program.
#pragma once

void ResetProgramState();
