// The menu widgets, drawn in the 800 x 600 menu space at the origin the caller
// has translated to.
#pragma once

// One button: a panel of 240 x 60 units from x 0 to 240 and y -25 to 35 of
// the origin (the caller translates to (560, row y)), with an icon that spins
// while highlighted.
void drawMenuButton(bool highlighted);
// One stat bar, 700 units wide from its lower-left corner: a value of 0.4 is
// empty and 1.0 fills 699 units. Blending and colour are the caller's.
void drawStatBar(float value);

// Older widgets of the same family that no screen uses any more.
void drawMenuButtonPulse(bool highlighted);
void drawMenuButtonPulseStrong(bool highlighted);
void drawRowIcons(int row);
