// The menu controller: clicks and hovering on the menu screens.
#pragma once

bool handleMenuClick();
void updateMenuHover();
