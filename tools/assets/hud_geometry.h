// Where the HUD draws its images and texts, in the logical units of each image.
#pragma once

namespace art::hud {

// The rev dial's quad is 200 units wide with its centre, the needle's pivot, in the middle.
constexpr float kDialSize = 200;
constexpr float kDialCentre = 100;
// The needle is drawn pointing up and turned by 152.5 - 0.035 (rpm - 1000)
// degrees, so an rpm shows at this angle (degrees, counter-clockwise from +x).
inline float needleAngleForRpm(float rpm) { return 90.f + 152.5f - 0.035f * (rpm - 1000.f); }
// The speed ("%2i" at 727, 37) and "Km/h" (at 732, 17) land here, relative to the dial's centre.
constexpr float kPodCentreX = 48, kPodCentreY = -56, kPodHalfW = 34, kPodHalfH = 30;

// The needle's quad runs from (-11, -6) to (11, 104) around the pivot.
constexpr float kNeedleW = 22, kNeedleH = 110, kNeedlePivotX = 11, kNeedlePivotY = 6;

// The nitro tube inside the bar's 200 x 200 quad.
constexpr float kTubeX = 30, kTubeHalfW = 12, kTubeHalfH = 88;

}  // namespace art::hud
