// The FPGA module menus and tools opened from the main menu. Each returns when it is done
// or the operator leaves it.
#pragma once
#include <string>

// The "I2C Test Menu"; the menu may change the selector, bus, device address and EEPROM
// size it starts from.
void TQ27m_I2cTestMenu(int& Sx, int& bus, int& device, int& eepromSize);
// The "Update Menu"; the caller selects the codec boards around it.
void UpdMenu();
// Checks that the FPGA code of the code sub-folder is on the codec modules of the mask,
// transfers it and reboots them where needed.
void SelRbf_on_Modules_GH(int& mode, std::string& codeSubDir, int& rbfConf, int& moduleMask, int& flag);
// The host board FPGA module's ID EEPROM and serial number.
void TQ27q_IdEeprMenu();
void N4m_GenericTestMenu();
// Temperatures of all boards.
void TempMonitoring();
// The temperature-log records of every present codec module.
void N4m_ChkTempLogAll();
