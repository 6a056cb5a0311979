// The host and storage board menus opened from the main menu. Each returns when the
// operator leaves it.
#pragma once
#include <string>

// The "Test Q4M ZLP" register window menu.
void TestZlp();
// "Test PciE Q4M:", the PCIe link to the ZEZ: an empty key shows the menu until Q or Esc;
// any other key runs that key's action once, without the menu, and returns. The key
// receives the keys read inside the screen.
void TestPcie(std::string& key);
// "Gbe Switch Terminal": the host board switch's command line until F12.
void GbeSwitchTerminal();
// The "Test Q4M" menu.
void ShowQ4mTestMenu();
// "Q4M Generic Test Menu": the host board's production tests.
void Q4m_GenericTestMenu();
void Q4m_I2cTestMenu();
// The storage and router board's main test menu; its times count from gL4mStartTime.
void L4m_MainTestMenu();
// "TQ27L EEPROM": the storage module's ID EEPROM production menu.
void Tq27l_EepromMenu(int Sx);
// "PCIe Cache Status:": the storage module's three PCIe cache registers.
void L4m_PcieCacheMenu(int Sx);
// "L4M Test Menu": the storage module alone over UDP; sets the caller's selector to 3.
void L4M_TestMenu(int& Sx);
// "L4M Menu ZLP": the storage module's registers over UDP and the loop check of the
// storage board's serial management link.
void L4m_ZlpMenu();
