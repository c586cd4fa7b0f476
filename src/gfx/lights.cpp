#include "gfx/lights.h"

#include "gfx/model.h"

float capturedModelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Chooses the street lights nearest the camera for the shader.
void selectShaderLights() {}
// Moves the chosen lights into the object space of the model about to be drawn.
void prepareLightUniforms() {}
// Sends the object-space light values to the Light program.
void uploadLightUniforms() {}
// Draws the glow of every street light.
void drawLightGlows() {}

// Builds the street-light list from this light model's flattened triangles
// (flatTriangleCount records).
void MeshModel::buildLightList() {}
