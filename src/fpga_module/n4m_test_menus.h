// The production screens of the codec boards' modules (N4m_GenericTestMenu,
// TQ27n_PtpRegMenu and TempMonitoring of fpga_module_menus.h): what their keys reach.
#pragma once
#include <span>

#include "console/menu_kit.h"

// PTP registers of a codec module (32-bit): the sixteen registers of its processor
// system, the four pattern words the read-write test writes, and the registers the
// menu's keys write.
inline constexpr int kPtpHpsRegs = 0x7F80, kPtpPatternRegs = 0x7FC0;
inline constexpr int kPtpLedReg = 0x7FD0, kPtpFlagReg = 0x7FD4, kPtpInfoReg = 0x7FD8, kPtpDacReg = 0x7FDC,
                     kPtpPhaseReg = 0x7FE0, kPtpRdIdxReg = 0x7FFC;

struct N4mGenericState;
struct PtpRegState;
struct TempMonState;
std::span<const MenuKey<N4mGenericState>> N4mGenericTestMenuKeys();
std::span<const MenuKey<PtpRegState>> TQ27nPtpRegMenuKeys();
std::span<const MenuKey<TempMonState>> TempMonitoringKeys();
