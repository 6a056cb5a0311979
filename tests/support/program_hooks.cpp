// The support of the tests that link the whole program: a test starts from the program's
// own reset, hooks included, and a simulated unit is installed as "/SIM" installs it.
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "fixture.h"
#include "sim_fixture.h"

namespace {

[[maybe_unused]] const bool kProgramHooks =
    (Q3mTest::resetProgram = &ResetProgramState, SimTest::useUnit = &UseSimulatedUnit, true);

}  // namespace
