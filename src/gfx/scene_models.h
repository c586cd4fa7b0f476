// The scene models the renderer draws besides the cars: the garage with its
// light model, kept from the loading frame on, and the current race's terrain,
// city and street-light models, which live for one race. The code above loads and
// frees them; the renderer only reads them.
#pragma once

class Ms3dModel;

extern Ms3dModel* garageModel;
extern Ms3dModel* garageLightModel;
extern Ms3dModel* mapCollisionModel;   // map.ms3d: the terrain
extern Ms3dModel* mapVisualModel;   // mapvisual.ms3d: the drawn city
extern Ms3dModel* mapLightModel;    // light.ms3d: the street lights

// GL light 1's position in the race and in the menus.
extern float raceLightPosition[4];
extern float menuLightPosition[4];
