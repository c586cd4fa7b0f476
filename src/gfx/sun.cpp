/*
 * Defines the one light position that shadows.h and sun.h both declare.
 */
#include "gfx/sun.h"

float sunPosition[4] = {50.0f, 320.0f, 0.0f, 1.0f};
