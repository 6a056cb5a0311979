// The simulated unit as the program meets it with "/SIM": installed as the one active
// unit, and its stand-ins for the PCI access library (whose Mmap makes the unit the
// window backend), the host board's boot library and the host boot tool put in place of
// the real ones.
#pragma once
#include <memory>

#include "sim/unit.h"

void UseSimulatedUnit(std::unique_ptr<sim::Unit> unit);
