// The host and storage board menus opened from the main menu. Each returns when the
// operator leaves it.
#pragma once
#include <string>

// The "Test Q4M ZLP" register window menu.
void TestZlp();
// The PCIe loop and boot test; firstKey is acted on before any key is read ("" for none).
void TestPcie(const std::string& firstKey);
// "Gbe Switch Terminal": the host board switch's command line until F12.
void GbeSwitchTerminal();
// The "Test Q4M" menu.
void ShowQ4mTestMenu();
void Q4m_GenericTestMenu();
void Q4m_I2cTestMenu();
// The storage and router board's main test menu; its times count from gL4mStartTime.
void L4m_MainTestMenu();
// "L4M Test Menu": the storage module alone over UDP; sets the caller's selector to 3.
void L4M_TestMenu(int& Sx);
// "L4M Menu ZLP": the storage module's registers over UDP and the loop check of the
// storage board's serial management link.
void L4m_ZlpMenu();
