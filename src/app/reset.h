// Puts every piece of program state back to its start values: the shared settings, the
// state each layer keeps (each through its own reset), and the hooks by which a lower
// layer reaches up. Runs at the start of the program and of every test.
#pragma once

void ResetProgramState();
