// The IP streaming menus opened from the main menu. Each returns when the operator leaves it.
#pragma once

// The IP module menu ("Menu IP").
void ShowIpModuleMenu();
// The IP configuration file menu.
void ShowCfiMenu();
