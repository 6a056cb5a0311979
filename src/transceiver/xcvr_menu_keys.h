// The key tables of the codec-module transceiver screens, for their tests: which routine
// each key reaches. Each screen's state is its own file's.
#pragma once
#include <span>

#include "console/menu_kit.h"

// Xcvr_FpllCpMenu: the charge-pump word being edited.
struct XcvrFpllCpState;
std::span<const MenuKey<XcvrFpllCpState>> XcvrFpllCpKeys();
// Xcvr_PmaAdjMenu: channel range and channel, parameter, counter view, error sums and
// the values of the last pass.
struct XcvrPmaAdjState;
std::span<const MenuKey<XcvrPmaAdjState>> XcvrPmaAdjKeys();
// Xcvr_DfeAdjMenu: channel range and channel, tap and the taps of the last pass.
struct XcvrDfeAdjState;
std::span<const MenuKey<XcvrDfeAdjState>> XcvrDfeAdjKeys();
// Xcvr_TestMenu: the channel offset table of the automatic tools.
struct XcvrTestMenuState;
std::span<const MenuKey<XcvrTestMenuState>> XcvrTestMenuKeys();
