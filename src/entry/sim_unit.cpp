#include "entry/sim_unit.h"

#include "access/pcie_libs.h"
#include "app/boot_tool.h"
#include "sim/boot_tool.h"
#include "sim/sim_libraries.h"

void UseSimulatedUnit(std::unique_ptr<sim::Unit> unit) {
  sim::Install(std::move(unit));
  SetPcieLibraries([] { return sim::PciLibrary(); }, std::make_unique<sim::BootLibraryStandIn>());
  SetBootToolRunner(&sim::RunBootTool);
}
