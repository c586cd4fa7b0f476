// The fixed sun of the night scene (a homogeneous point, w = 1), which the
// effects the game never starts aim at.
#pragma once

extern float sunPosition[4];
