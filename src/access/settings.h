// The shared settings as the access layer's own source files see them: G holds the
// console's part and the access layer's. Only the access layer's .cpp files include
// this header (a header names access_layer::G instead), so that no file sees two
// different G.
#pragma once
#include "settings/access_vars.h"

using access_layer::G;
