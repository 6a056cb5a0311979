// The shared settings as the console's own source files see them: G is the console's
// part of the one record. Only the console's .cpp files include this header (a header
// names console_layer::G instead), so that no file sees two different G.
#pragma once
#include "settings/console_vars.h"

using console_layer::G;
