/*
 * Defines the model pointers, null until assigned, and the light positions that the renderer
 * shares.
 */
#include "gfx/scene_models.h"

Ms3dModel* garageModel = nullptr;
Ms3dModel* garageLightModel = nullptr;
Ms3dModel* mapCollisionModel = nullptr;
Ms3dModel* mapVisualModel = nullptr;
Ms3dModel* mapLightModel = nullptr;
float raceLightPosition[4] = {200.0f, 600.0f, 0.0f, 1.0f};
float menuLightPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
