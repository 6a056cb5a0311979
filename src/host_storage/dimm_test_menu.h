// The DIMM tests of the host and storage boards, run to a confirmed exit.
#pragma once

void Q4m_DimmTestMenu(int& sx);
void L4m_DimmTestMenu(int& sx);
void Q4mL4m_DimmTestMenu(int& hostSx, int& storageSx);
