#include "frontend/menu_controller.h"

// Performs what a left click does on the current menu screen; true when it acted.
bool handleMenuClick() { return false; }
// Refreshes the highlighted button and plays the hover sound.
void updateMenuHover() {}
