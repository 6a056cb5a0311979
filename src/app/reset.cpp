#include "app/reset.h"

#include "platform/random.h"

void ResetProgramState() {
  // Test patterns repeat from run to run unless a routine reseeds.
  plat::Randomize(0);
}
