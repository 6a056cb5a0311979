// The console toolkit's module state (message line saves, the stand-ins' log, drawing
// start-up, the file selector's memory, the parameter save area) back to its start values.
#pragma once

void ResetConsoleState();
