// A lens flare of the sun, drawn over the finished scene: how much of the sun
// is seen is measured from the depth buffer around its point, and a streak, a
// glare, a star and thirteen hexagons are drawn in screen space with that
// intensity. The game's flow does not draw it.
#pragma once

// With the scene's projection, modelview and depth buffer in place.
void drawLensFlare();

// The flare's intensity for the current matrices, viewport and depth buffer,
// with the sun's screen position (-1 to 1 across the viewport) in fx and fy.
float lensFlareIntensity(double& fx, double& fy);
