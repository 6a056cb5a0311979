// The key tables of the I2C and SPI test menus, for their tests (TQ27m_I2cTestMenu in
// fpga_module_menus.h, TQ27m_SpiTestMenu in spi_tools.h).
#pragma once
#include <span>

#include "console/menu_kit.h"

struct I2cTestMenuState;
struct SpiTestMenuState;
std::span<const MenuKey<I2cTestMenuState>> TQ27m_I2cTestMenuKeys();
std::span<const MenuKey<SpiTestMenuState>> TQ27m_SpiTestMenuKeys();
