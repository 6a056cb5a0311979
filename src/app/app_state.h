// The module state of start-up, detection and the main menu's tools back to its start
// values.
#pragma once

void ResetAppState();
