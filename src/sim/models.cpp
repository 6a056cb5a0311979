// The boards of the unit, in the order they are built. A new model is added here.
#include <memory>

#include "sim/codec_modules.h"
#include "sim/genlock.h"
#include "sim/host_cpu.h"
#include "sim/unit.h"
#include "sim/unit_control.h"

namespace sim {

void BuildModels(Unit& unit) {
  const Scenario& s = unit.Scn();
  unit.Add(std::make_unique<HostCpu>(s));
  unit.Add(std::make_unique<UnitControl>(s));
  unit.Add(std::make_unique<Genlock>(s));
  unit.Add(std::make_unique<CodecModules>(s));
}

}  // namespace sim
