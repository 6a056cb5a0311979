// Every piece of the program's state is put back to its start values by a reset that
// sits beside it, registered where the state is defined:
//
//   namespace {
//   int gFaults = 0;
//   void ResetFaults() { gFaults = 0; }
//   Q3M_STATE_RESET(ResetFaults);
//   }
//
// ResetAllState runs every reset of the program (of the files linked in) at the start of
// the program and of every test: no hand-kept list of them exists to forget one. The
// settings record's reset runs first (Q3M_STATE_RESET_FIRST), since a module's state may
// start from a setting; the others run in the order of their files' names, then of their
// lines. The hooks by which a lower layer reaches up are cleared by the lower layer's
// reset and installed again by the program's composition root after ResetAllState.
//
// scripts/check_state.py fails the tests on a mutable variable at namespace scope (or a
// function's static) whose file registers no reset that names it.
#pragma once

namespace plat {

enum class ResetStage { kFirst, kModules };

// Registers a reset; the return value only lets the registration be a constant's
// initialiser.
bool RegisterStateReset(void (*reset)(), ResetStage stage, const char* file, int line);

// Runs every registered reset, stage by stage.
void ResetAllState();

}  // namespace plat

#define Q3M_STATE_RESET_AT(fn, stage) Q3M_STATE_RESET_NAMED(fn, stage, __COUNTER__)
#define Q3M_STATE_RESET_NAMED(fn, stage, n) Q3M_STATE_RESET_NAMED2(fn, stage, n)
#define Q3M_STATE_RESET_NAMED2(fn, stage, n)                                  \
  [[maybe_unused]] static const bool q3m_state_reset_##n =                   \
      ::plat::RegisterStateReset(&(fn), ::plat::ResetStage::stage, __FILE__, __LINE__)

#define Q3M_STATE_RESET(fn) Q3M_STATE_RESET_AT(fn, kModules)
#define Q3M_STATE_RESET_FIRST(fn) Q3M_STATE_RESET_AT(fn, kFirst)
