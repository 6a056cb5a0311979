// The FPGA module menus and tools opened from the main menu. Each returns when it is done
// or the operator leaves it.
#pragma once
#include <string>

// The "I2C Test Menu"; the menu may change the selector, bus, device address and EEPROM
// size it starts from.
void TQ27m_I2cTestMenu(int& Sx, int& bus, int& device, int& eepromSize);
// The "Update Menu" of the codec modules' software and FPGA configurations; the caller
// selects the codec boards around it.
void UpdMenu();
// Checks that the FPGA configurations of the code sub-folder (".\" + folder) are on the
// cards of the enable pattern's modules, uploads them where one lacks them, selects the
// request (bit n: encoder on module n, for a dual folder) and, with reboot 1, reboots and
// re-detects the modules when a selection changed. Verbosity 0 is silent but for the
// uploads; 1 shows the check. The module selection is put back.
void SelRbf_on_Modules_GH(int reboot, const std::string& codeSubDir, int request, int enable, int verbosity);
// "TQ27Q EEPROM": burns and checks the ID EEPROM of the host board's module from a
// batch of "Tq27qID.dat" and the MAC address of the host board's Ethernet switch.
void TQ27q_IdEeprMenu();
// "TQ27N EEPROM ": burns and checks the ID EEPROMs of the codec modules from a batch of
// "Tq27nID.dat", one by one or all with consecutive serial numbers.
void TQ27n_IdEeprMenu();
// "N4M Generic Test Menu": serial numbers, the PTP link and the temperature logs of the
// codec modules.
void N4m_GenericTestMenu();
// "TQ27N PTP Registers": the PTP registers of the codec modules and the genlock board,
// and a read-write test of the modules' processor-system registers.
void TQ27n_PtpRegMenu();
// "Temp Monitoring": the temperatures of every fitted FPGA module, refreshed twice a
// second until Esc or Q.
void TempMonitoring();
// The temperature records of every present codec module: calibration, temperatures and
// both records, and after a confirmation both records rewritten with dummy values.
void N4m_ChkTempLogAll();
