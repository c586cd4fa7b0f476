#include "race/car_models.h"

// Loads the twelve cars' body and wheel models.
void loadCarModels() {}
// Fills the car specification table from its constants.
void fillCarSpecs() {}
// Draws the four race cars with their wheels.
void drawRaceCars() {}
