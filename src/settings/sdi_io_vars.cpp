/*
 * Resets the SDI I/O boards' part of the settings to its in-class defaults.
 */
#include "settings/sdi_io_vars.h"

void InitSdiIoVars(SdiIoVars& g) { g = SdiIoVars{}; }
