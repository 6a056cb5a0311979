// Puts every piece of program state back to its start values: the shared settings and
// the state each module keeps. Runs at the start of the program and of every test.
#pragma once

void ResetProgramState();
