// The main menu's screen: the status block in rows 1 to 13, then nine rows of key labels
// in a frame.
#pragma once
#include <span>

#include "console/menu_kit.h"

// The rows of key labels (rows 14 to 22), their key letters marked.
std::span<const MenuRow> MainMenuLabelRows();
// Before the labels: re-reads the code sub-folder file, then draws the status block with
// its DPRAM dump from dumpOffset.
void ShowMainStatus(int dumpOffset);
// After the labels: the frame around them and the active module range; the colour is 7.
void ShowMainFrame();
