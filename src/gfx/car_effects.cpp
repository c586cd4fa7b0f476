#include "gfx/car_effects.h"

// Updates and draws the four cars' exhaust and dust effects.
void updateCarEffects() {}
