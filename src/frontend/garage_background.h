// The 3D background of every menu screen: the garage with the selected car,
// turning slowly before a fixed camera.
#pragma once

// Draws the garage and the car, then leaves the picture in the screen copy
// and its glow in the glow texture for the menu screen to composite.
void drawGarageBackground();
