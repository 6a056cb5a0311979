// The "Genlock Menu": the codec board genlock's status bits live, and direct access to
// its standard, mode, DAC, phase, interrupt and line-interrupt registers, with DAC
// toggle and ramp tests, the vertical-counter check and an interrupt acknowledge loop.
#pragma once

// With moduleFlag 1 the menu also clears module register 0x1003 of modules 0 and 1 at
// entry and shows their register 0x1002 (genlock status). Runs until "Q" or Esc; every
// loop inside it ends on a key.
void N4mGlk_Menu(int moduleFlag);
