// The car and wheel models, the car specification table and car drawing.
#pragma once

void loadCarModels();
void fillCarSpecs();
void drawRaceCars();
