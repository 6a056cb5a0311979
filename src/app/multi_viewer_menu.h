// The multi viewer menu: a place-holder with two debug entries that take a number.
#pragma once

// Runs until the operator leaves it with Q or Esc.
void ShowMultiViewerMenu();
