/*
 * Defines the car table, all zero until the race fills it.
 */
#include "state/car_table.h"

CarSpec carSpecs[CAR_SPEC_ROWS] = {};
